#include "double_compare.h"

#include <cmath>

namespace {
constexpr double kTolerance = 2.220446049250313e-16;
}  // namespace

bool isEqualDouble(double a, double b) { return std::fabs(a - b) < kTolerance; }

bool isZeroDouble(double x) { return std::fabs(x) < kTolerance; }
