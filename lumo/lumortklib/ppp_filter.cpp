// One epoch of precise point positioning: time update, satellite positions (with the earth's shadow), tides,
// the iterated measurement update on undifferenced phases and codes with pre- and post-fit rejection, and the
// solution. Ambiguities stay float: the fixing step never fixes.
#include "engine_handover.hpp"
#include "engine_messages.hpp"
#include "ppp.hpp"
#include "relative.hpp"
#include "single_point.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace lumo::engine {
namespace {

using Index = std::ptrdiff_t;

constexpr int kMaxIterations = 8;
constexpr double kRejectFactor = 4.0;          // post-fit residuals beyond this many standard deviations
constexpr double kVarSaastamoinen = 0.3 * 0.3;
constexpr double kHumidity = 0.7;
constexpr double kVarEstimatedTrop = 0.01 * 0.01;
constexpr double kBroadcastIonoShare = 0.5;    // std of the broadcast ionosphere as a share of the delay
constexpr double kVarGlonassCode = 0.6 * 0.6;  // inter-frequency code biases
constexpr double kFactorThirdGps = 10.0, kFactorIonoFree = 3.0;
constexpr int kTideSolid = 1, kTideAll = 7;    // LUMO_tidedisp modes
constexpr int kIonoFreeSlots = 2;              // the slots of the iono-free combination

using rtkcore::square;

// Troposphere delay and variance of one line of sight, with the partials of the estimated states; false for an
// option without a model.
bool troposphere(const LUMO_RTK_S* rtk, const PppLayout& l, const double* x, const double* pos,
                 const double* azel, double* delay, double* partials, double* variance) {
  const LUMO_TIME_S t = rtk->sol.time;
  switch (rtk->opt.trop_option) {
    case LUMO_TROPOPT_SAAS:
      *delay = LUMO_tropmodel(t, pos, azel, kHumidity);
      *variance = kVarSaastamoinen;
      return true;
    case LUMO_TROPOPT_SBAS:
      *delay = LUMO_sbstropcorr(t, pos, azel, variance);
      return true;
    case LUMO_TROPOPT_EST:
    case LUMO_TROPOPT_ESTG: {
      const double zenith_azel[2] = {0.0, rtkcore::kPi / 2.0};
      const double zhd = LUMO_tropmodel(t, pos, zenith_azel, 0.0);
      double mw = 0.0;
      const double mh = LUMO_tropmapf(t, pos, azel, &mw);
      const int i = l.trop();
      const double wet = x[i] - zhd;
      partials[1] = partials[2] = 0.0;
      if (rtk->opt.trop_option == LUMO_TROPOPT_ESTG && azel[1] > 0.0) {
        const double cot = 1.0 / std::tan(azel[1]);
        const double gn = mw * cot * std::cos(azel[0]), ge = mw * cot * std::sin(azel[0]);
        mw += gn * x[i + 1] + ge * x[i + 2];
        partials[1] = gn * wet;
        partials[2] = ge * wet;
      }
      partials[0] = mw;
      *delay = mh * zhd + mw * wet;
      *variance = kVarEstimatedTrop;
      return true;
    }
    default:
      return false;
  }
}

// Vertical ionosphere on the GPS L1 frequency and its variance; false for an option without a model. The
// broadcast, SBAS and TEC models give slant delays: they are taken back to the vertical so that the residual's
// mapping restores them.
bool ionosphere(const LUMO_RTK_S* rtk, const PppLayout& l, const LUMO_NAV_S* nav, const double* x, int sat,
                const double* pos, const double* azel, double* delay, double* variance) {
  const LUMO_TIME_S t = rtk->sol.time;
  const double mapping = LUMO_ionmapf(pos, azel);
  double slant = 0.0, v = 0.0;
  switch (rtk->opt.iono_option) {
    case LUMO_IONOOPT_BRDC:
      slant = LUMO_ionmodel(t, nav->ion_gps, pos, azel);
      v = square(kBroadcastIonoShare * slant);
      break;
    case LUMO_IONOOPT_SBAS:
      if (!LUMO_sbsioncorr(t, nav, pos, azel, &slant, &v)) return false;
      break;
    case LUMO_IONOOPT_TEC:
      if (!LUMO_iontec(t, nav, pos, azel, 1, &slant, &v)) return false;
      break;
    case LUMO_IONOOPT_IFLC:
      *delay = *variance = 0.0;
      return true;
    case LUMO_IONOOPT_EST:
      *delay = x[l.iono(sat)];
      *variance = 0.0;
      return true;
    default:
      return false;
  }
  if (!(mapping > 0.0)) return false;
  *delay = slant / mapping;
  *variance = v / square(mapping);
  return true;
}

// Variance of a phase (code false) or code measurement of frequency f, without the model terms.
double measurement_variance(const LUMO_PRCOPT_S& opt, int sys, int f, bool code, double el) {
  double fact = code ? opt.code_phase_ratio[f == 0 ? 0 : 1] : 1.0;
  fact *= sys == LUMO_SYS_GLO ? kFactorGlonass : sys == LUMO_SYS_SBS ? kFactorSbas : 1.0;
  if ((sys == LUMO_SYS_GPS || sys == LUMO_SYS_QZS) && f == 2) fact *= kFactorThirdGps;
  if (opt.iono_option == LUMO_IONOOPT_IFLC) fact *= kFactorIonoFree;
  const double sinel = std::sin(el);
  return square(fact * opt.err_factors[1]) + square(fact * opt.err_factors[2] / sinel);
}

// The epoch's working data.
struct PppEpoch {
  LUMO_RTK_S* rtk;
  const PppLayout l;
  const LUMO_OBS_DATA_S* obs;
  int n;
  const LUMO_NAV_S* nav;
  Satellites sats;
  SlotDelays delays[kPppMaxObs] = {};
  double tide[3] = {};
  std::vector<double> azel;
  std::vector<char> excluded;
  std::vector<char> code_rejected;  // records whose code the gate or the post-fit test rejected
  // The codes the last pre-fit pass took that are certain enough to place the receiver, by satellite and group.
  std::vector<std::pair<int, int>> placing_codes;
  ActiveStates active;
  std::vector<double> v, H, R;
  // Where the epoch's codes place the receiver, at motion carried into the epoch beside its single solution, and
  // the code residuals that tell it.
  CodePoint codes;
  std::vector<CodeResidual> surveyed;
};

constexpr int kSurvey = -1;  // residuals' pass that only gathers the code residuals at the predicted state

// Residuals at the full state x (pass 0 pre-fit, later passes post-fit). Pre-fit: the number of measurements,
// with v, H (one column of the active states per measurement) and R. Post-fit: 1 when no residual is an
// outlier, else 0 after excluding the worst one's observation. The survey gathers the code residuals in
// `surveyed`, rejecting none.
int residuals(PppEpoch& ep, const double* x, int pass) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const PppLayout& l = ep.l;
  const int nf = l.nf, k = ep.active.count();
  ep.v.clear();
  ep.H.clear();
  ep.R.clear();
  for (LUMO_SSAT_S& s : rtk->ssat) {
    for (int f = 0; f < LUMO_NFREQ; ++f) s.valid_freq[f] = 0;
  }
  double rr[3], pos[3];
  for (int i = 0; i < 3; ++i) rr[i] = x[i] + ep.tide[i];
  rtkcore::ecef2pos(rr, pos);
  double worst = 0.0;
  int worst_obs = -1, worst_type = 0;
  if (pass == 0) ep.placing_codes.clear();

