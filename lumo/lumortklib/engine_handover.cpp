// The hand-over point of the solution text input, as it stands while the solution line decoders are not part
// of the library: a solution line other than NMEA decodes to nothing.
#include "engine_handover.hpp"

namespace lumo::engine {

int decode_solution_line(char*, const LUMO_SOLOPT_S*, LUMO_SOL_S*, double*) { return 0; }

}  // namespace lumo::engine
