// Single-point positioning: iterated weighted least squares over the pseudoranges of one epoch, checked by
// the chi-square and GDOP tests, with fault exclusion of one satellite and the satellite status of the fit.
#include "single_point.hpp"
#include "error_factors.hpp"
#include "signal_biases.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr int kPositionIterations = 10;
constexpr double kPositionConvergence = 1e-4;     // m: norm of the last correction
constexpr double kMinElevation = 5.0 * rtkcore::kPi / 180.0;  // of the error model
constexpr double kConstraintVariance = 0.01;  // m^2 of the row that pins an unused clock offset
constexpr double kRaimLimit = 100.0;      // m: RMS residual an exclusion must not exceed
constexpr int kRaimMinRecords = 6;        // records an epoch needs to try exclusions
constexpr int kRaimMinUsed = 5;           // records an exclusion must still use
constexpr double kGpsL1 = 1575.42e6;
constexpr double kIonoFreeFactor = 3.0;   // code noise of the iono-free combination against one signal

using rtkcore::square;

void message(char* msg, const char* format, ...) __attribute__((format(printf, 2, 3)));
void message(char* msg, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(msg, LUMO_SOLMSG_SIZE, format, args);
  va_end(args);
}

// Code error variance of a record by the options' error factors.
double code_variance(const LUMO_PRCOPT_S& opt, int iono_option, int sys, double el) {
  const double fact = sys == LUMO_SYS_GLO ? kFactorGlonass : sys == LUMO_SYS_SBS ? kFactorSbas : 1.0;
  double var = square(opt.err_factors[0]) *
               (square(opt.err_factors[1]) + square(opt.err_factors[2]) / std::sin(std::max(el, kMinElevation)));
  if (iono_option == LUMO_IONOOPT_IFLC) var *= square(kIonoFreeFactor);
  return square(fact) * var;
}

// The rows of one iteration (residual v, transposed design H kParams x rows, variance) for the records of
// `order`, the first LUMO_MAXOBS of them; returns the row count and the satellites used through ns.
int residuals(int iter, const double* x, const Epoch& e, const int* order, int count, double* v, double* H,
              double* var, Fit& fit, int* ns) {
  const LUMO_PRCOPT_S& opt = *e.opt;
  double pos[3];
  rtkcore::ecef2pos(x, pos);
  bool clock_present[kClockColumns] = {};
  int nv = 0;
  *ns = 0;
  const int considered = std::min(count, LUMO_MAXOBS);
  for (int k = 0; k < considered; ++k) {
    const int i = order[k];
    const LUMO_OBS_DATA_S& obs = e.obs[i];
    fit.used[i] = false;
    fit.azel[2 * i] = fit.azel[2 * i + 1] = fit.residual[i] = 0.0;
    const int sys = LUMO_satsys(obs.sat, nullptr);
    if (sys <= 0) continue;
    if (k + 1 < considered && obs.sat == e.obs[order[k + 1]].sat) {  // duplicated: neither is trusted
      ++k;
      const int j = order[k];
      fit.used[j] = false;
      fit.azel[2 * j] = fit.azel[2 * j + 1] = fit.residual[j] = 0.0;
      continue;
    }
    if (LUMO_satexclude(obs.sat, e.var[i], e.svh[i], &opt)) continue;
    double los[3];
    const double range = rtkcore::geodist(e.rs + 6 * i, x, los);
    if (range <= 0.0) continue;
    double* azel = fit.azel + 2 * i;
    rtkcore::satazel(pos, los, azel);
    double dion = 0.0, vion = 0.0, dtrp = 0.0, vtrp = 0.0;
    if (iter > 0) {
      if (azel[1] < opt.elev_mask) continue;
      if (LUMO_testsnr(0, 0, azel[1], obs.SNR[0] * kSnrUnit, &opt.snr_mask)) continue;
      if (e.iono_option == LUMO_IONOOPT_IFLC && LUMO_testsnr(0, 1, azel[1], obs.SNR[1] * kSnrUnit, &opt.snr_mask)) {
        continue;
      }
      if (!LUMO_ionocorr(obs.time, e.nav, obs.sat, pos, azel, e.iono_option, &dion, &vion)) continue;
      const double freq = LUMO_sat2freq(obs.sat, obs.code[0], e.nav);
      if (freq == 0.0) continue;
      const double scale = square(kGpsL1 / freq);
      dion *= scale;
      vion *= scale;
      LUMO_tropcorr(obs.time, e.nav, pos, azel, e.trop_option, &dtrp, &vtrp);
    }
    if (e.pr[i] == 0.0) continue;

    const int column = clock_term(sys);
    double* row = H + kParams * nv;
    std::fill(row, row + kParams, 0.0);
    for (int j = 0; j < 3; ++j) row[j] = -los[j];
    row[3] = 1.0;
    v[nv] = e.pr[i] - (range + x[3] - rtkcore::kLightSpeed * e.dts[2 * i] + dion + dtrp);
    if (column > 0) {
      v[nv] -= x[3 + column];
      row[3 + column] = 1.0;
    }
    clock_present[column] = true;
    fit.used[i] = true;
    fit.residual[i] = v[nv];
    ++*ns;
    var[nv] = code_variance(opt, e.iono_option, sys, azel[1]) + e.var[i] + e.pr_var[i] + vion + vtrp;
    ++nv;
  }
  // A clock term without satellites is held at 0, so the normal equations stay regular.
  for (int column = 0; column < kClockColumns; ++column) {
    if (clock_present[column]) continue;
    double* row = H + kParams * nv;
    std::fill(row, row + kParams, 0.0);
    row[3 + column] = 1.0;
    v[nv] = 0.0;
    var[nv++] = kConstraintVariance;
  }
  return nv;
}