  for (int i = 0; i < ep.n; ++i) {
    const LUMO_OBS_DATA_S& o = ep.obs[i];
    LUMO_SSAT_S& s = rtk->ssat[o.sat - 1];
    const int sys = LUMO_satsys(o.sat, nullptr);
    const double* rs = &ep.sats.rs[static_cast<size_t>(i) * 6];
    double e[3], *azel = &ep.azel[static_cast<size_t>(i) * 2];
    const double r = rtkcore::geodist(rs, rr, e);
    if (r <= 0.0 || rtkcore::satazel(pos, e, azel) < opt.elev_mask || !sys || !s.valid ||
        LUMO_satexclude(o.sat, ep.sats.var[i], ep.sats.svh[i], &opt) || ep.excluded[i]) {
      ep.excluded[i] = 1;
      continue;
    }
    double trop = 0.0, trop_var = 0.0, partials[3] = {}, iono = 0.0, iono_var = 0.0;
    if (!troposphere(rtk, l, x, pos, azel, &trop, partials, &trop_var)) continue;
    if (!ionosphere(rtk, l, ep.nav, x, o.sat, pos, azel, &iono, &iono_var)) continue;
    double dants[LUMO_NFREQ] = {}, dantr[LUMO_NFREQ] = {};
    if (opt.pos_options[0]) {
      double ru[3], rz[3], eu[3], ez[3];
      for (int j = 0; j < 3; ++j) {
        ru[j] = rr[j] - rs[j];
        rz[j] = -rs[j];
      }
      if (rtkcore::normv3(ru, eu) && rtkcore::normv3(rz, ez)) {
        LUMO_antmodel_s(&ep.nav->pcvs[o.sat - 1], std::acos(std::clamp(rtkcore::dot(eu, ez, 3), -1.0, 1.0)), dants);
      }
    }
    LUMO_antmodel(&opt.antenna_pcv[0], opt.antenna_delta[0], azel, opt.pos_options[1], dantr);
    if (opt.pos_options[2] && !phase_windup(rtk->sol.time, rs, rr, &s.phase_windup)) continue;
    const Corrected c = correct_measurements(o, ep.nav, azel, opt, dantr, dants, s.phase_windup, ep.delays[i]);
    const double mapping = LUMO_ionmapf(pos, azel);
    const int clock = l.clock(clock_term(sys));

    for (int j = 0; j < 2 * nf; ++j) {
      const int f = j / 2;
      const bool code = j % 2 == 1;
      double y = 0.0, C = 0.0;
      if (opt.iono_option == LUMO_IONOOPT_IFLC) {
        y = code ? c.Pc : c.Lc;
      } else {
        y = code ? c.P[f] : c.L[f];
        const double freq = LUMO_sat2freq(o.sat, o.code[f], ep.nav);
        if (freq == 0.0) continue;
        C = square(kPppGpsL1 / freq) * mapping * (code ? 1.0 : -1.0);
      }
      if (y == 0.0) continue;
      const size_t column = ep.H.size();
      ep.H.resize(column + static_cast<size_t>(k), 0.0);
      auto design = [&](int state, double value) {
        const int at = ep.active.position_of(state);
        if (at >= 0) ep.H[column + static_cast<size_t>(at)] = value;
      };
      for (int a = 0; a < 3; ++a) design(a, -e[a]);
      design(clock, 1.0);
      if (opt.trop_option == LUMO_TROPOPT_EST || opt.trop_option == LUMO_TROPOPT_ESTG) {
        for (int a = 0; a < l.nt; ++a) design(l.trop() + a, partials[a]);
      }
      if (opt.iono_option == LUMO_IONOOPT_EST) {
        if (x[l.iono(o.sat)] == 0.0) {
          ep.H.resize(column);
          continue;
        }
        design(l.iono(o.sat), C);
      }
      double code_bias = 0.0, bias = 0.0;
      if (f == 2 && code && l.nd) {
        code_bias = x[l.code_bias()];
        design(l.code_bias(), 1.0);
      }
      if (!code) {
        bias = x[l.bias(o.sat, f)];
        if (bias == 0.0) {
          ep.H.resize(column);
          continue;
        }
        design(l.bias(o.sat, f), 1.0);
      }
      const double value =
          y - (r + x[clock] - kLight * ep.sats.dts[static_cast<size_t>(i) * 2] + trop + C * iono + code_bias + bias);
      (code ? s.res_code : s.res_phase)[f] = finite_or_zero(value);
      double variance = measurement_variance(opt, sys, f, code, azel[1]) + trop_var + C * C * iono_var +
                        ep.sats.var[i];
      if (sys == LUMO_SYS_GLO && code) variance += kVarGlonassCode;
      if (!std::isfinite(value) || !std::isfinite(variance)) {
        ep.H.resize(column);
        continue;
      }
      if (pass == kSurvey && code) ep.surveyed.push_back({value, {e[0], e[1], e[2]}, variance, o.sat, clock_term(sys)});
      if (pass != kSurvey && code && ep.codes.leaves_out(o.sat, clock_term(sys))) {
        ep.H.resize(column);
        continue;
      }
      // Where the single solution judges, the residuals moved to it are its own, the clock state started from its
      // clock taking their common part: a median of few codes, bad ones among them, would move them.
      const int group = ep.codes.at_single_only ? kNoOffset : clock_term(sys);
      if (pass == 0 && beyond_gate(rtk, value, e, x, ep.codes, group)) {
        ep.excluded[i] = 1;
        if (code) ep.code_rejected[i] = 1;
        ++s.reject_count[code ? 1 : 0];
        ep.H.resize(column);
        continue;
      }
      if (pass > 0 && std::fabs(value) > std::sqrt(variance) * kRejectFactor && std::fabs(value) > worst) {
        worst = std::fabs(value);
        worst_obs = i;
        worst_type = code ? 1 : 0;
      }
      if (!code) s.valid_freq[f] = 1;
      if (pass == 0 && code && variance <= start_variance(opt)) ep.placing_codes.push_back({o.sat, clock_term(sys)});
      ep.v.push_back(value);
      ep.R.push_back(variance);
    }
  }
  if (pass <= 0) return static_cast<int>(ep.v.size());
  if (worst_obs < 0) return 1;
  ep.excluded[worst_obs] = 1;
  if (worst_type == 1) ep.code_rejected[worst_obs] = 1;
  ++rtk->ssat[ep.obs[worst_obs].sat - 1].reject_count[worst_type];
  return 0;
}

