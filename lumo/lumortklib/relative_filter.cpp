// One epoch of the relative modes (DGPS, kinematic, static, moving base, fixed): base residuals, common
// satellites, time update, the iterated measurement update on double differences, validation, ambiguity fixing
// and hold, the solution and the satellite bookkeeping.
#include "clock_agreement.hpp"
#include "engine_messages.hpp"
#include "relative.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace lumo::engine {
namespace {

constexpr double kValidationFactor = 4.0;  // residuals beyond this many standard deviations are reported
constexpr int kBaselineIterations = 2;     // further updates while the moving-base constraint holds
constexpr int kFixAndHold = 3;             // ar_mode

using Index = std::ptrdiff_t;

// The base's pseudoranges, each with the receiver clock offsets with which it fits its satellite's range at the
// base's given position; records without a satellite position are not judged (they take no part anyway). base
// holds the nr base records, whose satellite data are those of sats from entry first on.
std::vector<JudgedRange> base_ranges(const LUMO_RTK_S* rtk, const Satellites& sats, int first,
                                     const LUMO_OBS_DATA_S* base, int nr) {
  std::vector<JudgedRange> ranges;
  ranges.reserve(static_cast<size_t>(nr) * LUMO_NSLOT);
  for (int i = 0; i < nr; ++i) {
    const double* rs = sats.rs.data() + static_cast<Index>(first + i) * 6;
    if (rtkcore::norm(rs, 3) <= 0.0) continue;
    double e[3];
    const double range = rtkcore::geodist(rs, rtk->base_pos_vel, e);
    const double clock = sats.dts[static_cast<size_t>(first + i) * 2];
    for (int f = 0; f < LUMO_NSLOT; ++f) {
      if (base[i].P[f] != 0.0) ranges.push_back({i, f, offsets_at(base[i].P[f], range, clock)});
    }
  }
  return ranges;
}

// The base's pseudoranges that do not fit its given position beside the others count as not observed: one that
// passes for a measurement elsewhere would still shift every phase bias the filter starts from code. When most of
// them do not fit, the position is at fault, not they: named, the epoch has no relative solution. false then.
bool keep_fitting_base_ranges(RelativeEpoch& ep, LUMO_OBS_DATA_S* base) {
  LUMO_RTK_S* rtk = ep.rtk;
  if (rtkcore::norm(rtk->base_pos_vel, 3) <= 0.0) return true;  // named by the base residuals
  const double height = height_above_the_earth(rtk->base_pos_vel);
  if (!(std::fabs(height) <= kFarthestFromTheEarth)) {
    error_message(rtk, "base station position off the earth (height=%.0f km)\n", height / 1e3);
    return false;
  }
  const std::vector<JudgedRange> ranges = base_ranges(rtk, ep.sats, ep.nu, base, ep.nr);
  const ClockAgreement agreed = agree(ranges, base);
  if (agreed.most_disagree()) {
    error_message(rtk, "base station position far off its pseudoranges (%d of %d satellites fit it)\n",
                  agreed.agreeing, agreed.satellites);
    return false;
  }
  // A pseudorange also dates its signal's transmission: the satellites of records that lost one are placed again.
  ep.sats.compute_again(ep.obs[0].time, ep.obs, ep.nu, drop_disagreeing(ranges, agreed, base), ep.nav,
                        ep.opt.eph_option);
  return true;
}

// Satellites observed by both receivers (records sorted by satellite), seen from the base above the mask.
void select_common(RelativeEpoch& ep) {
  bool seen[LUMO_MAXSAT] = {};
  const double* azel = ep.res.azel.data();
  for (int i = 0, j = ep.nu; i < ep.nu && j < ep.nu + ep.nr; ++i, ++j) {
    const int su = ep.obs[i].sat, sr = ep.obs[j].sat;
    if (su < sr) {
      --j;
    } else if (su > sr) {
      --i;
    } else if (su >= 1 && su <= LUMO_MAXSAT && !seen[su - 1] && azel[1 + j * 2] >= ep.opt.elev_mask) {
      seen[su - 1] = true;
      ep.sat.push_back(su);
      ep.iu.push_back(i);
      ep.ir.push_back(j);
    }
  }
}

// The working state of the measurement update: xp, a copy of x, and Pc, the covariance of the states the update
// changes (value non-zero, variance positive). The update reads and writes nothing else of P, so only that block
// is copied out of P for each iteration and only that block goes back into P.
struct Update {
  std::vector<double> xp, xc, Pc, H;
  ActiveStates active;
  bool updated = false;  // Pc holds the working covariance of `active`