// Chi-square test of the weighted residuals and the GDOP of the satellites used.
bool validate(const Epoch& e, const int* order, int count, const double* v, int nv, const Fit& fit, char* msg) {
  const double vv = rtkcore::dot(v, v, nv);
  if (nv > kParams && vv > LUMO_chisqr[nv - kParams - 1]) {
    message(msg, "chi-square error nv=%d vv=%.1f cs=%.1f", nv, vv, LUMO_chisqr[nv - kParams - 1]);
    return false;
  }
  double azels[2 * LUMO_MAXOBS];
  int ns = 0;
  for (int k = 0; k < std::min(count, LUMO_MAXOBS); ++k) {
    const int i = order[k];
    if (!fit.used[i]) continue;
    azels[2 * ns] = fit.azel[2 * i];
    azels[2 * ns + 1] = fit.azel[2 * i + 1];
    ++ns;
  }
  double dop[4];
  LUMO_dops(ns, azels, e.opt->elev_mask, dop);
  if (dop[0] <= 0.0 || dop[0] > e.opt->max_gdop) {
    message(msg, "gdop error nv=%d gdop=%.1f", nv, dop[0]);
    return false;
  }
  return true;
}

// The solution of converged parameters x with their covariance Q.
void write_solution(const Epoch& e, const int* order, const double* x, const double* Q, int ns, LUMO_SOL_S* sol) {
  const double c = rtkcore::kLightSpeed;
  sol->type = 0;
  sol->time = LUMO_timeadd(e.obs[order[0]].time, -x[3] / c);
  for (int k = 0; k < kClockColumns; ++k) sol->clock_bias[k] = x[3 + k] / c;
  for (int j = 0; j < 3; ++j) {
    sol->pos_vel[j] = x[j];
    sol->pos_vel[3 + j] = 0.0;
  }
  const int diagonal[3] = {0, 1 + kParams, 2 + 2 * kParams};
  const int off_diagonal[3] = {kParams, 1 + 2 * kParams, 2};  // xy, yz, zx
  for (int j = 0; j < 3; ++j) {
    sol->pos_cov[j] = solution_float(Q[diagonal[j]]);
    sol->pos_cov[3 + j] = solution_float(Q[off_diagonal[j]]);
  }
  sol->sat_count = static_cast<uint8_t>(ns);
  sol->age = sol->ratio = 0.0f;
}

}  // namespace