// The satellites whose first phase the last pass took: those a solution counts.
int phase_satellites(const PppEpoch& ep) {
  int satellites = 0;
  for (int i = 0; i < ep.n; ++i) satellites += ep.rtk->ssat[ep.obs[i].sat - 1].valid_freq[0] ? 1 : 0;
  return satellites;
}

void update_solution(PppEpoch& ep) {
  LUMO_RTK_S* rtk = ep.rtk;
  const Index nx = rtk->state_count;
  const int nfreq = frequency_count(rtk->opt);
  for (int i = 0; i < ep.n; ++i) {
    LUMO_SSAT_S& s = rtk->ssat[ep.obs[i].sat - 1];
    for (int f = 0; f < ep.l.nf; ++f) {
      if (!s.valid_freq[f]) continue;
      ++s.lock[f];
      s.outage[f] = 0;
    }
  }
  const int satellites = phase_satellites(ep);
  LUMO_SOL_S& sol = rtk->sol;
  sol.sat_count = static_cast<uint8_t>(satellites);
  sol.status = satellites < kMinSatellites ? LUMO_SOLQ_NONE : LUMO_SOLQ_PPP;
  const double* P = rtk->P;
  for (int i = 0; i < 3; ++i) {
    sol.pos_vel[i] = rtk->x[i];
    sol.pos_cov[i] = solution_float(P[i + i * nx]);
  }
  sol.pos_cov[3] = solution_float(P[1]);
  sol.pos_cov[4] = solution_float(P[2 + nx]);
  sol.pos_cov[5] = solution_float(P[2 * nx]);
  const double gps = rtk->x[ep.l.clock(0)];
  sol.clock_bias[0] = gps / kLight;
  sol.clock_bias[1] = (rtk->x[ep.l.clock(1)] - gps) / kLight;
  for (int i = 0; i < ep.n; ++i) {
    for (int f = 0; f < nfreq; ++f) rtk->ssat[ep.obs[i].sat - 1].snr[f] = ep.obs[i].SNR[f];
  }
  for (LUMO_SSAT_S& s : rtk->ssat) {
    for (int f = 0; f < nfreq; ++f) {
      if (s.slip[f] & 3) ++s.slip_count[f];
      if (s.fix[f] == 2) s.fix[f] = 1;
    }
  }
}

