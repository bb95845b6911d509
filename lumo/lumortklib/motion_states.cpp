// The motion states of both filters with dynamics: position, velocity and acceleration started from the single
// solution, and carried from epoch to epoch by a constant-acceleration model.
#include "filter_states.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>

namespace lumo::engine {
namespace {

constexpr double kVarVelocity = 10.0 * 10.0;      // (m/s)^2 of a velocity taken from the single solution
constexpr double kVarAcceleration = 10.0 * 10.0;  // (m/s^2)^2
constexpr double kInitAcceleration = 1e-6;        // m/s^2: non-zero, so the state counts as initialised

using Index = std::ptrdiff_t;

using rtkcore::square;

double mean_position_variance(const LUMO_RTK_S* rtk) {
  const Index nx = rtk->state_count;
  return (rtk->P[0] + rtk->P[1 + nx] + rtk->P[2 + 2 * nx]) / 3.0;
}

// x = F x and P = F P F^T, F moving position by velocity and acceleration over dt, and the acceleration's process
// noise, east/north/up converted to ECEF at the position, added; only when every motion state is initialised
// (the transition needs them all), else nothing moves.
void predict(LUMO_RTK_S* rtk, double dt) {
  ActiveStates active;
  active.select(rtk->x, rtk->P, rtk->state_count);
  for (int i = 0; i < kDynamicStates; ++i) {
    if (active.position_of(i) < 0) return;
  }
  const Index nx = rtk->state_count;
  const double half = dt * dt / 2.0;
  auto transition = [&](double* v, Index stride) {  // v[i * stride] for the nine motion states
    for (int i = 0; i < 6; ++i) {
      v[i * stride] += dt * v[(i + 3) * stride] + (i < 3 ? half * v[(i + 6) * stride] : 0.0);
    }
  };
  transition(rtk->x, 1);
  for (int k = 0; k < active.count(); ++k) transition(rtk->P + active.at(k) * nx, 1);  // F P
  for (int k = 0; k < active.count(); ++k) transition(rtk->P + active.at(k), nx);      // (F P) F^T
  const LUMO_PRCOPT_S& opt = rtk->opt;
  double pos[3], q[9] = {}, qe[9];
  rtkcore::ecef2pos(rtk->x, pos);
  q[0] = q[4] = square(opt.process_noise[3]) * std::fabs(dt);
  q[8] = square(opt.process_noise[4]) * std::fabs(dt);
  rtkcore::covecef(pos, q, qe);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rtk->P[6 + i + (6 + j) * nx] += qe[i + j * 3];
  }
}

}  // namespace

void start_motion(LUMO_RTK_S* rtk, double var_position) {
  for (int i = 0; i < 3; ++i) init_state(rtk, rtk->sol.pos_vel[i], var_position, i);
  if (!rtk->opt.dynamics) return;
  for (int i = 3; i < 6; ++i) init_state(rtk, rtk->sol.pos_vel[i], kVarVelocity, i);
  for (int i = 6; i < 9; ++i) init_state(rtk, kInitAcceleration, kVarAcceleration, i);
}

void update_motion(LUMO_RTK_S* rtk, double dt, double var_position, bool single) {
  // Over a long step (a minute without epochs, an epoch dated far from the others) the motion model predicts the
  // position less certainly than a single solution gives it: the prediction is worth nothing, and carried into
  // the measurement update it lets an epoch that belongs elsewhere pull every state. The motion starts again.
  if (mean_position_variance(rtk) <= var_position) {
    predict(rtk, dt);
    if (mean_position_variance(rtk) <= var_position) return;
  }
  if (single) {
    start_motion(rtk, var_position);
  } else {
    for (int i = 0; i < kDynamicStates; ++i) init_state(rtk, 0.0, 0.0, i);  // to start from the next single one
  }
}

}  // namespace lumo::engine
