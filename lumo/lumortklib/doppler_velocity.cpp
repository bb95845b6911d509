// Receiver velocity and clock drift from the Doppler measurements of the satellites a position fit used.
#include "single_point.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace lumo::engine {
namespace {

constexpr int kParamsVelocity = 4;  // vx, vy, vz, clock drift
constexpr int kVelocityIterations = 10;
constexpr double kVelocityConvergence = 1e-6;  // m/s

// Rows of the Doppler residuals at the velocity estimate x; returns their count.
int doppler_rows(const Epoch& e, const Fit& fit, const double* rr, const double* pos, const double* x, double* v,
                 double* H) {
  const LUMO_PRCOPT_S& opt = *e.opt;
  const double c = rtkcore::kLightSpeed;
  int nv = 0;
  for (int i = 0; i < e.n; ++i) {
    const LUMO_OBS_DATA_S& obs = e.obs[i];
    const double* rs = e.rs + 6 * i;
    const double freq = LUMO_sat2freq(obs.sat, obs.code[0], e.nav);
    if (obs.D[0] == 0.0f || freq == 0.0 || !fit.used[i] || rtkcore::norm(rs + 3, 3) <= 0.0) continue;
    const double az = fit.azel[2 * i], el = fit.azel[2 * i + 1];
    const double local[3] = {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
    double los[3];
    rtkcore::enu2ecef(pos, local, los);
    double relative[3];
    for (int j = 0; j < 3; ++j) relative[j] = rs[3 + j] - x[j];
    // Range rate with the earth-rotation (Sagnac) term.
    const double rate = rtkcore::dot(relative, los, 3) +
                        rtkcore::kEarthRotation / c * (rs[4] * rr[0] + rs[1] * x[0] - rs[3] * rr[1] - rs[0] * x[1]);
    const double sigma = opt.err_factors[4] <= 0.0 ? 1.0 : opt.err_factors[4] * c / freq;
    v[nv] = (-obs.D[0] * c / freq - (rate + x[3] - c * e.dts[2 * i + 1])) / sigma;
    double* row = H + kParamsVelocity * nv;
    for (int j = 0; j < 3; ++j) row[j] = -los[j] / sigma;
    row[3] = 1.0 / sigma;
    ++nv;
  }
  return nv;
}

}  // namespace

void estimate_velocity(const Epoch& e, const Fit& fit, LUMO_SOL_S* sol) {
  const double* rr = sol->pos_vel;
  double pos[3];
  rtkcore::ecef2pos(rr, pos);
  double x[kParamsVelocity] = {};
  double v[LUMO_MAXOBS], H[kParamsVelocity * LUMO_MAXOBS];
  for (int iter = 0; iter < kVelocityIterations; ++iter) {
    const int nv = doppler_rows(e, fit, rr, pos, x, v, H);
    double dx[kParamsVelocity], Q[kParamsVelocity * kParamsVelocity];
    if (nv < kParamsVelocity || LUMO_lsq(H, v, kParamsVelocity, nv, dx, Q) != 0) return;
    for (int j = 0; j < kParamsVelocity; ++j) x[j] += dx[j];
    if (rtkcore::norm(dx, kParamsVelocity) < kVelocityConvergence) {
      const int diagonal[3] = {0, 5, 10};
      const int off_diagonal[3] = {1, 6, 2};  // xy, yz, zx of the 4 x 4 covariance
      for (int j = 0; j < 3; ++j) {
        sol->pos_vel[3 + j] = x[j];
        sol->vel_cov[j] = solution_float(Q[diagonal[j]]);
        sol->vel_cov[3 + j] = solution_float(Q[off_diagonal[j]]);
      }
      return;
    }
  }
}

}  // namespace lumo::engine