bool estimate_position(const Epoch& e, const int* order, int count, LUMO_SOL_S* sol, Fit& fit, char* msg) {
  double x[kParams] = {sol->pos_vel[0], sol->pos_vel[1], sol->pos_vel[2]};
  double v[kMaxRows], H[kParams * kMaxRows], var[kMaxRows];
  for (int k = 0; k < count; ++k) {
    fit.used[order[k]] = false;
    fit.azel[2 * order[k]] = fit.azel[2 * order[k] + 1] = fit.residual[order[k]] = 0.0;
  }
  for (int iter = 0; iter < kPositionIterations; ++iter) {
    int ns = 0;
    const int nv = residuals(iter, x, e, order, count, v, H, var, fit, &ns);
    if (nv < kParams) {
      message(msg, "lack of valid sats ns=%d", nv);
      return false;
    }
    for (int j = 0; j < nv; ++j) {
      const double sigma = std::sqrt(var[j]);
      v[j] /= sigma;
      for (int p = 0; p < kParams; ++p) H[p + kParams * j] /= sigma;
    }
    double dx[kParams], Q[kParams * kParams];
    if (const int info = LUMO_lsq(H, v, kParams, nv, dx, Q)) {
      message(msg, "LUMO_lsq error info=%d", info);
      return false;
    }
    for (int p = 0; p < kParams; ++p) x[p] += dx[p];
    // An estimate that is no longer a number never converges; the fit keeps the directions and residuals of the
    // last one that was.
    if (!std::all_of(x, x + kParams, [](double v) { return std::isfinite(v); })) break;
    if (rtkcore::norm(dx, kParams) < kPositionConvergence) {
      write_solution(e, order, x, Q, ns, sol);
      const bool valid = validate(e, order, count, v, nv, fit, msg);
      if (valid) sol->status = e.opt->eph_option == LUMO_EPHOPT_SBAS ? LUMO_SOLQ_SBAS : LUMO_SOLQ_SINGLE;
      return valid;
    }
  }
  message(msg, "iteration divergent i=%d", kPositionIterations);
  return false;
}

bool exclude_fault(const Epoch& e, LUMO_SOL_S* sol, Fit& fit, char* msg) {
  int order[LUMO_MAXOBS];
  char attempt_msg[LUMO_SOLMSG_SIZE] = "";
  double best_rms = kRaimLimit;
  int excluded = -1;
  Fit trial;
  for (int i = 0; i < e.n; ++i) {
    int count = 0;
    for (int j = 0; j < e.n; ++j) {
      if (j != i) order[count++] = j;
    }
    LUMO_SOL_S trial_sol{};
    if (!estimate_position(e, order, count, &trial_sol, trial, attempt_msg)) continue;
    int used = 0;
    double sum = 0.0;
    for (int k = 0; k < count; ++k) {
      if (!trial.used[order[k]]) continue;
      sum += square(trial.residual[order[k]]);
      ++used;
    }
    if (used < kRaimMinUsed) continue;
    const double rms = std::sqrt(sum / used);
    if (rms > best_rms) continue;
    for (int k = 0; k < count; ++k) {
      const int j = order[k];
      fit.azel[2 * j] = trial.azel[2 * j];
      fit.azel[2 * j + 1] = trial.azel[2 * j + 1];
      fit.used[j] = trial.used[j];
      fit.residual[j] = trial.residual[j];
    }
    fit.used[i] = false;
    *sol = trial_sol;
    std::memcpy(msg, attempt_msg, LUMO_SOLMSG_SIZE);
    best_rms = rms;
    excluded = i;
  }
  return excluded >= 0;
}

int clock_term(int sys) {
  switch (sys) {
    case LUMO_SYS_GLO: return 1;
    case LUMO_SYS_GAL: return 2;
    case LUMO_SYS_BDS: return 3;
    case LUMO_SYS_IRN: return 4;
    default: return 0;
  }
}

}  // namespace lumo::engine