// Names in the engine's messages the codes of the records an accepted update kept whose group delay their
// ephemeris lacks, and the codes of the systems used that were left out with no other code in their stead.
void report_delays(const PppEpoch& ep, bool accepted) {
  const bool iono_free = ep.rtk->opt.iono_option == LUMO_IONOOPT_IFLC;
  const int codes = iono_free ? kIonoFreeSlots : ep.l.nf;
  MissingDelays missing, left_out(kLeftOutNote);
  for (int i = 0; i < ep.n; ++i) {
    const bool kept = accepted && !ep.excluded[static_cast<size_t>(i)];
    const bool system_used = (LUMO_satsys(ep.obs[i].sat, nullptr) & ep.rtk->opt.nav_systems) != 0;
    const SlotDelays& delays = ep.delays[i];
    const bool stood_in = iono_free && iono_free_partner(ep.obs[i], delays.slot[1], delays.slot[kStandInSlot]) != 1;
    for (int f = 0; f < codes; ++f) {
      const GroupDelay& d = delays.slot[f];
      if (ep.obs[i].P[f] == 0.0) continue;
      if (kept && d.missing) missing.add(ep.obs[i].sat, ep.obs[i].code[f]);
      if (system_used && d.left_out && !stood_in) left_out.add(ep.obs[i].sat, ep.obs[i].code[f]);
    }
  }
  char text[LUMO_ERRMSG_MAX + 1] = "";
  missing.append_to(text, sizeof text);
  left_out.append_to(text, sizeof text);
  if (text[0] != '\0') error_message(ep.rtk, "%s\n", text);
}

