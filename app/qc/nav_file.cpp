// The navigation text file: an "IONUTC" line of ionosphere and UTC parameters, then one line per broadcast
// ephemeris, "<satellite id>,<30 comma-separated fields>". Numbers are read and written without regard to the
// process's locale, so a file reads the same everywhere.
#include "qc_files.h"

#include "qc_signals.h"
#include "text_lines.h"

#include "rtkcore/signal_tables.hpp"
#include "rtkcore/text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kIonUtcTag[] = "IONUTC";
constexpr size_t kIonUtcTagLength = sizeof kIonUtcTag - 1;
constexpr int kIonValues = 8;
constexpr int kUtcValues = 5;  // the first five of utc_gps
constexpr int kDoubleDigits = 17;

enum class Kind { kInt, kSeconds, kReal };  // 32-bit integer, whole seconds of a gtime, double

struct Field {
  Kind kind;
  size_t offset;
};

// The ephemeris fields of a line, in file order.
constexpr Field kEphFields[] = {
    {Kind::kInt, offsetof(eph, iode)},     {Kind::kInt, offsetof(eph, iodc)},   {Kind::kInt, offsetof(eph, sva)},
    {Kind::kInt, offsetof(eph, svh)},      {Kind::kSeconds, offsetof(eph, toe)}, {Kind::kSeconds, offsetof(eph, toc)},
    {Kind::kSeconds, offsetof(eph, ttr)},  {Kind::kReal, offsetof(eph, A)},     {Kind::kReal, offsetof(eph, e)},
    {Kind::kReal, offsetof(eph, i0)},      {Kind::kReal, offsetof(eph, OMG0)},  {Kind::kReal, offsetof(eph, omg)},
    {Kind::kReal, offsetof(eph, M0)},      {Kind::kReal, offsetof(eph, deln)},  {Kind::kReal, offsetof(eph, OMGd)},
    {Kind::kReal, offsetof(eph, idot)},    {Kind::kReal, offsetof(eph, crc)},   {Kind::kReal, offsetof(eph, crs)},
    {Kind::kReal, offsetof(eph, cuc)},     {Kind::kReal, offsetof(eph, cus)},   {Kind::kReal, offsetof(eph, cic)},
    {Kind::kReal, offsetof(eph, cis)},     {Kind::kReal, offsetof(eph, toes)},  {Kind::kReal, offsetof(eph, fit)},
    {Kind::kReal, offsetof(eph, f0)},      {Kind::kReal, offsetof(eph, f1)},    {Kind::kReal, offsetof(eph, f2)},
    {Kind::kReal, offsetof(eph, tgd)},     {Kind::kInt, offsetof(eph, code)},   {Kind::kInt, offsetof(eph, flag)},
};

// Comma-separated values read as sscanf reads "%d,%ld,%lf,...": blanks before a value are skipped, and reading
// stops at the first missing or malformed value or missing comma.
class FieldReader {
 public:
  explicit FieldReader(const char* p) : p_(p), end_(p + std::strlen(p)) {}

  bool comma() {
    if (p_ == end_ || *p_ != ',') return false;
    ++p_;
    return true;
  }

  bool real(double* value) {
    const char* next = rtkcore::scan_double(p_, end_, value);
    if (next) p_ = next;
    return next != nullptr;
  }

  template <typename Int>
  bool integer(Int* value) {
    while (p_ != end_ && std::isspace(static_cast<unsigned char>(*p_))) ++p_;
    const char* digits = p_ != end_ && *p_ == '+' ? p_ + 1 : p_;
    if (digits != p_ && digits != end_ && *digits == '-') return false;  // one sign only
    const auto [stop, error] = std::from_chars(digits, end_, *value);
    if (error != std::errc()) return false;
    p_ = stop;
    return true;
  }

 private:
  const char* p_;
  const char* end_;
};

