// The engine's rule for a value that is not finite (NaN or infinite): it is unavailable, used, kept and written as
// 0, the engine's mark of a value it does not have.
#pragma once

#include <cmath>

namespace lumo::engine {

inline double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace lumo::engine
