// The precise point positioning filter's internals: its state layout, the time update of each state block, the
// corrected measurements and the models of one observation.
#pragma once

#include "filter_states.hpp"
#include "lumo_rtk.h"
#include "signal_biases.hpp"

namespace lumo::engine {

inline constexpr int kPppClocks = 7;         // GPS, GLONASS, Galileo, BeiDou, NavIC and two without measurements
inline constexpr int kPppMaxObs = LUMO_MAXOBS;
inline constexpr double kPppGpsL1 = 1.57542e9;  // Hz: reference frequency of the ionosphere states

// Block sizes and indices of the PPP states: position (with velocity and acceleration), clocks, troposphere,
// ionosphere, the receiver's third-frequency code bias, phase biases (frequency-major).
struct PppLayout {
  int nf, np, nt, ni, nd, nb, nx;

  int clock(int group) const { return np + group; }
  int trop() const { return np + kPppClocks; }
  int iono(int sat) const { return np + kPppClocks + nt + sat - 1; }
  int code_bias() const { return np + kPppClocks + nt + ni; }
  int bias(int sat, int f) const { return np + kPppClocks + nt + ni + nd + LUMO_MAXSAT * f + sat - 1; }
};
PppLayout ppp_layout(const LUMO_PRCOPT_S& opt);

// The broadcast group delays of a record's signal slots.
struct SlotDelays {
  GroupDelay slot[LUMO_NFREQ];
};

// The group delays of each record's slots by the ephemerides chosen at the first record's time, those that give
// the satellites' orbits and clocks.
void group_delays(const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, SlotDelays* delays);

// An observation's phases and codes in metres, corrected for the antenna offsets, the wind-up, the
// satellite's code biases and its signals' group delays, per frequency (0 when unusable), and their iono-free
// combinations.
struct Corrected {
  double L[LUMO_NFREQ], P[LUMO_NFREQ], Lc, Pc;
};
Corrected correct_measurements(const LUMO_OBS_DATA_S& obs, const LUMO_NAV_S* nav, const double* azel,
                               const LUMO_PRCOPT_S& opt, const double* dantr, const double* dants, double windup,
                               const SlotDelays& delays);

// Time update of every state block for the epoch's records (group delays of group_delays); the position starts
// only from a single solution that succeeded (single). Whether the motion was carried into the epoch (beside a
// single solution the filter then weighs it against where the epoch's codes place the receiver; without one it asks
// whether the codes fit it). started gets, for each record, the frequencies (bits) whose phase bias started anew.
bool ppp_time_update(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav,
                     const SlotDelays* delays, bool single, unsigned* started);

// Satellites in the earth's shadow (eclipsing blocks only) get a zero position.
void exclude_eclipsed(LUMO_TIME_S time, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, double* rs);

// The phase wind-up (cycles) of a satellite at rs (position and velocity) seen from rr, continued from
// *windup; false when the satellite's attitude cannot be formed.
bool phase_windup(LUMO_TIME_S time, const double* rs, const double* rr, double* windup);

}  // namespace lumo::engine