  // The working covariance's variances of the position states.
  void position_variances(const LUMO_RTK_S* rtk, double* var) const {
    const Index nx = rtk->state_count, k = active.count();
    for (int i = 0; i < 3; ++i) {
      const int at = updated ? active.position_of(i) : -1;
      var[i] = !updated ? 0.0 : at >= 0 ? Pc[at + at * k] : rtk->P[i + i * nx];
    }
  }
};

// The measurement updates the options ask for, each from P and the rover's residuals at the latest xp; false
// with its message after a failure.
bool measurement_update(RelativeEpoch& ep, Update& u, DoubleDifferences& dd) {
  LUMO_RTK_S* rtk = ep.rtk;
  const int nx = rtk->state_count;
  int iterations = ep.opt.filter_iterations;
  if (ep.opt.mode == LUMO_PMODE_MOVEB && ep.opt.baseline[0] > 0.0) iterations += kBaselineIterations;
  for (int iter = 0; iter < iterations; ++iter) {
    if (!zero_differences(ep, 0, ep.obs, ep.nu, ep.sats, u.xp.data(), ep.res, 0)) {
      error_message(rtk, "rover initial position error\n");
      return false;
    }
    double position_var[3];
    u.position_variances(rtk, position_var);
    u.active.select(u.xp.data(), rtk->P, nx);
    Design design{u.active, u.H};
    double_differences(ep, u.xp.data(), position_var, &design, dd);
    if (dd.count() < 1) {
      error_message(rtk, "no double-differenced residual\n");
      return false;
    }
    const int k = u.active.count();
    u.xc.resize(static_cast<size_t>(k));
    u.Pc.resize(static_cast<size_t>(k) * k);
    u.active.gather(u.xp.data(), rtk->P, nx, u.xc.data(), u.Pc.data());
    if (k > 0) {
      const int info = kalman_update(u.xc.data(), u.Pc.data(), u.H.data(), dd.v.data(), dd.R.data(), k, dd.count());
      if (info) {
        error_message(rtk, "LUMO_filter error (info=%d)\n", info);
        return false;
      }
    }
    for (int a = 0; a < k; ++a) u.xp[u.active.at(a)] = u.xc[a];
    u.updated = true;
  }
  return true;
}

// Position, velocity and their covariances of the float (x, P) or fixed (xa, Pa) states.
void write_solution(LUMO_RTK_S* rtk, bool fixed) {
  const double* x = fixed ? rtk->xa : rtk->x;
  const double* P = fixed ? rtk->Pa : rtk->P;
  const Index n = fixed ? rtk->real_state_count : rtk->state_count;
  LUMO_SOL_S& sol = rtk->sol;
  auto element = [&](Index i, Index j) { return solution_float(P[i + j * n]); };
  for (int i = 0; i < 3; ++i) {
    sol.pos_vel[i] = x[i];
    sol.pos_cov[i] = element(i, i);
  }
  sol.pos_cov[3] = element(1, 0);
  sol.pos_cov[4] = element(1, 2);
  sol.pos_cov[5] = element(2, 0);
  if (rtk->opt.dynamics) {
    for (int i = 0; i < 3; ++i) {
      sol.pos_vel[3 + i] = x[3 + i];
      sol.vel_cov[i] = element(3 + i, 3 + i);
    }
    sol.vel_cov[3] = element(4, 3);
    sol.vel_cov[4] = element(5, 4);
    sol.vel_cov[5] = element(5, 3);
  }
  if (!fixed) rtk->fix_count = 0;
}

// Last phases of every record, rover signal strengths of the common satellites, fix flags and slip counts.
void keep_books(RelativeEpoch& ep, int status) {
  LUMO_RTK_S* rtk = ep.rtk;
  const int nf = ep.layout.nf;
  for (int i = 0; i < ep.nu + ep.nr; ++i) {
    const LUMO_OBS_DATA_S& o = ep.obs[i];
    if (o.sat < 1 || o.sat > LUMO_MAXSAT) continue;
    const int receiver = i < ep.nu ? 0 : 1;
    for (int f = 0; f < nf; ++f) {
      if (o.L[f] == 0.0) continue;
      rtk->ssat[o.sat - 1].phase_time[receiver][f] = o.time;
      rtk->ssat[o.sat - 1].phase[receiver][f] = o.L[f];
    }
  }
  for (int i = 0; i < ep.common(); ++i) {
    for (int f = 0; f < nf; ++f) rtk->ssat[ep.sat[i] - 1].snr[f] = ep.obs[ep.iu[i]].SNR[f];
  }
  for (LUMO_SSAT_S& s : rtk->ssat) {
    for (int f = 0; f < nf; ++f) {
      if (s.fix[f] == 2 && status != LUMO_SOLQ_FIX) s.fix[f] = 1;
      if (s.slip[f] & 1) ++s.slip_count[f];
    }
  }
}

}  // namespace

