// Decoding of one line of solution text into a solution.
#pragma once

#include "lumo_rtk.h"

namespace lumo::engine {

// Results of the line decoders.
inline constexpr int kDecodedNothing = 0;
inline constexpr int kDecodedSolution = 1;
inline constexpr int kDecodedTime = 2;  // a time or date only

// One line (NUL-terminated, without CR LF) into sol, whose time is preset to the stream's current time;
// ref_pos is the reference position of baseline lines. NMEA sentences are decoded by decode_nmea; every other
// line goes to decode_solution_line (engine_handover.hpp).
int decode_sol(char* line, const LUMO_SOLOPT_S* opt, LUMO_SOL_S* sol, double* ref_pos);

// GGA, RMC and ZDA sentences; the line is cut into fields in place.
int decode_nmea(char* line, LUMO_SOL_S* sol);

}  // namespace lumo::engine
