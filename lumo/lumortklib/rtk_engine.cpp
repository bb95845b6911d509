// The positioning engine's life cycle and epoch driver: default options, the state layout of each mode, the
// single solution of every epoch, the base gating of the relative modes and the hand-over to their filter.
#include "clock_agreement.hpp"
#include "engine_handover.hpp"
#include "engine_messages.hpp"
#include "filter_states.hpp"
#include "relative.hpp"
#include "unavailable.hpp"

#include "rtkcore/ephemeris_selection.hpp"
#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kMovingBaseSync = 1.05;  // s between rover and base solutions in the moving-base mode
// The longest step between epochs, forth or back, that the filters carry their states over (s): the time a GPS
// broadcast ephemeris serves. Over a longer one the sky their states were estimated on has gone, and motion and
// process noise carried over years (a far-off epoch time) leave states and covariances without meaning.
constexpr double kLongestStep = rtkcore::kWindowGps;
// The longest a satellite's signal travels to a receiver (s): far less than this.
constexpr double kLongestTravel = 1.0;
// The highest carrier frequency of the signals the engine knows (Hz): NavIC's S band.
constexpr double kHighestCarrier = 2492.028e6;
// The longest carrier phase that is a measurement (cycles, of the shortest wavelength).
constexpr double kLongestPhase = kHighestCarrier * kLongestTravel;

// The default processing options, made at compile time.
constexpr LUMO_PRCOPT_S default_options() {
  LUMO_PRCOPT_S o{};
  o.mode = LUMO_PMODE_SINGLE;
  o.freq_count = 2;
  o.nav_systems = LUMO_SYS_GPS;
  o.elev_mask = 15.0 * rtkcore::kPi / 180.0;
  o.ar_mode = 1;
  o.glo_ar_mode = 1;
  o.bds_ar_mode = 1;
  o.max_outage = 5;
  o.min_fix = 10;
  o.ar_max_iter = 1;
  o.filter_iterations = 1;
  o.code_phase_ratio[0] = o.code_phase_ratio[1] = 100.0;
  o.err_factors[0] = 100.0;
  o.err_factors[1] = o.err_factors[2] = 0.003;
  o.err_factors[4] = 1.0;
  o.init_std[0] = 30.0;
  o.init_std[1] = 0.03;
  o.init_std[2] = 0.3;
  o.process_noise[0] = 1e-4;
  o.process_noise[1] = 1e-3;
  o.process_noise[2] = 1e-4;
  o.process_noise[3] = 1e-1;
  o.process_noise[4] = 1e-2;
  o.sat_clock_stability = 5e-12;
  o.ar_thresholds[0] = 3.0;
  o.ar_thresholds[1] = 0.9999;
  o.ar_thresholds[2] = 0.25;
  o.ar_thresholds[3] = 0.1;
  o.ar_thresholds[4] = 0.05;
  o.slip_threshold = 0.05;
  o.max_age = 30.0;
  o.max_innovation = 30.0;
  o.max_gdop = 30.0;
  return o;
}

bool is_ppp(int mode) { return mode >= LUMO_PMODE_PPP_KINEMA; }

// Whether the options carry the position from epoch to epoch by the motion model: dynamics in a mode whose
// position moves. In the static and fixed modes dynamics move nothing, and the single mode has no filter.
bool carries_motion(const LUMO_PRCOPT_S& opt) {
  switch (opt.mode) {
    case LUMO_PMODE_DGPS:
    case LUMO_PMODE_KINEMA:
    case LUMO_PMODE_MOVEB:
    case LUMO_PMODE_PPP_KINEMA:
      return opt.dynamics != 0;
    default:
      return false;
  }
}

// Whether the state arrays are laid out for the options (changed after LUMO_rtkinit, states would be addressed
// out of their arrays).
bool states_fit(const LUMO_RTK_S* rtk) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const int nx = is_ppp(opt.mode) ? lumo::engine::ppp_state_counts(opt).nx : lumo::engine::relative_layout(opt).nx;
  return rtk->x && rtk->P && nx == rtk->state_count;
}

// A time an observation can have: set, after 1970 and with its fraction in [0, 1). Any other one (unset, not
// finite, absurd) would turn the steps between epochs, and with them the filters, into garbage.
bool usable_time(const LUMO_TIME_S& t) { return t.time > 0 && t.sec >= 0.0 && t.sec < 1.0; }

// A carrier phase that is a measurement, or 0 (not observed): one that is not finite or longer than any signal
// travels would start and drive a phase bias that no later phase fits.
double measured_phase(double phase) { return std::fabs(phase) <= kLongestPhase ? phase : 0.0; }