// The earth tides' displacement of the position at the epoch's time, where the options ask for it.
void tidal_displacement(PppEpoch& ep, LUMO_TIME_S time) {
  const LUMO_PRCOPT_S& opt = ep.rtk->opt;
  if (!opt.tide_correction) return;
  LUMO_tidedisp(LUMO_gpst2utc(time), ep.rtk->x, opt.tide_correction == 1 ? kTideSolid : kTideAll, &ep.nav->erp,
                opt.ocean_loading[0], ep.tide);
}

// Gathers the code residuals at the prediction in `surveyed`.
void survey_codes(PppEpoch& ep) {
  ep.active.select(ep.rtk->x, ep.rtk->P, ep.rtk->state_count);
  residuals(ep, ep.rtk->x, kSurvey);
  ep.excluded.assign(ep.excluded.size(), 0);  // the pre-fit pass judges the records again
}

// Motion carried beside the epoch's single solution, weighed against where the epoch's codes place the receiver
// (gathered at the prediction first); whether that moved the position. Without a single solution the filter's
// clocks, which start from it every epoch, are unknown: such an epoch is judged at the prediction as it stands.
bool heed_epoch_codes(PppEpoch& ep) {
  LUMO_RTK_S* rtk = ep.rtk;
  survey_codes(ep);
  ep.codes = fit_code_point(ep.surveyed, rtk->x, rtk->sol.pos_vel, start_variance(rtk->opt));
  const double predicted[kPositionStates] = {rtk->x[0], rtk->x[1], rtk->x[2]};
  heed_codes(rtk, ep.codes);
  report_left_out(rtk, ep.codes, 0);  // one code group a satellite: its clock term
  return !std::equal(predicted, predicted + kPositionStates, rtk->x);
}

