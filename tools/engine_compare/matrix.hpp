// The cases the comparison runs, in the order it prints them: the simulated still and moving rovers in every
// mode that applies, fed at several rates, clean and with one fault each; and the real station days in the single
// and PPP modes with each Galileo ephemeris selection.
#pragma once

#include "data_sets.hpp"

#include <string>
#include <vector>

namespace engine_compare {

enum class Source { kStillRover, kMovingRover, kEsbjergDay, kNyAlesundDay };

enum class Fault {
  kClean,
  kRoverCode,     // the rover's first-frequency pseudorange of one GPS satellite raised
  kBaseCode,      // the base's likewise
  kClockOffset,   // the rover's clock off for the whole run
  kMissedEpoch,   // the epoch at kMissedSecond not fed
  kOutage,        // the epochs strictly between kOutageFrom and kOutageTo not fed
};

inline constexpr int kTenthsPerSecond = 10;
inline constexpr int kMissedSecond = 300;
inline constexpr int kOutageFrom = 240, kOutageTo = 360;     // s
inline constexpr int kSingleOutlierNear = 300;               // s: the fed epoch nearest it is spoiled
inline constexpr int kLongOutlierFrom = 100;                 // s: from the first fed epoch at or after it
inline constexpr int kLongOutlierEpochs = 60;                // fed epochs spoiled, or to the end
inline constexpr int kRoverOutlierPrn = 15, kBaseOutlierPrn = 30;  // GPS, seen by both receivers all run

struct Case {
  std::string name;
  Source source;
  int mode;             // LUMO_PMODE_*
  bool dynamics;
  int systems;          // LUMO_SYS_* bits
  int step_tenths;      // the feeding interval in tenths of a second (simulated runs)
  Fault fault;
  double code_error;    // m (outlier faults)
  int fault_epochs;     // fed epochs spoiled (outlier faults)
  double clock_offset;  // s (clock fault)
  int galileo_selection;  // LUMO_setseleph's selection for Galileo
};

// Every case, in the printed order.
std::vector<Case> matrix();

}  // namespace engine_compare
