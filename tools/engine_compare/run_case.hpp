// One case run through the engine, and its result line.
#pragma once

#include "data_sets.hpp"
#include "matrix.hpp"

#include <string>

namespace engine_compare {

struct Result {
  int fed = 0, solved = 0, fixed = 0;  // epochs: fed, with a solution (status other than none), fixed
  double mean_error = 0.0, max_error = 0.0;  // m, 3-D, over the solved epochs
};

// The data a case may read; those its source does not use may be null.
struct Sources {
  const SimulatedRun* still = nullptr;
  const SimulatedRun* moving = nullptr;
  const StationDay* esbjerg = nullptr;
  const StationDay* ny_alesund = nullptr;
};

// Sets the process-wide Galileo ephemeris selection of the case.
Result run_case(const Case& c, const Sources& sources);

// "<name> fed N solved N fixed N mean M max M", the errors in metres ("-" when nothing was solved).
std::string result_line(const std::string& name, const Result& r);

}  // namespace engine_compare