// A phase bias started this epoch from a code that the epoch leaves out or rejects holds that code's error, which the
// phase would carry into the position once fewer satellites are left to gate it: it starts again from a later code
// that is kept.
void forget_biases_of_codes_not_kept(PppEpoch& ep, const unsigned* started) {
  for (int i = 0; i < ep.n; ++i) {
    const int sat = ep.obs[i].sat;
    const bool out = ep.code_rejected[i] || ep.codes.leaves_out(sat, clock_term(LUMO_satsys(sat, nullptr)));
    if (!started[i] || !out) continue;
    for (int f = 0; f < ep.l.nf; ++f) {
      if (started[i] >> f & 1u) init_state(ep.rtk, 0.0, 0.0, ep.l.bias(sat, f));
    }
  }
}

// Whether the codes of an epoch without a single solution fit the prediction carried into it. Such an epoch is judged
// at their checked point where they place the receiver at one, else at the prediction as it stands.
bool codes_fit_carried(PppEpoch& ep) {
  survey_codes(ep);
  CodePoint codes = fit_code_point(ep.surveyed, ep.rtk->x, nullptr, start_variance(ep.rtk->opt));
  if (!codes_fit_prediction(ep.rtk, codes)) return false;
  if (checked_point_near(ep.rtk, codes)) {
    ep.codes = std::move(codes);
    report_left_out(ep.rtk, ep.codes, 0);
  }
  return true;
}