RelativeEpoch::RelativeEpoch(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int nu, int nr, const LUMO_NAV_S* nav,
                             bool single)
    : rtk(rtk), opt(rtk->opt), layout(relative_layout(rtk->opt)), nav(nav), obs(obs), nu(nu), nr(nr), single(single) {
  res.resize(nu + nr, layout.nf);
}

int relative_filter(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* given, int nu, int nr, const LUMO_NAV_S* nav,
                    bool single) {
  std::vector<LUMO_OBS_DATA_S> records(given, given + nu + nr);  // the base's checked against its position
  const LUMO_OBS_DATA_S* obs = records.data();
  RelativeEpoch ep(rtk, obs, nu, nr, nav, single);
  const LUMO_PRCOPT_S& opt = ep.opt;
  const int nx = rtk->state_count, nf = ep.layout.nf;
  ep.dt = LUMO_timediff(obs[0].time, obs[nu].time);
  for (int s = 0; s < LUMO_MAXSAT; ++s) {
    LUMO_SSAT_S& ss = rtk->ssat[s];
    ss.system = static_cast<uint8_t>(LUMO_satsys(s + 1, nullptr));
    for (uint8_t& valid : ss.valid_freq) valid = 0;
    ss.snr[1] = ss.snr[2] = 0;
  }
  ep.sats.compute(obs[0].time, obs, nu + nr, nav, opt.eph_option);
  if (!keep_fitting_base_ranges(ep, records.data() + nu)) return 0;
  if (!zero_differences(ep, 1, obs + nu, nr, ep.sats, rtk->base_pos_vel, ep.res, nu)) {
    error_message(rtk, "initial base station position error\n");
    return 0;
  }
  if (opt.interp_base) ep.dt = interpolate_base(ep);
  select_common(ep);
  if (ep.common() <= 0) {
    error_message(rtk, "no common satellite\n");
    return 0;
  }
  time_update(ep);

  int status = opt.mode == LUMO_PMODE_DGPS ? LUMO_SOLQ_DGPS : LUMO_SOLQ_FLOAT;
  Update u;
  u.xp.assign(rtk->x, rtk->x + nx);
  DoubleDifferences dd;
  if (!measurement_update(ep, u, dd)) status = LUMO_SOLQ_NONE;
  if (status != LUMO_SOLQ_NONE && zero_differences(ep, 0, obs, nu, ep.sats, u.xp.data(), ep.res, 0)) {
    double_differences(ep, u.xp.data(), nullptr, nullptr, dd);
    report_large_residuals(rtk, dd, kValidationFactor);
    if (u.updated) {
      std::copy(u.xp.begin(), u.xp.end(), rtk->x);
      u.active.scatter(u.xc.data(), u.Pc.data(), nx, rtk->x, rtk->P);
    }
    rtk->sol.sat_count = 0;
    for (int i = 0; i < ep.common(); ++i) {
      LUMO_SSAT_S& ss = rtk->ssat[ep.sat[i] - 1];
      for (int f = 0; f < nf; ++f) {
        if (!ss.valid_freq[f]) continue;
        ++ss.lock[f];
        ss.outage[f] = 0;
        if (f == 0) ++rtk->sol.sat_count;
      }
    }
    if (rtk->sol.sat_count < kMinSatellites || !ep.placed) status = LUMO_SOLQ_NONE;
  }

  std::vector<double> x_fixed;
  if (status != LUMO_SOLQ_NONE && resolve_ambiguities(rtk, x_fixed) > 1 &&
      zero_differences(ep, 0, obs, nu, ep.sats, x_fixed.data(), ep.res, 0)) {
    double_differences(ep, x_fixed.data(), nullptr, nullptr, dd);
    report_large_residuals(rtk, dd, kValidationFactor);
    if (++rtk->fix_count >= opt.min_fix && opt.ar_mode == kFixAndHold) hold_ambiguities(rtk, x_fixed);
    status = LUMO_SOLQ_FIX;
  }

  write_solution(rtk, status == LUMO_SOLQ_FIX);
  keep_books(ep, status);
  if (status == LUMO_SOLQ_NONE) return 0;
  rtk->sol.status = static_cast<uint8_t>(status);
  return 1;
}

}  // namespace lumo::engine
