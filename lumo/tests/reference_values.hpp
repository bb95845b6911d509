// What the tests compute their expected values with: constants written out here rather than taken from the
// library, so that a wrong constant there shows, and the calendar instants and distances they state.
#pragma once

#include "lumo_rtk_time.h"

#include <cmath>

namespace reference {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDeg = kPi / 180.0;            // radians per degree
inline constexpr double kLightSpeed = 299792458.0;     // m/s
inline constexpr double kLightMs = kLightSpeed / 1e3;  // m per millisecond

inline LUMO_TIME_S utc(double y, double mo, double d, double h = 0, double mi = 0, double s = 0) {
  const double ep[6] = {y, mo, d, h, mi, s};
  return LUMO_epoch2time(ep);
}

// Distance between two points (m).
inline double distance(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

}  // namespace reference
