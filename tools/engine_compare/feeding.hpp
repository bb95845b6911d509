// What a simulated case feeds the engine: the fed times (tenths of a second from the start) and each one's
// records, the rover's first, then the base's, with the case's fault on them. At 10 Hz the rover's records are
// interpolated between its 1 s epochs with their Doppler; the base stays at 1 s, as real bases do, and each epoch
// takes the base's latest records.
#pragma once

#include "data_sets.hpp"
#include "matrix.hpp"

#include <vector>

namespace engine_compare {

// The times fed, in feeding order.
std::vector<int> fed_tenths(const Case& c);

// Whether each fed epoch carries the case's outlier.
std::vector<bool> spoiled_epochs(const Case& c, const std::vector<int>& fed);

// The records fed at a time, the outlier added where `spoiled`.
Records epoch_records(const Case& c, const SimulatedRun& run, int tenths, bool spoiled);

}  // namespace engine_compare
