// What a case's fault does to the records fed: when, over the fed epochs, and how, to one receiver's records.
#pragma once

#include "matrix.hpp"
#include "rinex_files.hpp"

#include <vector>

namespace engine_compare {

inline constexpr double kLightSpeed = 299792458.0;  // m/s

// When a source's faults happen (s from its start): a one-epoch spoil, a slip, a loss of lock and a half cycle at
// the fed epoch nearest `near`; longer spoils from the first fed epoch at or after `from`.
struct FaultTimes {
  double near;
  double from;
};

FaultTimes fault_times(Source source);

// What the fault does at one fed epoch.
struct EpochFault {
  bool code = false;         // the codes are spoiled
  bool slipped = false;      // the phases have jumped (at the slip and after)
  bool slip_starts = false;  // the epoch of the jump, where a flag goes up
  bool half_cycle = false;   // the half cycle is on
};

// The fault at each fed epoch, given their times (s from the start).
std::vector<EpochFault> epoch_faults(const Case& c, const std::vector<double>& fed_seconds);

// The fault of one fed epoch put on the records of the receiver the fault is on.
void apply_fault(const Case& c, const EpochFault& at, Records& records, const LUMO_NAV_S& nav);

}  // namespace engine_compare
