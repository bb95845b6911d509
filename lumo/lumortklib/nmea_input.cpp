// Solutions and dates from NMEA GGA, RMC and ZDA sentences of a solution stream. A sentence holding a number that
// is not finite (scan_number), or a date or time the calendar refuses (epoch_time), decodes to nothing, as every
// other line of solution text: the date it would have set or used stays as it was.
#include "calendar.hpp"
#include "solution_text.hpp"

#include "rtkcore/geometry.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxFields = 64;
constexpr int kInputTypeOffset = 3;  // the sentence type follows "$" and the two-letter talker
constexpr double kDegToRad = rtkcore::kPi / 180.0;
constexpr double kDay = 86400.0;
constexpr double kHalfDay = 43200.0;
constexpr int kCenturyPivot = 80;  // two-digit years below it are 20yy

// GGA quality -> solution status.
constexpr int kQualityStatus[] = {LUMO_SOLQ_NONE, LUMO_SOLQ_SINGLE, LUMO_SOLQ_DGPS, LUMO_SOLQ_PPP, LUMO_SOLQ_FIX,
                                  LUMO_SOLQ_FLOAT, LUMO_SOLQ_DR, LUMO_SOLQ_NONE, LUMO_SOLQ_NONE};
constexpr int kQualities = sizeof kQualityStatus / sizeof kQualityStatus[0];

// The leading integer of a field, held within the range of int.
int integer(const char* field) {
  const long value = std::strtol(field, nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// ddmm.mmmm (or dddmm.mmmm) as degrees.
double dmm_to_degrees(double dmm) { return std::floor(dmm / 100.0) + std::fmod(dmm, 100.0) / 60.0; }

// hhmmss (or ddmmyy) into its three two-digit parts.
void split_three(double value, double* first, double* second, double* third) {
  *first = std::floor(value / 10000.0);
  value -= *first * 10000.0;
  *second = std::floor(value / 100.0);
  *third = value - *second * 100.0;
}

// The UTC calendar epoch as GPS time; false when the calendar refuses it.
bool utc_to_gps(const double* ep, LUMO_TIME_S* time) {
  if (!lumo::epoch_time(ep, lumo::LeapSeconds::kInserted, time)) return false;
  *time = LUMO_utc2gpst(*time);
  return true;
}

// The fields after the sentence's first, by position; a missing one reads as empty.
struct Fields {
  char* values[kMaxFields];
  int count;
  bool spoiled;  // a number read so far was not finite
  const char* operator[](int i) const { return i + 1 < count ? values[i + 1] : ""; }
  // The leading number of field i as atof reads it, 0 when there is none.
  double number(int i) {
    const char* field = (*this)[i];
    double value = 0.0;
    lumo::engine::scan_number(field, field + std::strlen(field), &value, spoiled);
    return value;
  }
};

int decode_zda(Fields& f, LUMO_SOL_S* sol) {
  double ep[6] = {f.number(3), f.number(2), f.number(1)};
  split_three(f.number(0), &ep[3], &ep[4], &ep[5]);
  if (f.spoiled || !utc_to_gps(ep, &sol->time)) return lumo::engine::kDecodedNothing;
  sol->sat_count = 0;
  return lumo::engine::kDecodedTime;
}

int decode_rmc(Fields& f, LUMO_SOL_S* sol) {
  const char active = f[1][0], ns = f[3][0], ew = f[5][0], mode = f[11][0];
  if ((active != 'A' && active != 'V') || (ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) {
    return lumo::engine::kDecodedNothing;
  }
  const double pos[3] = {(ns == 'S' ? -1.0 : 1.0) * dmm_to_degrees(f.number(2)) * kDegToRad,
                         (ew == 'W' ? -1.0 : 1.0) * dmm_to_degrees(f.number(4)) * kDegToRad, 0.0};
  double ep[6];
  split_three(f.number(8), &ep[2], &ep[1], &ep[0]);
  split_three(f.number(0), &ep[3], &ep[4], &ep[5]);
  if (f.spoiled) return lumo::engine::kDecodedNothing;
  ep[0] += ep[0] < kCenturyPivot ? 2000.0 : 1900.0;
  if (!utc_to_gps(ep, &sol->time)) return lumo::engine::kDecodedNothing;
  LUMO_pos2ecef(pos, sol->pos_vel);
  sol->status = mode == 'D' ? LUMO_SOLQ_DGPS : LUMO_SOLQ_SINGLE;
  sol->sat_count = 0;
  sol->type = 0;
  return lumo::engine::kDecodedTime;
}

int decode_gga(Fields& f, LUMO_SOL_S* sol) {
  const char ns = f[2][0], ew = f[4][0];
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return lumo::engine::kDecodedNothing;
  if (sol->time.time == 0) return lumo::engine::kDecodedNothing;  // no date yet
  const double pos[3] = {(ns == 'N' ? 1.0 : -1.0) * dmm_to_degrees(f.number(1)) * kDegToRad,
                         (ew == 'E' ? 1.0 : -1.0) * dmm_to_degrees(f.number(3)) * kDegToRad,
                         f.number(8) + f.number(10)};
  double ep[6];
  LUMO_time2epoch(sol->time, ep);
  split_three(f.number(0), &ep[3], &ep[4], &ep[5]);
  const double age = f.number(12);
  LUMO_TIME_S time;
  if (f.spoiled || !utc_to_gps(ep, &time)) return lumo::engine::kDecodedNothing;
  const double dt = LUMO_timediff(time, sol->time);
  sol->time = dt < -kHalfDay ? LUMO_timeadd(time, kDay) : dt > kHalfDay ? LUMO_timeadd(time, -kDay) : time;
  LUMO_pos2ecef(pos, sol->pos_vel);
  const int quality = integer(f[5]);
  sol->status = static_cast<uint8_t>(quality >= 0 && quality < kQualities ? kQualityStatus[quality] : LUMO_SOLQ_NONE);
  sol->sat_count = static_cast<uint8_t>(integer(f[6]));
  sol->type = 0;
  sol->age = static_cast<float>(age);
  return lumo::engine::kDecodedSolution;
}

}  // namespace

namespace lumo::engine {

int decode_nmea(char* line, LUMO_SOL_S* sol) {
  Fields fields{};
  for (char* p = line; *p && fields.count < kMaxFields;) {
    char* separator = std::strchr(p, ',');
    if (!separator) separator = std::strchr(p, '*');
    if (!separator) break;
    *separator = '\0';
    fields.values[fields.count++] = p;
    p = separator + 1;
  }
  if (fields.count == 0 || std::strlen(fields.values[0]) < kInputTypeOffset) return kDecodedNothing;
  const char* type = fields.values[0] + kInputTypeOffset;
  if (std::strcmp(type, "RMC") == 0) return decode_rmc(fields, sol);
  if (std::strcmp(type, "ZDA") == 0) return decode_zda(fields, sol);
  if (std::strcmp(type, "GGA") == 0) return decode_gga(fields, sol);
  return kDecodedNothing;
}

}  // namespace lumo::engine
