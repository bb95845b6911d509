#include "wgs84_position.h"

#include <algorithm>
#include <cmath>

namespace wgs84 {
namespace {
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kEccentricitySquared = 0.0066943799901413165;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kPi = 3.141592653589793;
constexpr double kMeanEarthRadiusKm = 6371.0087714;
// The iteration stops when the corrected z moves less than this (metres)...
constexpr double kConvergence = 1e-4;
// ...or after this many rounds: values that never settle (no numbers, overflowing input) end the loop too.
constexpr int kMaxIterations = 100;
// Below this squared distance from the polar axis the longitude is undefined.
constexpr double kOnAxisSquared = 1e-12;
}  // namespace

Geodetic fromEcef(double x, double y, double z) {
  const double p2 = x * x + y * y;
  double zk = z;
  double n = kSemiMajorAxis;
  if (std::fabs(z) >= kConvergence) {
    for (int round = 0; round < kMaxIterations; ++round) {
      const double s = zk / std::sqrt(zk * zk + p2);
      n = kSemiMajorAxis / std::sqrt(1 - kEccentricitySquared * s * s);
      const double next = n * kEccentricitySquared * s + z;
      const bool settled = !(std::fabs(next - zk) >= kConvergence);
      zk = next;
      if (settled) break;
    }
  }
  Geodetic position{};
  if (p2 > kOnAxisSquared) {
    position.latitude = std::atan(zk / std::sqrt(p2)) * kRadiansToDegrees;
    position.longitude = std::atan2(y, x) * kRadiansToDegrees;
  } else {
    position.latitude = (z > 0 ? kPi / 2 : -kPi / 2) * kRadiansToDegrees;
    position.longitude = 0;
  }
  position.height = std::sqrt(zk * zk + p2) - n;
  return position;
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
