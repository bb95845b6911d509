// The rover-against-reference check of one epoch: double differences of
// pseudorange and carrier between the rover and a base station of known
// position, with the geometry and troposphere of both known positions taken
// off; what is left goes to the result lines and the result block.
#include <cmath>

#include "qc_double_differences.h"
#include "qc_engine.h"
#include "qc_geometry.h"
#include "qc_time.h"
#include "qc_trace.h"

namespace {

constexpr double kAbsent = 1e-8;            // a coordinate below this is missing
constexpr double kLargestTimeGap = 30.0;  // s between the rover and the base epoch

bool known(const double* position) {
  return std::fabs(position[0]) >= kAbsent && std::fabs(position[1]) >= kAbsent && std::fabs(position[2]) >= kAbsent;
}

}  // namespace

extern "C" {

void nolvex_qc(qc_state* state, const obs_record* obs, int rover_count, int base_count, const nav_data*,
               const sat_states* states, qc_result_block* result) {
  if (!state || !obs || !states) return;
  if (!known(state->opt.base_pos) || !known(state->true_pos) || rover_count <= 0 || base_count <= 0) return;
  // A base epoch far from the rover's on either side is another epoch.
  if (std::fabs(timediff(obs[0].time, obs[rover_count].time)) > kLargestTimeGap) return;
  trace(qc_dd::kTraceLevel, "true pos:%.3f %.3f %.3f\n", state->true_pos[0], state->true_pos[1], state->true_pos[2]);

  slot_table base{}, rover{};
  qc_dd::fill_slot_table(obs + rover_count, base_count, states, rover_count, false, base);
  qc_dd::fill_slot_table(obs, rover_count, states, 0, false, rover);
  qc_dd::slot_geometry(state->true_pos, true, rover);
  qc_dd::slot_geometry(state->opt.base_pos, true, base);

  dd_work work{};
  for (int s = 0; s < kQcSlotSystems; ++s) {
    for (int b = 0; b < kQcFreqSlots; ++b) {
      qc_dd::pr_double_differences(rover, base, s, b, true, work);
      qc_dd::select_carrier_reference(rover, base, s, b, work);
      qc_dd::carrier_double_differences(rover, base, s, b, true, work);
    }
  }
  constexpr int kObservables[] = {qc_dd::kPseudorange, qc_dd::kCarrier};
  qc_dd::write_epoch_lines(work, rover, obs[0].time, kObservables, 2, result);
}

}  // extern "C"
