// Time update of the relative filter's real-valued states: position (by mode and dynamics), the single-
// differenced ionosphere, the zenith troposphere of rover and base and the GLONASS hardware biases; then the
// phase biases (relative_bias_update.cpp).
#include "relative.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace lumo::engine {

void update_phase_biases(RelativeEpoch& ep, double tt);

namespace {

constexpr double kVarPosition = 30.0 * 30.0;  // m^2 of a position taken from the single solution
constexpr double kVarVelocity = 10.0 * 10.0;
constexpr double kVarAcceleration = 10.0 * 10.0;
constexpr double kInitAcceleration = 1e-6;    // m/s^2: non-zero, so the state counts as initialised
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

// Position, velocity and acceleration from the single solution, as at the first epoch.
void init_motion(LUMO_RTK_S* rtk) {
  for (int i = 0; i < 3; ++i) init_state(rtk, rtk->sol.pos_vel[i], kVarPosition, i);
  if (!rtk->opt.dynamics) return;
  for (int i = 0; i < 3; ++i) init_state(rtk, rtk->sol.pos_vel[3 + i], kVarVelocity, 3 + i);
  for (int i = 0; i < 3; ++i) init_state(rtk, kInitAcceleration, kVarAcceleration, 6 + i);
}

// x = F x and P = F P F^T over the active states, F moving the first nine of them (position, velocity,
// acceleration) on by tt; every other active state is carried unchanged.
void propagate_motion(LUMO_RTK_S* rtk, double tt) {
  const int nx = rtk->state_count;
  double* x = rtk->x;
  double* P = rtk->P;
  std::vector<int> active;
  for (int i = 0; i < nx; ++i) {
    if (x[i] != 0.0 && P[i + static_cast<Index>(i) * nx] > 0.0) active.push_back(i);
  }
  if (static_cast<int>(active.size()) < kDynamicStates) return;
  // F is the identity but F[i][i + 3] = tt (i < 6) and F[i][i + 6] = tt^2 / 2 (i < 3), over active positions.
  const double half = tt * tt / 2.0;
  auto apply = [&](auto&& get, auto&& set) {  // rows 0-8 of F times a vector given by get(k)
    double out[kDynamicStates];
    for (int i = 0; i < kDynamicStates; ++i) {
      out[i] = get(i);
      if (i < 6) out[i] += tt * get(i + 3);
      if (i < 3) out[i] += half * get(i + 6);
    }
    for (int i = 0; i < kDynamicStates; ++i) set(i, out[i]);
  };
  apply([&](int k) { return x[active[k]]; }, [&](int k, double value) { x[active[k]] = value; });
  const Index n = static_cast<Index>(active.size());
  for (Index c = 0; c < n; ++c) {  // P F^T... first F P: every column's first nine rows
    double* column = P + static_cast<Index>(active[c]) * nx;
    apply([&](int k) { return column[active[k]]; }, [&](int k, double value) { column[active[k]] = value; });
  }
  for (Index r = 0; r < n; ++r) {  // then (F P) F^T: every row's first nine columns
    const Index row = active[r];
    apply([&](int k) { return P[row + static_cast<Index>(active[k]) * nx]; },
          [&](int k, double value) { P[row + static_cast<Index>(active[k]) * nx] = value; });
  }
}

void update_position(RelativeEpoch& ep, double tt) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = ep.opt;
  if (opt.mode == LUMO_PMODE_FIXED) {
    for (int i = 0; i < 3; ++i) init_state(rtk, opt.rover_pos[i], kVarFixedPosition, i);
    return;
  }
  // The position starts, and starts again, only from a single solution of this epoch, never from a failed one.
  if (rtkcore::norm(rtk->x, 3) <= 0.0) {
    if (!ep.single) return;
    init_motion(rtk);
  }
  if (opt.mode == LUMO_PMODE_STATIC) return;
  if (!opt.dynamics) {
    for (int i = 0; i < 3; ++i) init_state(rtk, rtk->sol.pos_vel[i], kVarPosition, i);
    return;
  }
  const Index nx = rtk->state_count;
  const double* P = rtk->P;
  const double var = (P[0] + P[1 + nx] + P[2 + 2 * nx]) / 3.0;
  if (var > kVarPosition && ep.single) {
    init_motion(rtk);
    return;
  }
  propagate_motion(rtk, tt);
  // Process noise of the acceleration, east/north/up converted to ECEF at the position.
  double pos[3];
  rtkcore::ecef2pos(rtk->x, pos);
  const double q[9] = {square(opt.process_noise[3]) * std::fabs(tt), 0.0, 0.0,
                       0.0, square(opt.process_noise[3]) * std::fabs(tt), 0.0,
                       0.0, 0.0, square(opt.process_noise[4]) * std::fabs(tt)};
  double qv[9];
  rtkcore::covecef(pos, q, qv);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rtk->P[(6 + i) + (6 + j) * nx] += qv[i + j * 3];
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
