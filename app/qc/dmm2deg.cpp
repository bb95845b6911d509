#include "dmm2deg.h"

#include <cmath>

namespace {
constexpr double kMinutesField = 100;  // the minutes occupy the two digits before the point
constexpr double kMinutesPerDegree = 60;
}  // namespace

double dmm2deg(double x) { return std::floor(x / kMinutesField) + std::fmod(x, kMinutesField) / kMinutesPerDegree; }
