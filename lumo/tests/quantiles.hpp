// Quantiles of figures a test collects, such as position errors over a day.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace test_figures {

// The value below which the share q (0..1) of the values lies; infinite for none.
inline double quantile(std::vector<double> values, double q) {
  if (values.empty()) return INFINITY;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

}  // namespace test_figures
