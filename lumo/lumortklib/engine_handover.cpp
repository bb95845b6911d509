// The hand-over points of the engine, as they stand while the PPP filter, the status output and the solution
// line decoders are not part of the library: a PPP epoch keeps the single solution's status as the driver set
// it, no status is written, and a solution line other than NMEA decodes to nothing.
#include "engine_handover.hpp"

namespace lumo::engine {

StateCounts ppp_state_counts(const LUMO_PRCOPT_S&) { return {0, 0}; }

void ppp_filter(LUMO_RTK_S*, const LUMO_OBS_DATA_S*, int, const LUMO_NAV_S*) {}

void write_status(LUMO_RTK_S*) {}

int decode_solution_line(char*, const LUMO_SOLOPT_S*, LUMO_SOL_S*, double*) { return 0; }

}  // namespace lumo::engine
