// Solution status files into a status buffer: one record per "$SAT" line, sorted by time.
#include "error_factors.hpp"
#include "solution_text.hpp"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lumo::engine {
namespace {

constexpr char kExtension[] = ".stat";
constexpr char kSatellitePrefix[] = "$SAT";
constexpr int kSatelliteIdMax = 15;     // characters of a satellite id
constexpr int kSatelliteValuesMin = 15;
constexpr unsigned kValidFlag = 32, kSlipFlag = 8;
constexpr int kGrowth = 8192;

// The fields of a "$SAT" line after the prefix, in order. A kFloat value goes into a float of the record (the
// angles in radians, which are smaller than the degrees read).
enum class Kind { kInteger, kNumber, kFloat, kId };
constexpr Kind kSatelliteFields[] = {Kind::kInteger, Kind::kNumber,  Kind::kId,      Kind::kInteger,
                                     Kind::kFloat,   Kind::kFloat,   Kind::kFloat,   Kind::kFloat,
                                     Kind::kInteger, Kind::kNumber,  Kind::kInteger, Kind::kInteger,
                                     Kind::kInteger, Kind::kInteger, Kind::kInteger, Kind::kInteger};
constexpr int kSatelliteFieldCount = sizeof kSatelliteFields / sizeof kSatelliteFields[0];
enum Field { kWeek, kTow, kId, kFrequency, kAzimuth, kElevation, kCodeResidual, kPhaseResidual, kValid, kSnr, kFix,
             kSlip, kLock, kOutage, kSlipCount, kRejectCount };

struct SatelliteFields {
  double values[kSatelliteFieldCount] = {};
  char id[kSatelliteIdMax + 1] = "";
  int count = 0;
};

bool is_space(char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); }

// The fields read in order up to the first that does not fit; false for a value that is not finite, one beyond
// the range of the float that holds it, or an id longer than its limit.
bool read_fields(const char* p, SatelliteFields* f) {
  const char* const end = p + std::strlen(p);
  for (; f->count < kSatelliteFieldCount; ++f->count) {
    while (p < end && is_space(*p)) ++p;
    const char* token_end = p;
    while (token_end < end && !is_space(*token_end)) ++token_end;
    if (p == token_end) return true;
    const Kind kind = kSatelliteFields[f->count];
    if (kind == Kind::kId) {
      if (token_end - p > kSatelliteIdMax) return false;
      std::memcpy(f->id, p, static_cast<size_t>(token_end - p));
      f->id[token_end - p] = '\0';
    } else {
      double& value = f->values[f->count];
      bool spoiled = false;
      if (scan_number(p, token_end, &value, spoiled) != token_end) return true;
      if (spoiled || (kind == Kind::kFloat && std::fabs(value) > FLT_MAX)) return false;
      if (kind == Kind::kInteger && (value != std::trunc(value) || value <= INT_MIN || value >= INT_MAX)) return true;
    }
    p = token_end;
  }
  return true;
}

uint16_t counter(double value) { return static_cast<uint16_t>(static_cast<int>(value)); }

}  // namespace

bool decode_solstat(const char* line, LUMO_SOLSTAT_S* stat) {
  if (std::strncmp(line, kSatellitePrefix, sizeof kSatellitePrefix - 1) != 0) return false;
  SatelliteFields f;
  if (!read_fields(line + sizeof kSatellitePrefix - 1, &f) || f.count < kSatelliteValuesMin) return false;
  const int sat = LUMO_satid2no(f.id);
  if (sat <= 0) return false;
  const double* v = f.values;
  *stat = LUMO_SOLSTAT_S{};
  stat->time = LUMO_gpst2time(static_cast<int>(v[kWeek]), v[kTow]);
  stat->satellite = static_cast<uint8_t>(sat);
  stat->frequency = static_cast<uint8_t>(static_cast<int>(v[kFrequency]));
  stat->azimuth = static_cast<float>(v[kAzimuth] * rtkcore::kDeg);
  stat->elevation = static_cast<float>(v[kElevation] * rtkcore::kDeg);
  stat->code_residual = static_cast<float>(v[kCodeResidual]);
  stat->phase_residual = static_cast<float>(v[kPhaseResidual]);
  const unsigned valid = static_cast<unsigned>(static_cast<int>(v[kValid]));
  const unsigned slip = static_cast<unsigned>(static_cast<int>(v[kSlip]));
  const unsigned fix = static_cast<unsigned>(static_cast<int>(v[kFix]));
  stat->flags = static_cast<uint8_t>(valid * kValidFlag + slip * kSlipFlag + fix);
  stat->snr = static_cast<uint16_t>(std::clamp(v[kSnr] / kSnrUnit + 0.5, 0.0, static_cast<double>(UINT16_MAX)));
  stat->lock_count = counter(v[kLock]);
  stat->outage_count = counter(v[kOutage]);
  stat->slip_count = counter(v[kSlipCount]);
  stat->reject_count = f.count > kRejectCount ? counter(v[kRejectCount]) : 0;
  return true;
}