namespace {

using lumo::engine::Epoch;
using lumo::engine::Fit;

// Azimuth, elevation, use, residual and signal strength of the fit in the satellite status array.
void fill_satellite_status(const Epoch& e, const Fit& fit, LUMO_SSAT_S* ssat) {
  for (int s = 0; s < LUMO_MAXSAT; ++s) {
    ssat[s].valid = 0;
    ssat[s].az_el[0] = ssat[s].az_el[1] = 0.0;
    ssat[s].res_code[0] = ssat[s].res_phase[0] = 0.0;
    ssat[s].snr[0] = 0;
  }
  for (int i = 0; i < e.n; ++i) {
    const int sat = e.obs[i].sat;
    if (sat < 1 || sat > LUMO_MAXSAT) continue;
    LUMO_SSAT_S& s = ssat[sat - 1];
    s.az_el[0] = lumo::engine::finite_or_zero(fit.azel[2 * i]);
    s.az_el[1] = lumo::engine::finite_or_zero(fit.azel[2 * i + 1]);
    s.snr[0] = e.obs[i].SNR[0];
    if (!fit.used[i]) continue;
    s.valid = 1;
    s.res_code[0] = lumo::engine::finite_or_zero(fit.residual[i]);
  }
}

// Names, after what msg holds, the signals of the records used whose group delay their ephemeris lacks (when
// the estimate succeeded) and those of the systems used whose codes were left out.
void note_delays(const Epoch& e, const Fit& fit, bool solved, char* msg) {
  lumo::engine::MissingDelays missing, left_out(lumo::engine::kLeftOutNote);
  for (int i = 0; i < e.n; ++i) {
    const bool system_used = (LUMO_satsys(e.obs[i].sat, nullptr) & e.opt->nav_systems) != 0;
    for (int slot = 0; slot < LUMO_NFREQ; ++slot) {
      const unsigned bit = 1u << slot;
      if (solved && fit.used[i] && (e.delay_notes[i].missing & bit)) missing.add(e.obs[i].sat, e.obs[i].code[slot]);
      if (system_used && (e.delay_notes[i].left_out & bit)) left_out.add(e.obs[i].sat, e.obs[i].code[slot]);
    }
  }
  missing.append_to(msg, LUMO_SOLMSG_SIZE);
  left_out.append_to(msg, LUMO_SOLMSG_SIZE);
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_pntpos(const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, const LUMO_PRCOPT_S* opt,
                            LUMO_SOL_S* sol, double* azel, LUMO_SSAT_S* ssat, char* msg) {
  if (!sol) return 0;
  sol->status = LUMO_SOLQ_NONE;
  char scratch[LUMO_SOLMSG_SIZE];
  if (!msg) msg = scratch;
  if (n <= 0 || !obs || !nav || !opt) {
    lumo::engine::message(msg, "%s", "no observation data");
    return 0;
  }
  sol->time = obs[0].time;
  msg[0] = '\0';

  Epoch e;
  e.obs = obs;
  e.n = std::min(n, LUMO_MAXOBS);
  e.nav = nav;
  e.opt = opt;
  const bool single = opt->mode == LUMO_PMODE_SINGLE;
  e.iono_option = single ? opt->iono_option : LUMO_IONOOPT_BRDC;
  e.trop_option = single ? opt->trop_option : LUMO_TROPOPT_SAAS;
  // One ephemeris per satellite gives its orbit, clock and group delays.
  lumo::engine::EphemerisChoice choice;
  lumo::engine::choose_ephemerides(sol->time, obs, e.n, *nav, choice);
  lumo::engine::satellite_states(obs, e.n, *nav, opt->eph_option, choice, e.rs, e.dts, e.var, e.svh);
  for (int i = 0; i < e.n; ++i) {
    e.pr[i] = lumo::engine::corrected_pseudorange(obs[i], *nav, choice, e.iono_option, &e.pr_var[i],
                                                  &e.delay_notes[i]);
  }

  int order[LUMO_MAXOBS];
  for (int i = 0; i < e.n; ++i) order[i] = i;
  Fit fit;
  bool ok = lumo::engine::estimate_position(e, order, e.n, sol, fit, msg);
  if (!ok && e.n >= lumo::engine::kRaimMinRecords && opt->pos_options[LUMO_POSOPT_RAIM]) {
    ok = lumo::engine::exclude_fault(e, sol, fit, msg);
  }
  if (ok) lumo::engine::estimate_velocity(e, fit, sol);
  note_delays(e, fit, ok, msg);
  if (azel) {
    for (int i = 0; i < n; ++i) {
      azel[2 * i] = i < e.n ? fit.azel[2 * i] : 0.0;
      azel[2 * i + 1] = i < e.n ? fit.azel[2 * i + 1] : 0.0;
    }
  }
  if (ssat) fill_satellite_status(e, fit, ssat);
  return ok ? 1 : 0;
}

}  // extern "C"
