// The cases the comparison runs, in the order it prints them: the simulated still and moving rovers in every
// mode that applies, fed at several rates, clean and with one fault each, and the real station days in the
// single and PPP modes with each Galileo ephemeris selection; then the axes added to those, sampled across each
// other rather than multiplied out: more satellites spoiled at once and more sizes, cycle slips, the base's
// clock, a moving base, the static and fixed modes, the atmosphere, GLONASS and BeiDou, the station days at
// their own 30 s and Galileo alone.
#pragma once

#include <string>
#include <vector>

namespace engine_compare {

enum class Source {
  kStillRover,  // simulated pairs (data_sets.hpp's Pair)
  kMovingRover,
  kStillAtmosphere,
  kMovingBase,
  kSimStatic,  // sim-static's lone receiver
  kSimStaticAtmosphere,
  kEsbjergDay,  // the station days at 10 minutes
  kNyAlesundDay,
  kEsbjergStretch,  // two hours of them at 30 s
  kNyAlesundStretch,
};

bool is_simulated_pair(Source source);

enum class Fault {
  kClean,
  kCode,         // first-frequency pseudoranges of the case's satellites raised (or lowered)
  kSlip,         // first-frequency phases of the satellites jump by whole cycles from an epoch on, unflagged
  kLossOfLock,   // both frequencies' phases jump by the same range (the geometry-free phase keeps its value),
                 // with the loss-of-lock flag at the jump
  kHalfCycle,    // the first-frequency phase half a cycle off while the half-cycle flag is up
  kClockOffset,  // the receiver's clock off for the whole run
  kMissedEpoch,  // the epoch at kMissedSecond not fed
  kOutage,       // the epochs strictly between kOutageFrom and kOutageTo not fed
};

enum class Receiver { kRover, kBase };

// A satellite a fault spoils, and by how much: metres of pseudorange or cycles of phase.
struct Spoil {
  int sat;
  double size;
};

inline constexpr int kTenthsPerSecond = 10;
inline constexpr int kMissedSecond = 300;
inline constexpr int kOutageFrom = 240, kOutageTo = 360;  // s
inline constexpr int kLongOutlierEpochs = 60;             // fed epochs spoiled, or to the end
inline constexpr int kHalfCycleEpochs = 10;               // fed epochs the half-cycle flag stays up

struct Case {
  std::string name;
  Source source;
  int mode;  // LUMO_PMODE_*
  bool dynamics;
  int systems;                    // LUMO_SYS_* bits
  int step_tenths;                // simulated pairs: the feeding interval in tenths of a second; else every epoch
  int first_second, last_second;  // simulated pairs: the span fed
  Fault fault;
  Receiver receiver;
  std::vector<Spoil> spoils;  // code, slip, loss-of-lock and half-cycle faults
  int fault_epochs;           // fed epochs a code is spoiled; 0 where fault_seconds gives its span
  int fault_seconds;          // seconds from the first spoiled epoch a code is spoiled
  double clock_offset;        // s (clock fault)
  int galileo_selection;      // LUMO_setseleph's selection for Galileo
};

// Every case, in the printed order.
std::vector<Case> matrix();

}  // namespace engine_compare
