// The cases beyond the first matrix: the axes it lacked, sampled across each other.
#pragma once

#include "matrix_parts.hpp"

#include <vector>

namespace engine_compare {

// A station day at 10 minutes: single point, PPP kinematic and PPP static, each with Galileo's I/NAV, F/NAV and
// both ephemeris selections (the last part of the names: "inav", "fnav", "both").
void add_station_days(const DataRow& day, std::vector<Case>& all);

// The sampled cases, appended in their order; names already in `all` are not added again.
void add_sampled(std::vector<Case>& all);

}  // namespace engine_compare
