#include "pseudorange_bounds.hpp"

#include "lumo_rtk.h"

#include "rtkcore/geometry.hpp"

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

constexpr double kHighestReceiver = 6378137.0 + 100e3;  // m from the earth's centre: on the earth or in the air
constexpr double kLongestSatelliteClock = 1e-3;         // s: broadcast satellite clock offsets stay within it
constexpr double kClockRange = rtkcore::kLightSpeed * (kLongestReceiverClock + kLongestSatelliteClock);

}  // namespace

bool possible_pseudorange(int sat, double range) {
  const int system = LUMO_satsys(sat, nullptr);
  for (const Orbits& o : kOrbits) {
    if (o.system == system) {
      return range >= o.lowest - kHighestReceiver - kClockRange && range <= o.highest + kClockRange;
    }
  }
  return false;
}

bool fits_range(double pseudorange, double range, double satellite_clock) {
  return std::fabs(pseudorange - (range - rtkcore::kLightSpeed * satellite_clock)) <=
         rtkcore::kLightSpeed * kLongestReceiverClock;
}

}  // namespace lumo::engine