// A record the engine can take: its time is usable, and when it carries pseudoranges one of them at least is one
// that a satellite of its system can give with some receiver clock offset (a record whose every pseudorange is
// garbage is itself garbage).
bool usable_record(const LUMO_OBS_DATA_S& o) {
  if (!usable_time(o.time)) return false;
  const lumo::engine::SystemRanges ranges = lumo::engine::system_ranges(o.sat);
  bool carried = false;
  for (double p : o.P) {
    if (p == 0.0) continue;
    if (!lumo::engine::offsets_anywhere(ranges, p).empty()) return true;
    carried = true;
  }
  return !carried;
}

// The epoch's records as the engine takes them: the leading rover records (receiver 1) and the base records
// (receiver 2) that follow, at most LUMO_MAXOBS of each that are usable; a Doppler that is not finite, a phase
// that is no measurement and a pseudorange that does not fit beside the others of its receiver count as not
// observed.
struct EpochRecords {
  LUMO_OBS_DATA_S data[2 * LUMO_MAXOBS];
  int nu = 0, nr = 0;

  EpochRecords(const LUMO_OBS_DATA_S* obs, int n) {
    int rover = 0;
    while (rover < n && obs[rover].rcv == 1) ++rover;
    int base = 0;
    while (rover + base < n && obs[rover + base].rcv == 2) ++base;
    nu = keep(obs, rover, data);
    nr = keep(obs + rover, base, data + nu);
    for (int i = 0; i < nu + nr; ++i) {
      LUMO_OBS_DATA_S& o = data[i];
      for (int f = 0; f < LUMO_NSLOT; ++f) {
        o.L[f] = measured_phase(o.L[f]);
        o.D[f] = static_cast<float>(lumo::engine::finite_or_zero(o.D[f]));
      }
    }
    const int rover_kept = lumo::engine::keep_possible_pseudoranges(data, nu);
    nr = lumo::engine::keep_possible_pseudoranges(data + nu, nr);
    if (rover_kept < nu) std::copy(data + nu, data + nu + nr, data + rover_kept);
    nu = rover_kept;
  }

  // Copies the first LUMO_MAXOBS of the n records that are usable; returns their count.
  static int keep(const LUMO_OBS_DATA_S* obs, int n, LUMO_OBS_DATA_S* to) {
    int kept = 0;
    for (int i = 0; i < n && kept < LUMO_MAXOBS; ++i) {
      if (usable_record(obs[i])) to[kept++] = obs[i];
    }
    return kept;
  }
};

// One epoch of a filter, the motion started again first when the step asks it. States it lost are cleared; when
// the position was among them the epoch has no filter solution and keeps the single one.
template <typename Filter>
void filter_epoch(LUMO_RTK_S* rtk, lumo::engine::MotionStep motion, Filter filter) {
  const LUMO_SOL_S single = rtk->sol;
  if (motion == lumo::engine::MotionStep::kStartAgain) lumo::engine::clear_motion(rtk);
  filter();
  if (lumo::engine::clear_lost_states(rtk)) rtk->sol = single;
}

}  // namespace

