// Time update of the PPP states: position by mode and dynamics, clocks restarted every epoch, troposphere,
// ionosphere, the third-frequency code bias, and the phase biases with slip detection (loss-of-lock indicator,
// geometry-free and Melbourne-Wuebbena jumps), outage resets and the phase-code jump.
#include "ppp.hpp"
#include "relative.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstddef>

namespace lumo::engine {
namespace {

using Index = std::ptrdiff_t;

constexpr double kVarClock = 60.0 * 60.0, kVarCodeBias = 30.0 * 30.0, kVarBias = 60.0 * 60.0;
constexpr double kVarIono = 60.0 * 60.0, kPppVarGradient = 0.01 * 0.01, kPppVarFixedPosition = 1e-8;
constexpr double kSmallInitial = 1e-6;       // acceleration, gradients and code bias start here
constexpr double kPppGradientNoise = 0.1;       // share of the zenith process noise that drives the gradients
constexpr double kMwThreshold = 10.0;        // m
constexpr double kPhaseCodeJump = 0.0005 * kLight;  // m
constexpr double kMinIonoElevation = 5.0 * rtkcore::kPi / 180.0;
constexpr int kDefaultIonoGap = 120;         // epochs
constexpr long kDayTenths = 864000;          // a day in tenths of a second
constexpr const char* kGapOption = "-GAP_RESION=";

using rtkcore::square;

double& var(LUMO_RTK_S* rtk, int i) { return rtk->P[i + static_cast<Index>(i) * rtk->state_count]; }

// Whether the motion was carried into the epoch.
bool update_position(LUMO_RTK_S* rtk, bool single) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const double dt = rtk->epoch_dt;
  if (opt.mode == LUMO_PMODE_PPP_FIXED) {
    for (int i = 0; i < 3; ++i) init_state(rtk, opt.rover_pos[i], kPppVarFixedPosition, i);
    return false;
  }
  // Motion started at this epoch has no step to be carried over.
  const bool started = rtk->x[0] == 0.0 && rtk->x[1] == 0.0 && rtk->x[2] == 0.0;
  if (started) {
    if (!single) return false;  // never from a failed single solution
    start_motion(rtk, rtk->sol.pos_vel);
  }
  if (opt.mode == LUMO_PMODE_PPP_STATIC) {
    for (int i = 0; i < 3; ++i) var(rtk, i) += square(opt.process_noise[5]) * std::fabs(dt);
    return false;
  }
  if (!opt.dynamics) {
    start_motion(rtk, rtk->sol.pos_vel);  // every epoch
  } else if (!started) {
    carry_motion(rtk, dt);
    return true;
  }
  return false;
}

void update_clocks(LUMO_RTK_S* rtk, const PppLayout& l) {
  const double* cb = rtk->sol.clock_bias;
  for (int k = 0; k < kPppClocks; ++k) {
    const bool own = rtk->opt.eph_option != 1 && k >= 1 && k < LUMO_SOL_CLOCKS;
    init_state(rtk, kLight * (own ? cb[0] + cb[k] : cb[0]), kVarClock, l.clock(k));
  }
}

void update_troposphere(LUMO_RTK_S* rtk, const PppLayout& l) {
  const int i = l.trop();
  const double dt = std::fabs(rtk->epoch_dt), noise = rtk->opt.process_noise[2];
  const bool gradients = rtk->opt.trop_option == LUMO_TROPOPT_ESTG;
  if (rtk->x[i] == 0.0) {
    double pos[3], v = 0.0;
    const double zenith[2] = {0.0, rtkcore::kPi / 2.0};
    rtkcore::ecef2pos(rtk->sol.pos_vel, pos);
    const double ztd = LUMO_sbstropcorr(rtk->sol.time, pos, zenith, &v);
    init_state(rtk, ztd, v, i);
    if (gradients) {
      for (int k = 1; k <= 2; ++k) init_state(rtk, kSmallInitial, kPppVarGradient, i + k);
    }
    return;
  }
  var(rtk, i) += square(noise) * dt;
  if (gradients) {
    for (int k = 1; k <= 2; ++k) var(rtk, i + k) += square(kPppGradientNoise * noise) * dt;
  }
}

// The ionosphere gap of the option text: epochs of outage after which a satellite's state restarts.
int ionosphere_gap(const LUMO_PRCOPT_S& opt) {
  const size_t length = strnlen(opt.ppp_options, sizeof opt.ppp_options);
  const char* at = static_cast<const char*>(memmem(opt.ppp_options, length, kGapOption, std::strlen(kGapOption)));
  if (!at) return kDefaultIonoGap;
  char digits[16] = "";
  const char* from = at + std::strlen(kGapOption);
  const size_t left = static_cast<size_t>(opt.ppp_options + length - from);
  std::memcpy(digits, from, std::min(left, sizeof digits - 1));
  char* end = nullptr;
  const long gap = std::strtol(digits, &end, 10);
  if (end == digits) return kDefaultIonoGap;
  return static_cast<int>(std::clamp(gap, -1L, static_cast<long>(INT32_MAX)));
}

void update_ionosphere(LUMO_RTK_S* rtk, const PppLayout& l, const LUMO_OBS_DATA_S* obs, int n,
                       const LUMO_NAV_S* nav) {
  const long gap = ionosphere_gap(rtk->opt);
  for (int s = 1; s <= LUMO_MAXSAT; ++s) {
    const int j = l.iono(s);
    if (rtk->x[j] != 0.0 && static_cast<long>(rtk->ssat[s - 1].outage[0]) > gap) init_state(rtk, 0.0, 0.0, j);
  }
  double pos[3];
  rtkcore::ecef2pos(rtk->sol.pos_vel, pos);
  const double dt = std::fabs(rtk->epoch_dt);
  for (int i = 0; i < n; ++i) {
    const LUMO_OBS_DATA_S& o = obs[i];
    const int j = l.iono(o.sat);
    const double* azel = rtk->ssat[o.sat - 1].az_el;
    if (rtk->x[j] == 0.0) {
      const double f1 = LUMO_sat2freq(o.sat, o.code[0], nav), f2 = LUMO_sat2freq(o.sat, o.code[1], nav);
      if (o.P[0] == 0.0 || o.P[1] == 0.0 || f1 == 0.0 || f2 == 0.0) continue;
      const double ion = (o.P[0] - o.P[1]) / (square(kPppGpsL1 / f1) - square(kPppGpsL1 / f2)) /
                         LUMO_ionmapf(pos, azel);
      if (std::isfinite(ion) && ion != 0.0) init_state(rtk, ion, kVarIono, j);
    } else {
      const double sinel = std::sin(std::max(azel[1], kMinIonoElevation));
      var(rtk, j) += square(rtk->opt.process_noise[1] / sinel) * dt;
    }
  }
}

void update_code_bias(LUMO_RTK_S* rtk, const PppLayout& l) {
  if (rtk->x[l.code_bias()] == 0.0) init_state(rtk, kSmallInitial, kVarCodeBias, l.code_bias());
}

// Slips of the epoch into ssat[].slip bit 0: loss of lock, geometry-free and Melbourne-Wuebbena jumps.
void detect_slips(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, int nfreq) {
  for (LUMO_SSAT_S& s : rtk->ssat) {
    for (int f = 0; f < nfreq; ++f) s.slip[f] = 0;
  }
  for (int i = 0; i < n; ++i) {
    const LUMO_OBS_DATA_S& o = obs[i];
    LUMO_SSAT_S& s = rtk->ssat[o.sat - 1];
    for (int f = 0; f < nfreq; ++f) {
      if (o.L[f] != 0.0 && (o.LLI[f] & 3)) s.slip[f] = 1;
    }
    const double f1 = LUMO_sat2freq(o.sat, o.code[0], nav), f2 = LUMO_sat2freq(o.sat, o.code[1], nav);
    if (f1 == 0.0 || f2 == 0.0 || o.L[0] == 0.0 || o.L[1] == 0.0) continue;
    bool slip = false;
    const double gf = (o.L[0] / f1 - o.L[1] / f2) * kLight;
    if (std::isfinite(gf)) {
      slip |= s.gf[0] != 0.0 && std::fabs(gf - s.gf[0]) > rtk->opt.slip_threshold;
      s.gf[0] = gf;
    }
    if (o.P[0] != 0.0 && o.P[1] != 0.0) {
      const double mw = (o.L[0] - o.L[1]) * kLight / (f1 - f2) - (f1 * o.P[0] + f2 * o.P[1]) / (f1 + f2);
      if (std::isfinite(mw)) {
        slip |= s.mw[0] != 0.0 && std::fabs(mw - s.mw[0]) > kMwThreshold;
        s.mw[0] = mw;
      }
    }
    if (slip) {
      for (int f = 0; f < nfreq; ++f) s.slip[f] |= 1;
    }
  }
}

// The phase bias of a record on frequency f from its corrected phase and code (0 when it has none) and whether
// the epoch slipped there.
double measured_bias(const LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S& o, const LUMO_NAV_S* nav, int f,
                     const SlotDelays& delays, bool* slip) {
  const LUMO_SSAT_S& s = rtk->ssat[o.sat - 1];
  const double zero[LUMO_NFREQ] = {};
  const Corrected c = correct_measurements(o, nav, s.az_el, rtk->opt, zero, zero, 0.0, delays);
  double bias = 0.0;
  if (rtk->opt.iono_option == LUMO_IONOOPT_IFLC) {
    if (c.Lc != 0.0 && c.Pc != 0.0) bias = c.Lc - c.Pc;
    *slip = (s.slip[0] | s.slip[1]) & 1;
  } else {
    // The code-derived ionosphere on the first frequency comes from the first two codes for every frequency.
    const double f1 = LUMO_sat2freq(o.sat, o.code[0], nav), f2 = LUMO_sat2freq(o.sat, o.code[1], nav);
    const double ff = LUMO_sat2freq(o.sat, o.code[f], nav);
    if (c.L[f] != 0.0 && c.P[f] != 0.0 && c.P[0] != 0.0 && c.P[1] != 0.0 && f1 != 0.0 && f2 != 0.0 && ff != 0.0 &&
        f1 != f2) {
      const double ion = (c.P[0] - c.P[1]) / (1.0 - square(f1 / f2));
      bias = c.L[f] - c.P[f] + 2.0 * ion * square(f1 / ff);
    }
    *slip = s.slip[f] & 1;
  }
  return finite_or_zero(bias);
}

void update_biases(LUMO_RTK_S* rtk, const PppLayout& l, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav,
                   const SlotDelays* delays, unsigned* started) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  int week = 0;
  const double tow = LUMO_time2gpst(obs[0].time, &week);
  const bool clock_jump = opt.pos_options[5] && std::llround(tow * 10.0) % kDayTenths == 0;
  detect_slips(rtk, obs, n, nav, frequency_count(opt));
  const double dt = std::fabs(rtk->epoch_dt);
  double bias[kPppMaxObs];
  bool slip[kPppMaxObs];
  for (int f = 0; f < l.nf; ++f) {
    for (int s = 1; s <= LUMO_MAXSAT; ++s) {
      LUMO_SSAT_S& st = rtk->ssat[s - 1];
      const bool reset = ++st.outage[f] > static_cast<uint32_t>(std::max(opt.max_outage, 0));
      if ((reset || opt.ar_mode == 2 || clock_jump) && rtk->x[l.bias(s, f)] != 0.0) {
        init_state(rtk, 0.0, 0.0, l.bias(s, f));
      }
    }
    double offset = 0.0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
      bias[i] = measured_bias(rtk, obs[i], nav, f, delays[i], &slip[i]);
      const double state = rtk->x[l.bias(obs[i].sat, f)];
      if (state == 0.0 || slip[i] || bias[i] == 0.0) continue;
      offset += bias[i] - state;
      ++k;
    }
    if (k >= 2 && std::fabs(offset / k) > kPhaseCodeJump) {
      for (int s = 1; s <= LUMO_MAXSAT; ++s) {
        if (rtk->x[l.bias(s, f)] != 0.0) rtk->x[l.bias(s, f)] += offset / k;
      }
    }
    for (int i = 0; i < n; ++i) {
      const int j = l.bias(obs[i].sat, f);
      var(rtk, j) += square(opt.process_noise[0]) * dt;
      if (bias[i] == 0.0 || (rtk->x[j] != 0.0 && !slip[i])) continue;
      init_state(rtk, bias[i], kVarBias, j);
      started[i] |= 1u << f;
      std::memset(rtk->amb_flags[obs[i].sat - 1], 0, sizeof rtk->amb_flags[0]);
    }
  }
}

}  // namespace

bool ppp_time_update(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav,
                     const SlotDelays* delays, bool single, unsigned* started) {
  const PppLayout l = ppp_layout(rtk->opt);
  const bool carried = update_position(rtk, single);
  update_clocks(rtk, l);
  if (rtk->opt.trop_option == LUMO_TROPOPT_EST || rtk->opt.trop_option == LUMO_TROPOPT_ESTG) {
    update_troposphere(rtk, l);
  }
  if (rtk->opt.iono_option == LUMO_IONOOPT_EST) update_ionosphere(rtk, l, obs, n, nav);
  if (l.nd) update_code_bias(rtk, l);
  update_biases(rtk, l, obs, n, nav, delays, started);
  return carried;
}

}  // namespace lumo::engine
