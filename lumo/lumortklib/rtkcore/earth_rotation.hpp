// Earth rotation parameters: the IGS ERP text file and the values at an instant. The record is the caller's
// (lumo's and the toolkit's share the member names: n, nmax, data[] of {mjd, xp, yp, xpr, ypr, ut1_utc, lod}).
#pragma once

#include <cstddef>
#include <cstdio>

namespace rtkcore {

constexpr int kErpLineCapacity = 256;  // 255 characters; longer lines are read in pieces
constexpr int kErpColumns = 14;
constexpr int kErpFirstCapacity = 128;

// The columns of one ERP line into v (columns missing from the line keep their earlier values); true when the
// line holds at least the five leading columns.
bool read_erp_columns(const char* line, double v[kErpColumns]);

// Appends the entry of the columns v: mjd, pole (1e-6 arcsec to rad), UT1 - UTC and length of day (1e-7 s),
// pole rates (1e-6 arcsec/day to rad/day).
template <typename Entry>
void erp_entry_from_columns(const double v[kErpColumns], Entry& e);

// Reads an ERP file and appends its entries, growing the array through the caller's resize and release
// functions (realloc and free semantics): to kErpFirstCapacity entries first, then doubling. 1 at the end of
// the file; 0 when the file cannot be opened, or when the array cannot grow (it is then released and the
// counts are 0).
template <typename Erp>
int read_erp_file(const char* path, Erp* erp, void* (*resize)(void*, size_t), void (*release)(void*)) {
  std::FILE* fp = std::fopen(path, "r");
  if (!fp) return 0;
  double v[kErpColumns] = {};
  char line[kErpLineCapacity];
  while (std::fgets(line, sizeof(line), fp)) {
    if (!read_erp_columns(line, v)) continue;
    if (erp->n >= erp->nmax) {
      const int nmax = erp->nmax <= 0 ? kErpFirstCapacity : erp->nmax * 2;
      auto* grown = static_cast<decltype(erp->data)>(resize(erp->data, sizeof(*erp->data) * nmax));
      if (!grown) {
        release(erp->data);
        erp->data = nullptr;
        erp->n = erp->nmax = 0;
        std::fclose(fp);
        return 0;
      }
      erp->data = grown;
      erp->nmax = nmax;
    }
    erp_entry_from_columns(v, erp->data[erp->n++]);
  }
  std::fclose(fp);
  return 1;
}

// Pole offsets (rad), UT1 - UTC (s) and length of day (s) at UTC (modified Julian date): linear between the two
// entries around it (half and half between entries of one date), extrapolated with the rates outside. 1, or 0
// with erpv untouched when the table is empty.
template <typename Erp>
int erp_values(const Erp* erp, double mjd, double erpv[4]) {
  if (!erp || erp->n <= 0 || !erp->data) return 0;
  const auto* d = erp->data;
  const int last = erp->n - 1;
  const auto* edge = mjd <= d[0].mjd ? &d[0] : mjd >= d[last].mjd ? &d[last] : nullptr;
  if (edge) {
    const double days = mjd - edge->mjd;
    erpv[0] = edge->xp + edge->xpr * days;
    erpv[1] = edge->yp + edge->ypr * days;
    erpv[2] = edge->ut1_utc - edge->lod * days;
    erpv[3] = edge->lod;
    return 1;
  }
  int j = 0;
  int k = last;
  while (j < k - 1) {
    const int i = (j + k) / 2;
    (mjd < d[i].mjd ? k : j) = i;
  }
  const double span = d[j + 1].mjd - d[j].mjd;
  const double a = span == 0.0 ? 0.5 : (mjd - d[j].mjd) / span;
  erpv[0] = (1.0 - a) * d[j].xp + a * d[j + 1].xp;
  erpv[1] = (1.0 - a) * d[j].yp + a * d[j + 1].yp;
  erpv[2] = (1.0 - a) * d[j].ut1_utc + a * d[j + 1].ut1_utc;
  erpv[3] = (1.0 - a) * d[j].lod + a * d[j + 1].lod;
  return 1;
}

template <typename Entry>
void erp_entry_from_columns(const double v[kErpColumns], Entry& e) {
  constexpr double kArcsecToRad = 3.14159265358979323846 / 180.0 / 3600.0;
  constexpr double kPoleUnit = 1e-6 * kArcsecToRad;
  constexpr double kTimeUnit = 1e-7;
  e.mjd = v[0];
  e.xp = v[1] * kPoleUnit;
  e.yp = v[2] * kPoleUnit;
  e.ut1_utc = v[3] * kTimeUnit;
  e.lod = v[4] * kTimeUnit;
  e.xpr = v[12] * kPoleUnit;
  e.ypr = v[13] * kPoleUnit;
}

}  // namespace rtkcore