namespace {

void free_records(LUMO_SOLSTATBUF_S* statbuf) {
  std::free(statbuf->data);
  statbuf->data = nullptr;
  statbuf->count = statbuf->capacity = 0;
}

// Appends a record, growing the array from 8192 records by doubling; a failed growth empties the buffer.
void add_record(LUMO_SOLSTATBUF_S* statbuf, const LUMO_SOLSTAT_S& stat) {
  if (statbuf->count >= statbuf->capacity) {
    const int capacity = statbuf->capacity == 0 ? kGrowth : statbuf->capacity <= INT_MAX / 2 ? statbuf->capacity * 2 : 0;
    void* grown =
        capacity > 0 ? std::realloc(statbuf->data, sizeof(LUMO_SOLSTAT_S) * static_cast<size_t>(capacity)) : nullptr;
    if (!grown) {
      free_records(statbuf);
      return;
    }
    statbuf->data = static_cast<LUMO_SOLSTAT_S*>(grown);
    statbuf->capacity = capacity;
  }
  statbuf->data[statbuf->count++] = stat;
}

void read_records(FILE* fp, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, LUMO_SOLSTATBUF_S* statbuf) {
  char line[LUMO_SOL_LINE_SIZE];
  while (std::fgets(line, sizeof line, fp)) {
    LUMO_SOLSTAT_S stat;
    if (decode_solstat(line, &stat) && LUMO_screent(stat.time, ts, te, tint)) add_record(statbuf, stat);
  }
}

int sort_records(LUMO_SOLSTATBUF_S* statbuf) {
  if (statbuf->count <= 0) return 0;
  if (!shrink_and_sort(&statbuf->data, statbuf->count)) {
    free_records(statbuf);
    return 0;
  }
  statbuf->capacity = statbuf->count;
  return 1;
}

// The path with ".stat" appended unless that is its extension already.
std::string status_path(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (dot && std::strcmp(dot, kExtension) == 0) return path;
  return std::string(path) + kExtension;
}

}  // namespace

}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_readsolstatt(char* files[], int nfile, LUMO_TIME_S ts, LUMO_TIME_S te, double tint,
                                  LUMO_SOLSTATBUF_S* statbuf) {
  if (!statbuf) return 0;
  *statbuf = LUMO_SOLSTATBUF_S{};
  for (int i = 0; files && i < nfile; ++i) {
    if (!files[i]) continue;
    FILE* fp = std::fopen(lumo::engine::status_path(files[i]).c_str(), "rbe");  // close-on-exec
    if (!fp) continue;
    lumo::engine::read_records(fp, ts, te, tint, statbuf);
    std::fclose(fp);
  }
  return lumo::engine::sort_records(statbuf);
}

LUMO_EXPORT int LUMO_readsolstat(char* files[], int nfile, LUMO_SOLSTATBUF_S* statbuf) {
  return LUMO_readsolstatt(files, nfile, {}, {}, 0.0, statbuf);
}

LUMO_EXPORT void LUMO_freesolstatbuf(LUMO_SOLSTATBUF_S* statbuf) {
  if (statbuf) lumo::engine::free_records(statbuf);
}

}  // extern "C"
