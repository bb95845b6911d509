// The engine's rule for a value that is not finite (NaN or infinite): it is unavailable, used, kept and written as
// 0, the engine's mark of a value it does not have. A finite value beyond what a float field of a solution record
// holds is held at the largest that field holds, never written as infinite.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo::engine {

inline double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

// A variance, covariance or age for a float field of a solution record: beyond float's range, the largest float
// of its sign (as uncertain, or as old, as the record can say); not a number, 0.
inline float solution_float(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

}  // namespace lumo::engine