extern "C" {

const LUMO_PRCOPT_S LUMO_prcopt_default = default_options();


LUMO_EXPORT void LUMO_rtkinit(LUMO_RTK_S* rtk, const LUMO_PRCOPT_S* opt) {
  if (!rtk || !opt) return;
  std::memset(&rtk->sol, 0, sizeof rtk->sol);
  std::memset(rtk->base_pos_vel, 0, sizeof rtk->base_pos_vel);
  const lumo::engine::Layout layout = lumo::engine::relative_layout(*opt);
  const lumo::engine::StateCounts counts =
      is_ppp(opt->mode) ? lumo::engine::ppp_state_counts(*opt) : lumo::engine::StateCounts{layout.nx, layout.na};
  rtk->state_count = counts.nx;
  rtk->real_state_count = counts.na;
  rtk->epoch_dt = 0.0;
  rtk->x = LUMO_zeros(counts.nx, 1);
  rtk->P = LUMO_zeros(counts.nx, counts.nx);
  rtk->xa = LUMO_zeros(counts.na, 1);
  rtk->Pa = LUMO_zeros(counts.na, counts.na);
  rtk->fix_count = 0;
  std::memset(rtk->amb_flags, 0, sizeof rtk->amb_flags);
  std::memset(rtk->ssat, 0, sizeof rtk->ssat);
  rtk->err_len = 0;
  std::memset(rtk->err_buf, 0, sizeof rtk->err_buf);
  rtk->opt = *opt;
}

LUMO_EXPORT void LUMO_rtkfree(LUMO_RTK_S* rtk) {
  if (!rtk) return;
  rtk->state_count = rtk->real_state_count = 0;
  std::free(rtk->x);
  std::free(rtk->P);
  std::free(rtk->xa);
  std::free(rtk->Pa);
  rtk->x = rtk->P = rtk->xa = rtk->Pa = nullptr;
}

LUMO_EXPORT int LUMO_rtkpos(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav) {
  if (!rtk) return 0;
  using namespace lumo::engine;
  const LUMO_PRCOPT_S& opt = rtk->opt;
  if (opt.base_pos_source <= 3 && opt.mode != LUMO_PMODE_SINGLE && opt.mode != LUMO_PMODE_MOVEB) {
    for (int i = 0; i < 3; ++i) {
      rtk->base_pos_vel[i] = opt.base_pos[i];
      rtk->base_pos_vel[3 + i] = 0.0;
    }
  }
  const EpochRecords records(obs, obs ? n : 0);
  obs = records.data;
  int nu = records.nu, nr = records.nr;

  // An epoch the engine refuses changes nothing: the solution, and with it the time the next step is measured
  // from, stay those of the last epoch taken; only the status tells that this one has none.
  const LUMO_SOL_S taken = rtk->sol;
  const double taken_step = rtk->epoch_dt;
  auto refuse = [&] {
    rtk->sol = taken;
    rtk->sol.status = LUMO_SOLQ_NONE;
    rtk->epoch_dt = taken_step;
    return 0;
  };
  LUMO_TIME_S previous = rtk->sol.time;
  char msg[LUMO_SOLMSG_SIZE] = "";
  // A step longer than the filters carry (a far-off epoch time, or a long gap) starts them anew from this epoch's
  // single solution; an epoch without one is refused like an epoch without records, the filters never see it.
  if (previous.time != 0 && nu > 0 && !(std::fabs(LUMO_timediff(obs[0].time, previous)) <= kLongestStep)) {
    LUMO_SOL_S trial = rtk->sol;
    if (LUMO_pntpos(obs, nu, nav, &opt, &trial, nullptr, nullptr, msg)) {
      restart_filters(rtk);
      previous = LUMO_TIME_S{};  // a new start has no previous epoch
    } else {
      nu = nr = 0;
    }
  }
  const bool single = LUMO_pntpos(obs, nu, nav, &opt, &rtk->sol, nullptr, rtk->ssat, msg) != 0;
  // A success may still have something to say; the PPP filter names the signals it lacks delays of itself.
  if (single && msg[0] && !is_ppp(opt.mode)) error_message(rtk, "%s\n", msg);
  const double step = previous.time != 0 ? LUMO_timediff(rtk->sol.time, previous) : 0.0;
  // Dynamics carry the position over an epoch without a single solution, when the motion reaches it.
  const bool motion = carries_motion(opt) && states_fit(rtk) && nu > 0;
  const MotionStep judged = motion ? judge_step(rtk, step, rtk->epoch_dt, single) : MotionStep::kCarried;
  if (!single) {
    error_message(rtk, "point pos error (%s)\n", msg);
    if (!motion || judged == MotionStep::kUnreached) return refuse();
  }
  if (previous.time != 0) rtk->epoch_dt = step;
  if (opt.mode == LUMO_PMODE_SINGLE) {
    write_status(rtk);
    return 1;
  }
  if (!opt.output_single) rtk->sol.status = LUMO_SOLQ_NONE;
  if (is_ppp(opt.mode)) {
    filter_epoch(rtk, judged, [&] { ppp_filter(rtk, obs, nu, nav, single); });
    write_status(rtk);
    return 1;
  }
  if (nr == 0) {
    error_message(rtk, "no base station observation data for rtk\n");
    write_status(rtk);
    return 1;
  }
  if (opt.mode == LUMO_PMODE_MOVEB) {
    LUMO_SOL_S base{};
    if (!LUMO_pntpos(obs + nu, nr, nav, &opt, &base, nullptr, nullptr, msg)) {
      error_message(rtk, "base station position error (%s)\n", msg);
      return refuse();
    }
    rtk->sol.age = solution_float(LUMO_timediff(rtk->sol.time, base.time));
    if (std::fabs(rtk->sol.age) > kMovingBaseSync) {
      error_message(rtk, "time sync error for moving-base (age=%.1f)\n", rtk->sol.age);
      return refuse();
    }
    double moved[6];
    for (int i = 0; i < 6; ++i) moved[i] = base.pos_vel[i];
    for (int i = 0; i < 3; ++i) moved[i] += moved[3 + i] * rtk->sol.age;
    if (motion && judged == MotionStep::kCarried) follow_base(rtk, rtk->base_pos_vel, moved, step);
    for (int i = 0; i < 6; ++i) rtk->base_pos_vel[i] = moved[i];
  } else {
    rtk->sol.age = solution_float(LUMO_timediff(obs[0].time, obs[nu].time));
    if (std::fabs(rtk->sol.age) > opt.max_age) {
      error_message(rtk, "age of differential error (age=%.1f)\n", rtk->sol.age);
      write_status(rtk);
      return 1;
    }
  }
  if (nav && states_fit(rtk)) {
    filter_epoch(rtk, judged, [&] { relative_filter(rtk, obs, nu, nr, nav, single); });
  }
  write_status(rtk);
  return 1;
}

}  // extern "C"