// One PPP epoch of LUMO_pppos; single tells whether the epoch's single solution succeeded.
void ppp_epoch(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, bool single) {
  if (!rtk || !obs || !nav || n <= 0 || !rtk->x) return;
  n = std::min(n, kPppMaxObs);
  for (int i = 0; i < n; ++i) {
    if (obs[i].sat < 1 || obs[i].sat > LUMO_MAXSAT) return;
  }
  PppEpoch ep{rtk, ppp_layout(rtk->opt), obs, n, nav, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  if (ep.l.nx != rtk->state_count) return;
  const int nfreq = frequency_count(rtk->opt);
  for (LUMO_SSAT_S& s : rtk->ssat) {
    for (int f = 0; f < nfreq; ++f) s.fix[f] = 0;
  }
  group_delays(obs, n, nav, ep.delays);
  unsigned started[kPppMaxObs] = {};  // of each record, the frequencies (bits) whose phase bias started
  const bool carried = ppp_time_update(rtk, obs, n, nav, ep.delays, single, started);
  if (rtk->x[0] == 0.0 && rtk->x[1] == 0.0 && rtk->x[2] == 0.0) return;  // no position to start from
  const LUMO_TIME_S time = obs[0].time;
  ep.sats.compute(time, obs, n, nav, rtk->opt.eph_option);
  if (rtk->opt.pos_options[3]) exclude_eclipsed(time, obs, n, nav, ep.sats.rs.data());
  tidal_displacement(ep, time);
  ep.azel.assign(static_cast<size_t>(n) * 2, 0.0);
  ep.excluded.assign(static_cast<size_t>(n), 0);
  ep.code_rejected.assign(static_cast<size_t>(n), 0);
  if (carried && !single && !codes_fit_carried(ep)) return;
  if (carried && single && heed_epoch_codes(ep)) tidal_displacement(ep, time);
  // The codes left out are known before the update, so that their phase takes no part in it.
  if (carried) forget_biases_of_codes_not_kept(ep, started);

  // The update works on the active states: x and their block of P are gathered, updated and, once the
  // post-fit residuals are accepted, written back.
  const Index nx = rtk->state_count;
  ep.active.select(rtk->x, rtk->P, rtk->state_count);
  const int k = ep.active.count();
  std::vector<double> xa(static_cast<size_t>(k)), Pa(static_cast<size_t>(k) * k), xp(rtk->x, rtk->x + nx);
  bool accepted = false;
  for (int iteration = 0; iteration < kMaxIterations && !accepted; ++iteration) {
    std::copy(rtk->x, rtk->x + nx, xp.begin());
    const int nv = residuals(ep, xp.data(), 0);
    if (nv == 0) break;
    ep.active.gather(rtk->x, rtk->P, rtk->state_count, xa.data(), Pa.data());
    std::vector<double> R(static_cast<size_t>(nv) * nv, 0.0);
    for (int i = 0; i < nv; ++i) R[static_cast<size_t>(i) * nv + i] = ep.R[static_cast<size_t>(i)];
    if (kalman_update(xa.data(), Pa.data(), ep.H.data(), ep.v.data(), R.data(), k, nv)) break;
    for (int a = 0; a < k; ++a) xp[ep.active.at(a)] = xa[static_cast<size_t>(a)];
    accepted = residuals(ep, xp.data(), iteration + 1) != 0;
  }
  // Motion carried into an epoch is placed by the epoch's own codes only where they are enough to: the clock starts
  // anew every epoch (without a single solution the prediction holds none), and a few codes that passed the gate, a
  // bad one among them, would move the position freely and the motion would carry it on. With a single solution that
  // holds where the epoch is not solved either (too few satellites: four GPS satellites, two of them bad, 130 m);
  // where enough phases take part, they hold the position.
  if (carried && ep.placing_codes.size() < position_unknowns(ep.placing_codes) &&
      (!single || phase_satellites(ep) < kMinSatellites)) {
    accepted = false;
  }
  report_delays(ep, accepted);
  if (accepted) ep.active.scatter(xa.data(), Pa.data(), rtk->state_count, rtk->x, rtk->P);
  // Those rejected once it is done. Without dynamics every epoch's position starts from its single solution, and the
  // biases are kept as they were.
  if (rtk->opt.dynamics) forget_biases_of_codes_not_kept(ep, started);
  if (!accepted) return;
  if (LUMO_ppp_ar(rtk, obs, n, nullptr, nav, ep.azel.data(), rtk->xa, rtk->Pa) == 0) rtk->fix_count = 0;
  update_solution(ep);
}

}  // namespace

StateCounts ppp_state_counts(const LUMO_PRCOPT_S& opt) {
  const int nx = ppp_layout(opt).nx;
  return {nx, nx};
}

void ppp_filter(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int nu, const LUMO_NAV_S* nav, bool single) {
  // States laid out for other options would be addressed out of their arrays.
  if (!rtk->x || !nav || ppp_layout(rtk->opt).nx != rtk->state_count) return;
  // Records the state arrays have no slot for take no part.
  std::vector<LUMO_OBS_DATA_S> records;
  for (int i = 0; i < std::min(nu, kPppMaxObs); ++i) {
    if (obs[i].sat >= 1 && obs[i].sat <= LUMO_MAXSAT) records.push_back(obs[i]);
  }
  if (!records.empty()) ppp_epoch(rtk, records.data(), static_cast<int>(records.size()), nav, single);
}

}  // namespace lumo::engine

extern "C" {

LUMO_EXPORT int LUMO_pppnx(const LUMO_PRCOPT_S* opt) { return opt ? lumo::engine::ppp_layout(*opt).nx : 0; }

LUMO_EXPORT int LUMO_ppp_ar(LUMO_RTK_S*, const LUMO_OBS_DATA_S*, int, int*, const LUMO_NAV_S*, const double*,
                            double*, double*) {
  return 0;
}

LUMO_EXPORT void LUMO_pppos(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav) {
  lumo::engine::ppp_epoch(rtk, obs, n, nav, true);
}

}  // extern "C"
