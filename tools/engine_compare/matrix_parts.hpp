// What the matrix's cases are made of: the modes, the feeding rates, the rows of data and the faults, each with
// the part of the case's name it gives (<data>/<mode>/<dynamics>/<rate>/<fault>).
#pragma once

#include "matrix.hpp"

#include "lumo_rtk.h"

#include <string>
#include <vector>

namespace engine_compare {

inline constexpr int kGpsGalileo = LUMO_SYS_GPS | LUMO_SYS_GAL;
inline constexpr int kInavOnly = 0, kFnavOnly = 1, kBothNavs = 2;  // Galileo ephemeris selections

struct Rate {
  const char* name;
  int step_tenths;
  bool every_fault;  // in the first matrix: else the subset (clean, missed epoch, outage, one outlier size)
  int first_second, last_second;  // the span fed
};

// The rates of the first matrix, in its order: 10 Hz over the outage and ten seconds each side of it (the engine's
// work grows with the epochs fed), the others over the whole run.
inline constexpr Rate kRate10Hz{"10hz", 1, false, 230, 370};
inline constexpr Rate kRate1s{"1s", 10, true, 0, 600};
inline constexpr Rate kRate5s{"5s", 50, true, 0, 600};
inline constexpr Rate kRate15s{"15s", 150, false, 0, 600};
inline constexpr Rate kRate30s{"30s", 300, true, 0, 600};
inline constexpr Rate kRate60s{"60s", 600, false, 0, 600};

struct Mode {
  const char* name;
  int mode;
};

inline constexpr Mode kSingle{"single", LUMO_PMODE_SINGLE};
inline constexpr Mode kDgps{"dgps", LUMO_PMODE_DGPS};
inline constexpr Mode kKinematic{"kinematic", LUMO_PMODE_KINEMA};
inline constexpr Mode kStatic{"static", LUMO_PMODE_STATIC};
inline constexpr Mode kMovingBaseMode{"moving-base", LUMO_PMODE_MOVEB};
inline constexpr Mode kFixed{"fixed", LUMO_PMODE_FIXED};
inline constexpr Mode kPppKinematic{"ppp-kinematic", LUMO_PMODE_PPP_KINEMA};
inline constexpr Mode kPppStatic{"ppp-static", LUMO_PMODE_PPP_STATIC};

bool uses_base(int mode);
bool uses_phase(int mode);
// The modes whose position moves carry it by the motion model with dynamics on.
bool uses_dynamics(int mode);
// The modes that hold the rover still: a rover that moves has no place in them.
bool holds_rover_still(int mode);

struct DataRow {
  const char* name;
  Source source;
  int systems;  // LUMO_SYS_* bits
};

// A fault with the last part of the name it gives a case; only its fault fields are set.
struct NamedFault {
  std::string name;
  Case fault;
};

// A satellite by its identifier ("G15", "R13", ...) and the size of its spoil.
Spoil spoil(const char* id, double size);

NamedFault clean();
// "rover-G15-35m-60ep", "base-G15-G05-35m-60ep", "rover-G20-G05-pm35m-60ep" (the signs alternate from +),
// "rover-G20-neg33m-60ep", "rover-G15-10m-for300s": the satellites, the size and the fed epochs or seconds
// spoiled (one epoch: the fed epoch nearest the fault time; more: from the first at or after the spoils' start).
NamedFault code(Receiver receiver, std::vector<Spoil> spoils, int epochs, int seconds = 0);
// "rover-slip-G20-1cyc": the satellites' first-frequency phases a whole number of cycles on from the fed epoch
// nearest the fault time.
NamedFault slip(Receiver receiver, std::vector<Spoil> spoils);
// "rover-lli-G20": both frequencies jump by as many cycles as keep the geometry-free phase, flagged lost.
NamedFault loss_of_lock(Receiver receiver, const char* id);
// "rover-half-G20": half a cycle off, flagged, for kHalfCycleEpochs fed epochs.
NamedFault half_cycle(Receiver receiver, const char* id);
// "clock-ahead-50ms" (the rover's), "base-clock-behind-50ms".
NamedFault clock_offset(Receiver receiver, double seconds);
NamedFault missed_epoch();
NamedFault outage();

// The faults of the first matrix for a mode at a rate: clean; the rover's G15 or the base's G30 (GPS satellites
// seen by both receivers above 40 degrees all run) raised 10, 20, 35 or 48 m for one or 60 fed epochs; the rover's
// clock 50 ms ahead or behind; the missed epoch and the outage (at the rates fed with fewer faults: clean, the
// rover's 35 m for 60 epochs, the missed epoch and the outage).
std::vector<NamedFault> first_faults(int mode, const Rate& rate);

// Whether the fault can happen to the data in the mode: a base's fault needs a base, a phase fault phases, and
// every satellite it spoils is of a system the case uses.
bool applies(const NamedFault& fault, const DataRow& data, int mode);

// The case "<data>/<mode>/<dyn-on|dyn-off>/<rate>/<fault>".
Case make_case(const DataRow& data, const Mode& mode, bool dynamics, const Rate& rate, const NamedFault& fault);

}  // namespace engine_compare
