#include "mileage.h"

#include <cmath>

namespace {
constexpr double kEarthRadiusMetres = 6371000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMileageRadiansPerDegree = kPi / 180.0;
}  // namespace

double mileageStepMetres(double latitude1, double longitude1, double latitude2, double longitude2) {
  const double phi1 = latitude1 * kMileageRadiansPerDegree;
  const double phi2 = latitude2 * kMileageRadiansPerDegree;
  double deltaLambda = (longitude2 - longitude1) * kMileageRadiansPerDegree;
  if (deltaLambda > kPi) deltaLambda -= 2 * kPi;
  if (deltaLambda < -kPi) deltaLambda += 2 * kPi;
  const double dy = (phi2 - phi1) * kEarthRadiusMetres;
  const double dx = deltaLambda * std::cos((phi1 + phi2) / 2) * kEarthRadiusMetres;
  return std::sqrt(dx * dx + dy * dy);
}
