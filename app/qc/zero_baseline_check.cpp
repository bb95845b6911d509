// The zero-baseline check of one epoch: rover and base at one point, so the
// double differences of the raw pseudorange, Doppler and carrier observations
// hold no geometry. Beside them, the rover's own observations over time: PRQD,
// the third difference of the pseudorange over four epochs, and DLGF, the
// second difference of the carrier difference between two bands over the last
// three.
#include <cmath>

#include "qc_double_differences.h"
#include "qc_engine.h"
#include "qc_time.h"
#include "qc_trace.h"
#include "qc_zero_history.h"

namespace {

constexpr double kNoCarrier = 1e-8;       // an absent carrier
constexpr double kSameEpoch = 1e-9;  // s: the base epoch must be the rover epoch
constexpr int kHistoryEpochs = 4;
constexpr char kBandDigits[kQcFreqSlots] = {'1', '2', '5'};

// The rover tables of the last four epochs, the oldest first.
struct History {
  slot_table tables[kHistoryEpochs];
  gtime times[kHistoryEpochs];
  int count;
};
History g_history;

double third_difference(const double* p) { return ((p[3] - p[2]) - (p[2] - p[1])) - ((p[2] - p[1]) - (p[1] - p[0])); }

// The second difference over copies 1-3 of L[band] - L[0], when both carriers
// are in all three.
bool carrier_second_difference(const sat_slot* copies[kHistoryEpochs], int band, double* d) {
  double g[kHistoryEpochs] = {};
  for (int c = 1; c < kHistoryEpochs; ++c) {
    if (std::fabs(copies[c]->L[0]) < kNoCarrier || std::fabs(copies[c]->L[band]) < kNoCarrier) return false;
    g[c] = copies[c]->L[band] - copies[c]->L[0];
  }
  *d = (g[3] - g[2]) - (g[2] - g[1]);
  return true;
}

// PRQD and DLGF of every slot of the full history; the history takes the table
// first.
void zero_epoch_differences(gtime time, const slot_table& table, qc_result_block* result) {
  int week = 0;
  const double tow = time2gpst(time, &week);
  if (g_history.count < kHistoryEpochs) {
    g_history.tables[g_history.count] = table;
    g_history.times[g_history.count] = time;
    ++g_history.count;
    return;
  }
  for (int c = 0; c + 1 < kHistoryEpochs; ++c) {
    g_history.tables[c] = g_history.tables[c + 1];
    g_history.times[c] = g_history.times[c + 1];
  }
  g_history.tables[kHistoryEpochs - 1] = table;
  g_history.times[kHistoryEpochs - 1] = time;

  for (int slot = 1; slot <= kQcMaxSlot; ++slot) {
    const sat_slot* copies[kHistoryEpochs];
    for (int c = 0; c < kHistoryEpochs; ++c) copies[c] = &g_history.tables[c].entries[slot - 1];
    const int system = qc_dd::system_of_slot(slot);
    const qc_slot_system& sys = kQcSlotSystemTable[system];
    const int prn = slot - sys.slot_base;
    const sat_slot& now = table.entries[slot - 1];
    const double el = now.elevation * qc_dd::kRadToDeg, az = now.azimuth * qc_dd::kRadToDeg;
    qc_sat_result* out = result ? &result->sats[system][prn - 1] : nullptr;
    if (copies[0]->slot && copies[1]->slot && copies[2]->slot && copies[3]->slot) {
      for (int b = 0; b < kQcFreqSlots; ++b) {
        double p[kHistoryEpochs];
        bool all = true;
        for (int c = 0; c < kHistoryEpochs; ++c) {
          p[c] = copies[c]->P[b];
          all = all && p[c] > 0.0;
        }
        if (!all) continue;
        const double q = third_difference(p);
        tool_trace("$%c,PRQD-L%c,%d,%.3f,%.2f,%.2f,%d,%d:%.2f\n", sys.letter, kBandDigits[b], prn, q, el, az,
                   now.SNR[b], week, tow);
        if (out) {
          out->prn = static_cast<uint8_t>(prn);
          out->azimuth = az;
          out->elevation = el;
          out->band[b].SNR = now.SNR[b];
          out->band[b].prqd = q;
        }
      }
    }
    if (!copies[1]->slot || !copies[2]->slot || !copies[3]->slot || std::fabs(copies[1]->L[0]) < kNoCarrier) continue;
    for (int b = 1; b < kQcFreqSlots; ++b) {
      double d = 0.0;
      if (!carrier_second_difference(copies, b, &d)) continue;
      tool_trace("$%c,DLGF-L1L%c,%d,%.3f,%.2f,%.2f,%d,%d:%.2f\n", sys.letter, kBandDigits[b], prn, d, el, az,
                 now.SNR[b], week, tow);
      if (out) {
        out->prn = static_cast<uint8_t>(prn);
        out->band[b].dlgf = d;
      }
    }
  }
}

bool any_zero(const double* position) { return position[0] == 0.0 || position[1] == 0.0 || position[2] == 0.0; }

}  // namespace

void qc_clear_zero_history() { g_history.count = 0; }

extern "C" {

void nolvex_zero_qc(qc_state* state, const obs_record* obs, int rover_count, int base_count, const nav_data*,
                    const sat_states* states, qc_result_block* result) {
  if (!state || !obs || !states || rover_count <= 0) return;
  trace(qc_dd::kTraceLevel, "true pos:%.3f %.3f %.3f\n", state->true_pos[0], state->true_pos[1], state->true_pos[2]);
  slot_table base{}, rover{};
  if (base_count > 0) qc_dd::fill_slot_table(obs + rover_count, base_count, states, rover_count, true, base);
  qc_dd::fill_slot_table(obs, rover_count, states, 0, true, rover);
  qc_dd::slot_geometry(state->true_pos, false, rover);
  qc_dd::slot_geometry(state->opt.base_pos, false, base);
  zero_epoch_differences(obs[0].time, rover, result);
  if (base_count <= 0) return;
  if (std::fabs(timediff(obs[0].time, obs[rover_count].time)) >= kSameEpoch || any_zero(state->true_pos)) return;

  dd_work work{};
  for (int s = 0; s < kQcSlotSystems; ++s) {
    for (int b = 0; b < kQcFreqSlots; ++b) {
      qc_dd::pr_double_differences(rover, base, s, b, false, work);
      qc_dd::doppler_double_differences(rover, base, s, b, work);
      qc_dd::select_carrier_reference(rover, base, s, b, work);
      qc_dd::carrier_double_differences(rover, base, s, b, false, work);
    }
  }
  constexpr int kObservables[] = {qc_dd::kPseudorange, qc_dd::kDoppler, qc_dd::kCarrier};
  qc_dd::write_epoch_lines(work, rover, obs[0].time, kObservables, 3, result);
}

}  // extern "C"