bool read_field(FieldReader& r, const Field& f, eph& record) {
  char* at = reinterpret_cast<char*>(&record) + f.offset;
  switch (f.kind) {
    case Kind::kInt:
      return r.integer(reinterpret_cast<int32_t*>(at));
    case Kind::kSeconds: {
      int64_t seconds = 0;
      if (!r.integer(&seconds)) return false;
      reinterpret_cast<gtime*>(at)->time = static_cast<uint32_t>(seconds);
      return true;
    }
    case Kind::kReal:
      return r.real(reinterpret_cast<double*>(at));
  }
  return false;
}

void read_ion_utc(const char* values, nav_data* nav) {
  std::fill(nav->ion_gps, nav->ion_gps + kQcNavParams, 0.0);
  std::fill(nav->utc_gps, nav->utc_gps + kQcNavParams, 0.0);
  FieldReader r(values);
  for (int k = 0; k < kIonValues + kUtcValues && r.comma(); ++k) {
    double* target = k < kIonValues ? &nav->ion_gps[k] : &nav->utc_gps[k - kIonValues];
    if (!r.real(target)) break;
  }
}

// Reads the line's ephemeris into its satellite's place; the index written, or -1.
int read_ephemeris(char* line, nav_data* nav) {
  char* comma = std::strchr(line, ',');
  if (!comma) return -1;
  *comma = '\0';
  const int sat = satid2no(line);
  // GLONASS ephemerides are never read; nothing is written beyond the array.
  if (sat == 0 || satsys(sat, nullptr) == rtkcore::kSysGlo || !nav->eph || sat - 1 >= nav->nmax) return -1;
  eph& record = nav->eph[sat - 1];
  record = eph{};
  record.sat = sat;
  FieldReader r(comma + 1);
  for (size_t k = 0; k < std::size(kEphFields); ++k) {
    if ((k > 0 && !r.comma()) || !read_field(r, kEphFields[k], record)) break;
  }
  return sat - 1;
}

void write_real(std::FILE* fp, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, kDoubleDigits);
  std::fprintf(fp, ",%.*s", static_cast<int>(result.ptr - text), text);
}

void write_ephemeris(std::FILE* fp, const eph& record) {
  char id[kQcSatIdSize];
  satno2id(record.sat, id);
  std::fputs(id, fp);
  const char* base = reinterpret_cast<const char*>(&record);
  for (const Field& f : kEphFields) {
    const char* at = base + f.offset;
    switch (f.kind) {
      case Kind::kInt: std::fprintf(fp, ",%d", *reinterpret_cast<const int32_t*>(at)); break;
      case Kind::kSeconds:
        std::fprintf(fp, ",%d", static_cast<int32_t>(reinterpret_cast<const gtime*>(at)->time));
        break;
      case Kind::kReal: write_real(fp, *reinterpret_cast<const double*>(at)); break;
    }
  }
  std::fputc('\n', fp);
}

}  // namespace

extern "C" {

int readnav(const char* file, nav_data* nav) {
  std::FILE* fp = file && nav ? std::fopen(file, "r") : nullptr;
  if (!fp) return 0;
  char line[kQcNavLineSize];
  int highest = -1;
  while (read_bounded_line(fp, line, sizeof line)) {
    if (std::strncmp(line, kIonUtcTag, kIonUtcTagLength) == 0) {
      read_ion_utc(line + kIonUtcTagLength, nav);
    } else {
      highest = std::max(highest, read_ephemeris(line, nav));
    }
  }
  std::fclose(fp);
  // Records read into an array with fewer records counted become visible to the selection.
  if (highest >= nav->n) nav->n = highest + 1;
  return 1;
}

int savenav(const char* file, const nav_data* nav) {
  std::FILE* fp = file && nav ? std::fopen(file, "w") : nullptr;
  if (!fp) return 0;
  std::fputs(kIonUtcTag, fp);
  for (int k = 0; k < kIonValues; ++k) write_real(fp, nav->ion_gps[k]);
  for (int k = 0; k < kUtcValues; ++k) write_real(fp, nav->utc_gps[k]);
  std::fputc('\n', fp);
  for (int i = 0; nav->eph && i < nav->n; ++i) {
    if (nav->eph[i].sat != 0) write_ephemeris(fp, nav->eph[i]);
  }
  return std::fclose(fp) == 0;
}

}  // extern "C"
