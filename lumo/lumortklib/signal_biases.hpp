// What a pseudorange of a satellite's signal is corrected by: the broadcast group delay (P - delay) that fits it to
// the clock of the ephemeris giving the satellite's orbit and clock, and the code bias of the navigation data.
#pragma once

#include "ephemeris_choice.hpp"

#include <cstddef>

namespace lumo::engine {

// A signal's group delay (m) against the clock of its ephemeris; missing when the ephemeris lacks a delay the
// signal needs, which then counts as 0; left out when the navigation data gives only part of it, so that the
// code is not used (Galileo E5b under an F/NAV clock without the I/NAV ephemeris of the same issue).
struct GroupDelay {
  double metres = 0.0;
  bool missing = false;
  bool left_out = false;
};

// The group delay of the signal of observation code `code` of satellite sat, by the satellite's chosen
// ephemeris. The signal is the code's band, and where a band carries several signals (BeiDou B2I and B2b) or a
// signal's pilot and data differ (BeiDou B1C, B2a), its attribute too. 0 for a satellite without ephemeris and for
// a code that is none of its system's signals.
GroupDelay group_delay(int sat, uint8_t code, const LUMO_NAV_S& nav, const EphemerisChoice& choice);

// The slot whose code joins slot 0's in the iono-free code combination, by the group delays of slots 1 and 2:
// slot 1, or slot 2 in its stead when slot 1's code is left out and slot 2 has a code whose delay is whole
// (Galileo E5a, the pair of the F/NAV clock, for E5b without its BGD).
inline constexpr int kStandInSlot = 2;
int iono_free_partner(const LUMO_OBS_DATA_S& obs, const GroupDelay& second, const GroupDelay& third);

// The code bias (m, added to the pseudorange) of a GPS or GLONASS C/A or L2C code against P: the navigation
// data's P1-C1 or P2-C2 of the satellite; 0 for any other code.
double code_bias(int sat, uint8_t code, const LUMO_NAV_S& nav);

// Notes of the engine's messages on group delays: the signals whose pseudoranges went without theirs, and
// those whose codes were left out for want of part of theirs.
inline constexpr const char* kNoDelayNote = "no broadcast group delay:";
inline constexpr const char* kLeftOutNote = "code left out, group delay known in part:";

// The signals of one such note, for a message of the engine.
class MissingDelays {
 public:
  explicit MissingDelays(const char* prefix = kNoDelayNote) : prefix_(prefix) {}
  void add(int sat, uint8_t code);  // each signal once; beyond what a message can show, none
  bool empty() const { return count_ == 0; }
  // Appends the prefix and the signals, "no broadcast group delay: C19 1P C20 1P", to the text (size bytes,
  // terminated), after "; " when the text is not empty; the signals that do not fit are left out.
  void append_to(char* text, size_t size) const;

 private:
  const char* prefix_;
  static constexpr int kMaxSignals = 40;  // more than a message of the engine has room for
  struct Signal {
    int sat;
    uint8_t code;
  };
  Signal signals_[kMaxSignals];
  int count_ = 0;
};

}  // namespace lumo::engine
