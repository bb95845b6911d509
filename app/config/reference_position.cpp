#include "reference_position.h"

#include <cmath>

namespace {

constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kEccentricitySquared = 0.0066943799901413165;
constexpr double kEccentricityComplement = 0.9933056200098587;  // 1 - e²
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;
// Below this distance from the equatorial plane the height of the point needs no iteration.
constexpr double kIterationThreshold = 0.0001;
constexpr double kIterationTolerance = 0.0001;
// It settles within a handful of steps; values that never settle (not finite) stop here.
constexpr int kMaxIterations = 100;
// A squared distance from the polar axis at or below this is on the axis.
constexpr double kAxisSquared = 1e-12;

}  // namespace

Geodetic ecefToGeodetic(const Cartesian& position) {
  const double axisSquared = position.x * position.x + position.y * position.y;
  double radius = kSemiMajorAxis;
  double z = position.z;
  if (std::fabs(position.z) >= kIterationThreshold) {
    double previous = 0.0;
    int steps = 0;
    do {
      previous = z;
      const double sine = z / std::sqrt(z * z + axisSquared);
      radius = kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sine * sine);
      z = position.z + radius * kEccentricitySquared * sine;
    } while (std::fabs(z - previous) >= kIterationTolerance && ++steps < kMaxIterations);
  }
  Geodetic result{};
  if (axisSquared > kAxisSquared) {
    result.latitude = std::atan(z / std::sqrt(axisSquared));
    result.longitude = std::atan2(position.y, position.x);
  } else {
    result.latitude = position.z > 0.0 ? kHalfPi : -kHalfPi;
    result.longitude = 0.0;
  }
  result.height = std::sqrt(z * z + axisSquared) - radius;
  return result;
}

Cartesian geodeticToEcef(const Geodetic& degrees) {
  const double latitude = degrees.latitude * kDegreesToRadians;
  const double longitude = degrees.longitude * kDegreesToRadians;
  const double sine = std::sin(latitude);
  const double radius = kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sine * sine);
  return {(radius + degrees.height) * std::cos(latitude) * std::cos(longitude),
          (radius + degrees.height) * std::cos(latitude) * std::sin(longitude),
          (radius * kEccentricityComplement + degrees.height) * sine};
}

int registerSaveCoordinateType() {
  static const int id = qRegisterMetaType<SaveCoordinate>("SaveCoordinate");
  return id;
}
