// The single-point solution's internals: the epoch's satellite data, the code corrections, the position
// estimate with its validation and fault exclusion, and the Doppler velocity.
#pragma once

#include "ephemeris_choice.hpp"

namespace lumo::engine {

inline constexpr int kParams = 8;        // ECEF x, y, z, receiver clock, GLONASS, Galileo, BeiDou, NavIC offsets
inline constexpr int kClockColumns = 5;  // clock and the four offsets
inline constexpr int kMaxRows = LUMO_MAXOBS + kClockColumns;

// Clock term of a system: 0 the receiver clock (GPS and every system without a term of its own), 1 GLONASS,
// 2 Galileo, 3 BeiDou, 4 NavIC. The solution's clock_bias entries and the PPP clock states follow it.
int clock_term(int sys);

// Bit s of a record's slots whose group delay the ephemeris lacks (the code counts it as 0) or gives only in
// part (the code is left out).
struct DelayNotes {
  unsigned missing = 0, left_out = 0;
};

// The pseudorange of slot 0 (under LUMO_IONOOPT_IFLC the iono-free combination with its partner slot)
// corrected by the satellite's code biases and the group delays of the ephemeris chosen for it, and the
// variance of those corrections; 0 when the record has no usable pseudorange, also when a code it needs is left
// out. notes gets the slots it needs whose delays lack or are left out.
double corrected_pseudorange(const LUMO_OBS_DATA_S& obs, const LUMO_NAV_S& nav, const EphemerisChoice& choice,
                             int iono_option, double* var, DelayNotes* notes);

// The records of one epoch with what stays the same through the iterations: satellite positions, velocities,
// clocks, drifts, ephemeris variances and health, and the corrected pseudoranges.
struct Epoch {
  const LUMO_OBS_DATA_S* obs;
  int n;                       // records considered, at most LUMO_MAXOBS
  const LUMO_NAV_S* nav;
  const LUMO_PRCOPT_S* opt;
  int iono_option, trop_option;  // the working options: broadcast models outside the single mode
  double rs[6 * LUMO_MAXOBS], dts[2 * LUMO_MAXOBS], var[LUMO_MAXOBS];
  int svh[LUMO_MAXOBS];
  double pr[LUMO_MAXOBS], pr_var[LUMO_MAXOBS];
  DelayNotes delay_notes[LUMO_MAXOBS];
};

// What an estimate leaves per record (by its index in the epoch).
struct Fit {
  double azel[2 * LUMO_MAXOBS];
  bool used[LUMO_MAXOBS];
  double residual[LUMO_MAXOBS];  // unweighted pseudorange residual, m
};

// Estimates the position from the records order[0 .. count - 1] (indices into the epoch), starting from
// sol's position: fills sol (status set only when it validates) and the fit of those records. false with
// the reason in msg (LUMO_SOLMSG_SIZE bytes), which a success leaves as it was.
bool estimate_position(const Epoch& epoch, const int* order, int count, LUMO_SOL_S* sol, Fit& fit, char* msg);

// Leaves out, one at a time, each record of an epoch whose estimate failed and keeps the exclusion with the
// smallest residuals (below 100 m). true with sol, fit and msg from it; false leaves them untouched.
bool exclude_fault(const Epoch& epoch, LUMO_SOL_S* sol, Fit& fit, char* msg);

// Velocity and clock drift from the Doppler of the records used by the fit, into sol when it converges.
void estimate_velocity(const Epoch& epoch, const Fit& fit, LUMO_SOL_S* sol);

}  // namespace lumo::engine
