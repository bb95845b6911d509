// Ordering, thinning and release of the toolkit's ephemeris and observation arrays.
#include "qc_files.h"

#include "qc_memory.h"
#include "qc_time.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kEpochTolerance = 0.025;  // s: records this close belong to one epoch

// -1, 0 or 1 by the sign of a - b taken as a signed 32-bit difference.
int compare_seconds(uint32_t a, uint32_t b) {
  const auto d = static_cast<int32_t>(a - b);
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// By transmission time, then reference time, then satellite.
int compare_ephemerides(const void* p, const void* q) {
  const eph& a = *static_cast<const eph*>(p);
  const eph& b = *static_cast<const eph*>(q);
  if (const int c = compare_seconds(a.ttr.time, b.ttr.time)) return c;
  if (const int c = compare_seconds(a.toe.time, b.toe.time)) return c;
  return a.sat < b.sat ? -1 : a.sat > b.sat ? 1 : 0;
}

// By time beyond the epoch tolerance, then receiver, then satellite.
int compare_observations(const void* p, const void* q) {
  const obs_record& a = *static_cast<const obs_record*>(p);
  const obs_record& b = *static_cast<const obs_record*>(q);
  const double dt = timediff(a.time, b.time);
  if (std::fabs(dt) > kEpochTolerance) return dt < 0.0 ? -1 : 1;
  if (a.rcv != b.rcv) return a.rcv < b.rcv ? -1 : 1;
  return a.sat < b.sat ? -1 : a.sat > b.sat ? 1 : 0;
}

}  // namespace

extern "C" {

void uniqnav(nav_data* nav) {
  if (!nav || !nav->eph || nav->n <= 0) return;
  // qsort, not std::sort: with times 68 years apart the order is inconsistent, which std::sort must not see.
  std::qsort(nav->eph, static_cast<size_t>(nav->n), sizeof(eph), compare_ephemerides);
  int kept = 1;
  for (int i = 1; i < nav->n; ++i) {
    const eph& last = nav->eph[kept - 1];
    if (nav->eph[i].sat != last.sat || nav->eph[i].iode != last.iode) nav->eph[kept++] = nav->eph[i];
  }
  nav->n = kept;
  // A failed shrink keeps the larger array.
  if (auto* shrunk = static_cast<eph*>(nv_realloc(nav->eph, sizeof(eph) * static_cast<size_t>(kept)))) {
    nav->eph = shrunk;
    nav->nmax = kept;
  }
}

void freenav(nav_data* nav, int opt) {
  if (!nav || !(opt & kQcFreeEph)) return;
  nv_free(nav->eph);
  nav->eph = nullptr;
  nav->n = nav->nmax = 0;
}

void freeobs(obs_set* obs) {
  if (!obs) return;
  nv_free(obs->data);
  obs->data = nullptr;
  obs->n = obs->nmax = 0;
}

int sortobs(obs_set* obs) {
  if (!obs || !obs->data || obs->n <= 0) return 0;
  obs_record* d = obs->data;
  // The tolerance makes the order intransitive: qsort, not std::sort.
  std::qsort(d, static_cast<size_t>(obs->n), sizeof(obs_record), compare_observations);
  int kept = 1;
  for (int i = 1; i < obs->n; ++i) {
    const obs_record& last = d[kept - 1];
    if (d[i].sat != last.sat || d[i].rcv != last.rcv || timediff(d[i].time, last.time) != 0.0) d[kept++] = d[i];
  }
  obs->n = kept;
  int epochs = 0;
  for (int first = 0; first < kept; ++epochs) {
    int next = first + 1;
    while (next < kept && timediff(d[next].time, d[first].time) <= kEpochTolerance) ++next;
    first = next;
  }
  return epochs;
}

}  // extern "C"
