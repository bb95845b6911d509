// Where the engine hands over to the parts that build on it: the epoch driver to precise point positioning and
// the solution status output, the solution text input to the decoders of solution lines.
#pragma once

#include "lumo_rtk.h"

namespace lumo::engine {

// State counts of the PPP modes: float states nx and real-valued states na.
struct StateCounts {
  int nx;
  int na;
};
StateCounts ppp_state_counts(const LUMO_PRCOPT_S& opt);

// One PPP epoch over the rover's nu records, after the single solution; single tells whether that succeeded (the
// position starts only from a successful one).
void ppp_filter(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int nu, const LUMO_NAV_S* nav, bool single);

// The solution status of the epoch, to the process-wide status file while one is open (solution_status.cpp).
void write_status(LUMO_RTK_S* rtk);

// A line of solution text other than an NMEA sentence: a status line, a reference-position comment (which sets
// ref_pos) or a position line; the results of decode_sol (solution_text.hpp).
int decode_solution_line(char* line, const LUMO_SOLOPT_S* opt, LUMO_SOL_S* sol, double* ref_pos);

}  // namespace lumo::engine
