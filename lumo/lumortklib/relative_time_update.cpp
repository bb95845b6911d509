// Time update of the relative filter's real-valued states: position (by mode and dynamics), the single-
// differenced ionosphere, the zenith troposphere of rover and base and the GLONASS hardware biases; then the
// phase biases (relative_bias_update.cpp).
#include "relative.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>

namespace lumo::engine {

void update_phase_biases(RelativeEpoch& ep, double tt);

namespace {

constexpr double kVarFixedPosition = 1e-8;
constexpr int kIonoGap = 120;                 // outage epochs after which an ionosphere state restarts
constexpr double kInitIono = 1e-6;
constexpr double kInitZenith = 0.15;          // m
constexpr double kInitGradient = 1e-6;
constexpr double kVarGradient = 1e-6;
constexpr double kGradientNoise = 0.3;        // gradient process noise against the zenith one
constexpr double kInitHardwareBias = 1e-6;
constexpr double kVarHardwareBias = 1.0;
constexpr double kHardwareBiasNoise = 1e-6;
constexpr int kGloFrequencies = 2;

using Index = std::ptrdiff_t;

using rtkcore::square;

void update_position(RelativeEpoch& ep, double tt) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = ep.opt;
  if (opt.mode == LUMO_PMODE_FIXED) {
    for (int i = 0; i < 3; ++i) init_state(rtk, opt.rover_pos[i], kVarFixedPosition, i);
    return;
  }
  // The position starts, and starts again, only from a single solution of this epoch, never from a failed one;
  // motion started at this epoch has no step to be carried over. Motion carried into an epoch without one is still
  // weighed against where the epoch's codes place the rover.
  const bool started = rtkcore::norm(rtk->x, 3) <= 0.0;
  if (started) {
    if (!ep.single) return;
    start_motion(rtk, rtk->sol.pos_vel);
  }
  if (opt.mode == LUMO_PMODE_STATIC) return;
  if (!opt.dynamics) {
    start_motion(rtk, rtk->sol.pos_vel);  // every epoch
  } else if (!started) {
    carry_motion(rtk, tt);
    ep.codes = locate_codes(ep, rtk->x);
    ep.placed = ep.single || opt.mode != LUMO_PMODE_DGPS || codes_fit_prediction(rtk, ep.codes);
    ep.codes_taken = ep.single || !apart_within_gate(rtk, ep.codes);
    heed_codes(rtk, ep.codes);
    report_left_out(rtk, ep.codes, ep.layout.nf);
  }
}

void update_ionosphere(RelativeEpoch& ep, double tt) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = ep.opt;
  const Index nx = rtk->state_count;
  double diff[3];
  for (int k = 0; k < 3; ++k) diff[k] = rtk->x[k] - rtk->base_pos_vel[k];
  const double bl = rtkcore::norm(diff, 3);
  for (int s = 1; s <= LUMO_MAXSAT; ++s) {
    const int j = ep.layout.iono(s);
    const LUMO_SSAT_S& ss = rtk->ssat[s - 1];
    if (rtk->x[j] != 0.0 && ss.outage[0] > kIonoGap && ss.outage[1] > kIonoGap) rtk->x[j] = 0.0;
  }
  for (int i = 0; i < ep.common(); ++i) {
    const int j = ep.layout.iono(ep.sat[i]);
    if (rtk->x[j] == 0.0) {
      init_state(rtk, kInitIono, square(opt.init_std[1] * bl / 1e4), j);
    } else {
      const double el = rtk->ssat[ep.sat[i] - 1].az_el[1];
      rtk->P[j + j * nx] += square(opt.process_noise[1] * bl / 1e4 * std::cos(el)) * std::fabs(tt);
    }
  }
}

void update_troposphere(RelativeEpoch& ep, double tt) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = ep.opt;
  const Index nx = rtk->state_count;
  const bool gradients = opt.trop_option >= LUMO_TROPOPT_ESTG;
  for (int receiver = 0; receiver < 2; ++receiver) {
    const int j = ep.layout.trop(receiver);
    if (rtk->x[j] == 0.0) {
      init_state(rtk, kInitZenith, square(opt.init_std[2]), j);
      if (gradients) {
        for (int k = 1; k <= 2; ++k) init_state(rtk, kInitGradient, kVarGradient, j + k);
      }
    } else {
      rtk->P[j + j * nx] += square(opt.process_noise[2]) * std::fabs(tt);
      if (gradients) {
        for (Index k = j + 1; k <= j + 2; ++k) {
          rtk->P[k + k * nx] += square(opt.process_noise[2] * kGradientNoise) * std::fabs(tt);
        }
      }
    }
  }
}

void update_hardware_biases(RelativeEpoch& ep, double tt) {
  LUMO_RTK_S* rtk = ep.rtk;
  const Index nx = rtk->state_count, na = rtk->real_state_count;
  for (int f = 0; f < kGloFrequencies; ++f) {
    const int j = ep.layout.hardware_bias(f);
    if (rtk->x[j] == 0.0) {
      init_state(rtk, kInitHardwareBias, kVarHardwareBias, j);
    } else if (rtk->fix_count >= ep.opt.min_fix && rtk->sol.ratio > ep.opt.ar_thresholds[0]) {
      init_state(rtk, rtk->xa[j], rtk->Pa[j + j * na], j);
    } else {
      rtk->P[j + j * nx] += square(kHardwareBiasNoise) * std::fabs(tt);
    }
  }
}

}  // namespace

void time_update(RelativeEpoch& ep) {
  const double tt = ep.rtk->epoch_dt;
  const LUMO_PRCOPT_S& opt = ep.opt;
  update_position(ep, tt);
  if (opt.iono_option == LUMO_IONOOPT_EST) update_ionosphere(ep, tt);
  if (opt.trop_option >= LUMO_TROPOPT_EST) update_troposphere(ep, tt);
  if (opt.glo_ar_mode == kGloArHardwareBias && (opt.nav_systems & LUMO_SYS_GLO)) update_hardware_biases(ep, tt);
  if (opt.mode > LUMO_PMODE_DGPS) update_phase_biases(ep, tt);
}

}  // namespace lumo::engine
