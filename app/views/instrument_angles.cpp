#include "instrument_angles.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr double kDegreesPerSpeedUnit = 1.1;  // 20 units per 22 degrees of the face
constexpr double kSpeedZeroAngle = -42;       // the face's "0", seen from the 9-o'clock needle
constexpr double kLongPointerTurn = 10000;    // metres per turn of the long pointer
constexpr double kLongDegreesPerMetre = 0.036;
constexpr double kLongZeroAngle = -90;  // the 3-o'clock pointer up
constexpr double kShortDegreesPerMetre = 0.0036;

// Truncated toward zero; an angle that is not a number or beyond an int stays at `rest`.
int truncated(double angle, int rest) {
  constexpr double kLimit = std::numeric_limits<int>::max();
  if (!std::isfinite(angle) || std::fabs(angle) >= kLimit) return rest;
  return static_cast<int>(angle);
}
}  // namespace

InstrumentAngles instrumentAngles(double speedKmh, double altitudeMetres, double headingDegrees) {
  InstrumentAngles angles;
  angles.speedKnots = speedKmh / InstrumentAngles::kKmhPerKnot;
  angles.speedAngle = truncated(speedKmh * kDegreesPerSpeedUnit + kSpeedZeroAngle, angles.speedAngle);
  angles.knotsAngle = truncated(angles.speedKnots * kDegreesPerSpeedUnit + kSpeedZeroAngle, angles.knotsAngle);
  if (std::isfinite(altitudeMetres) && std::fabs(altitudeMetres) < static_cast<double>(INT64_MAX)) {
    const auto whole = static_cast<std::int64_t>(altitudeMetres);
    const auto withinTurn = static_cast<double>(whole % static_cast<std::int64_t>(kLongPointerTurn));
    angles.longPointerAngle = truncated(withinTurn * kLongDegreesPerMetre + kLongZeroAngle, angles.longPointerAngle);
  }
  angles.shortPointerAngle = truncated(altitudeMetres * kShortDegreesPerMetre, angles.shortPointerAngle);
  angles.headingAngle = truncated(-headingDegrees, angles.headingAngle);
  return angles;
}
