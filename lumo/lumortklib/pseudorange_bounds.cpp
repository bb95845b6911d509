#include "pseudorange_bounds.hpp"

#include "lumo_rtk.h"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace lumo::engine {
namespace {

// The distances from the earth's centre between which the satellites of a system orbit (m).
struct Orbits {
  int system;
  double lowest, highest;
};

constexpr Orbits kOrbits[] = {
    {LUMO_SYS_GPS, 25.9e6, 27.3e6},  // 26,560 km, eccentricities up to 0.02
    {LUMO_SYS_GLO, 25.1e6, 25.9e6},  // 25,510 km
    {LUMO_SYS_GAL, 23.5e6, 32.5e6},  // 29,600 km; two satellites on an eccentric orbit of 23,600 to 32,300 km
    {LUMO_SYS_BDS, 27.5e6, 42.7e6},  // medium orbits of 27,900 km; inclined and geostationary ones of 42,164 km
    {LUMO_SYS_QZS, 38.9e6, 45.5e6},  // 42,164 km, eccentricity up to 0.075
    {LUMO_SYS_IRN, 41.6e6, 42.7e6},  // inclined and geostationary, 42,164 km
    {LUMO_SYS_SBS, 41.6e6, 42.7e6},  // geostationary
    {LUMO_SYS_LEO, 6.6e6, 8.4e6},    // 200 to 2,000 km above the earth
};

constexpr double kPolarRadius = 6356752.314;  // m, of the WGS 84 ellipsoid
constexpr double kHighestReceiver = rtkcore::kWgs84A + kFarthestFromTheEarth;  // m from the earth's centre
constexpr double kLongestSatelliteClock = 1e-3;  // s: broadcast satellite clock offsets stay within it
constexpr double kSatelliteClockRange = rtkcore::kLightSpeed * kLongestSatelliteClock;
constexpr double kReceiverClockRange = rtkcore::kLightSpeed * kLongestReceiverClock;

// The window within the receiver clock offsets a pseudorange may carry.
ClockWindow within_receiver_clock(double lowest, double highest) {
  return {std::max(lowest, -kReceiverClockRange), std::min(highest, kReceiverClockRange)};
}

}  // namespace

double height_above_the_earth(const double* position) {
  const double radius = rtkcore::norm(position, 3);
  const double sine = position[2] / radius;  // of the geocentric latitude
  const double cosine_squared = 1.0 - sine * sine;
  const double a = rtkcore::kWgs84A, b = kPolarRadius;
  return radius - a * b / std::sqrt(b * b * cosine_squared + a * a * sine * sine);
}

SystemRanges system_ranges(int sat) {
  const int system = LUMO_satsys(sat, nullptr);
  for (const Orbits& o : kOrbits) {
    if (o.system == system) {
      return {o.lowest - kHighestReceiver - kSatelliteClockRange, o.highest + kSatelliteClockRange};
    }
  }
  return {1.0, 0.0};
}

ClockWindow offsets_anywhere(const SystemRanges& ranges, double pseudorange) {
  if (!std::isfinite(pseudorange) || ranges.nearest > ranges.farthest) return kNoOffsets;
  return within_receiver_clock(pseudorange - ranges.farthest, pseudorange - ranges.nearest);
}

ClockWindow offsets_at(double pseudorange, double range, double satellite_clock) {
  const double offset = pseudorange - (range - rtkcore::kLightSpeed * satellite_clock);
  if (!std::isfinite(offset)) return kNoOffsets;
  return within_receiver_clock(offset - kLongestPositionError, offset + kLongestPositionError);
}

}  // namespace lumo::engine
