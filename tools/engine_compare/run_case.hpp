// One case run through the engine, and its result lines.
#pragma once

#include "feeding.hpp"
#include "matrix.hpp"

#include <string>
#include <vector>

namespace engine_compare {

struct Result {
  int fed = 0, solved = 0, fixed = 0;        // epochs: fed, with a solution (status other than none), fixed
  double mean_error = 0.0, max_error = 0.0;  // m, 3-D, over the solved epochs
  std::vector<double> errors;                // m, each fed epoch's; kNotSolved where it has no solution
};

inline constexpr double kNotSolved = -1.0;

// Sets the process-wide Galileo ephemeris selection of the case.
Result run_case(const Case& c, const Sources& sources);

// "<name> fed N solved N fixed N mean M max M", the errors in metres ("-" when nothing was solved).
std::string result_line(const std::string& name, const Result& r);

// "<name> E E ...": each fed epoch's error in whole millimetres, "-" where it has no solution.
std::string epochs_line(const std::string& name, const Result& r);

}  // namespace engine_compare
