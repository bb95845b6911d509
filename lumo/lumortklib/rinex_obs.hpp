// The observation body of a RINEX file: epochs of satellite lines into LUMO_OBS_S.
#pragma once

#include "lumo_rtk.h"
#include "rinex_header.hpp"
#include "rinex_lines.hpp"
#include "rinex_report.hpp"

#include <cstdint>

namespace lumo::rinex {

constexpr int kSlots = LUMO_NSLOT;           // signal slots of an observation record
constexpr int kFrequencySlots = LUMO_NFREQ;  // slots 0-2 hold the first three frequencies, 3-5 further ones
constexpr int kMaxEpochSats = 96;            // records one epoch can hold
constexpr int kMaxReceiver = 64;

// Where each observation type of one system goes: built from the system's type list and the option text.
struct SignalTable {
  int n = 0;
  int frequency[kMaxTypes];  // frequency index, -1 none
  int slot[kMaxTypes];       // -1: not stored
  uint8_t priority[kMaxTypes];
  uint8_t kind[kMaxTypes];  // 0 pseudorange, 1 phase, 2 Doppler, 3 signal strength
  uint8_t code[kMaxTypes];
  double shift[kMaxTypes];  // added to every value of the type
};

void assign_sigpos(const char (*types)[kTypeChars], int system, const char* opt, SignalTable& table);

struct ObsWindow {
  LUMO_TIME_S start;
  LUMO_TIME_S end;
  double interval;
};

// Reads the body: 1 once a record was stored, 0 when none was, -1 after an allocation failure.
int readrnxobs(LineReader& lines, Header& header, const ObsWindow& window, const char* opt, int rcv, LUMO_OBS_S* obs,
               LUMO_STA_S* sta, FileReport& report);

}  // namespace lumo::rinex
