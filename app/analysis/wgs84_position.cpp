#include "wgs84_position.h"

#include <algorithm>
#include <cmath>

#include "lumo_rtk_geometry.h"

namespace wgs84 {
namespace {
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kPi = 3.141592653589793;
constexpr double kMeanEarthRadiusKm = 6371.0087714;
}  // namespace

Geodetic fromEcef(double x, double y, double z) {
  const double ecef[3] = {x, y, z};
  double position[3];
  LUMO_ecef2pos(ecef, position);
  return {position[0] * kRadiansToDegrees, position[1] * kRadiansToDegrees, position[2]};
}

double sphericalDistanceKm(double lat1, double lon1, double lat2, double lon2) {
  const auto radians = [](double degrees) { return degrees * kPi / 180; };
  const double dLat = radians(lat2) - radians(lat1), dLon = radians(lon2) - radians(lon1);
  const double sinLat = std::sin(dLat / 2), sinLon = std::sin(dLon / 2);
  // Rounding can push the term just outside [0, 1] for antipodal points, where the square roots turn to NaN.
  const double h = std::clamp(std::cos(radians(lat2)) * std::cos(radians(lat1)) * sinLon * sinLon + sinLat * sinLat,
                              0.0, 1.0);
  return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kMeanEarthRadiusKm;
}

}  // namespace wgs84
