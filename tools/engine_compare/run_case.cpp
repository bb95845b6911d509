#include "run_case.hpp"

#include "feeding.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace engine_compare {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDayElevationMask = 10.0 * kPi / 180.0;  // rad, as the station days' tests use
constexpr int kDayFrequencies = 2;

// An engine initialised for the options and released with the object.
class Engine {
 public:
  explicit Engine(const LUMO_PRCOPT_S& opt) : rtk_(std::make_unique<LUMO_RTK_S>()) { LUMO_rtkinit(rtk_.get(), &opt); }
  ~Engine() { LUMO_rtkfree(rtk_.get()); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  const LUMO_RTK_S& pos(const Records& records, const LUMO_NAV_S& nav) {
    rtk_->err_len = 0;  // the messages are not read: keep the buffer from filling
    LUMO_rtkpos(rtk_.get(), records.data(), static_cast<int>(records.size()), &nav);
    return *rtk_;
  }

 private:
  std::unique_ptr<LUMO_RTK_S> rtk_;  // large: on the heap
};

class Tally {
 public:
  // The epoch's solution against the truth; `reference` is subtracted from the solution first (the moving base's
  // own position, to compare baselines) and `true_reference` from the truth.
  void add(const LUMO_SOL_S& sol, const Position& truth, const double* reference = nullptr,
           const Position& true_reference = {}) {
    ++result_.fed;
    if (sol.status == LUMO_SOLQ_NONE) return;
    ++result_.solved;
    if (sol.status == LUMO_SOLQ_FIX) ++result_.fixed;
    double squared = 0.0;
    for (size_t i = 0; i < 3; ++i) {
      const double d = reference ? (sol.pos_vel[i] - reference[i]) - (truth[i] - true_reference[i])
                                 : sol.pos_vel[i] - truth[i];
      squared += d * d;
    }
    const double error = std::sqrt(squared);
    sum_ += error;
    result_.max_error = std::max(result_.max_error, error);
  }
  Result result() const {
    Result r = result_;
    r.mean_error = r.solved ? sum_ / r.solved : 0.0;
    return r;
  }

 private:
  Result result_;
  double sum_ = 0.0;
};

// The options of the simulated run's tests: the case's systems, the true base and still rover positions, and
// the PPP models this data needs.
LUMO_PRCOPT_S simulated_options(const Case& c, const SimulatedRun& run) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = c.mode;
  opt.dynamics = c.dynamics;
  opt.nav_systems = c.systems;
  if (c.mode >= LUMO_PMODE_PPP_KINEMA) {
    opt.iono_option = LUMO_IONOOPT_IFLC;
    opt.trop_option = LUMO_TROPOPT_EST;
  }
  for (size_t i = 0; i < 3; ++i) {
    opt.base_pos[i] = run.base_truth[i];
    opt.rover_pos[i] = run.still_rover_truth[i];
  }
  // The simulator's Galileo ephemerides state no accuracy prediction.
  if (c.systems & LUMO_SYS_GAL) {
    for (int prn = 1; prn <= LUMO_MAXPRNGAL; ++prn) opt.sat_exclusion[LUMO_satno(LUMO_SYS_GAL, prn) - 1] = 2;
  }
  return opt;
}

Result run_simulated(const Case& c, const SimulatedRun& run) {
  Engine engine(simulated_options(c, run));
  const std::vector<int> fed = fed_tenths(c);
  const std::vector<bool> spoiled = spoiled_epochs(c, fed);
  const bool baseline = c.mode == LUMO_PMODE_MOVEB;  // its base is placed by its own single solution
  Tally tally;
  for (size_t i = 0; i < fed.size(); ++i) {
    const LUMO_RTK_S& rtk = engine.pos(epoch_records(c, run, fed[i], spoiled[i]), run.nav.get());
    tally.add(rtk.sol, run.truth_at(fed[i]), baseline ? rtk.base_pos_vel : nullptr, run.base_truth);
  }
  return tally.result();
}

// The station day's options as its tests take them: iono-free code and phase on two frequencies, a 10 degree
// mask, the antenna delta of the header.
Result run_station_day(const Case& c, const StationDay& day) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = c.mode;
  opt.nav_systems = c.systems;
  opt.elev_mask = kDayElevationMask;
  opt.freq_count = kDayFrequencies;
  opt.iono_option = LUMO_IONOOPT_IFLC;
  opt.trop_option = c.mode == LUMO_PMODE_SINGLE ? LUMO_TROPOPT_SAAS : LUMO_TROPOPT_EST;
  for (size_t i = 0; i < 3; ++i) opt.antenna_delta[0][i] = day.antenna_delta[i];
  Engine engine(opt);
  Tally tally;
  for (const Records& epoch : day.epochs) tally.add(engine.pos(epoch, day.nav.get()).sol, day.position);
  return tally.result();
}

}  // namespace

Result run_case(const Case& c, const Sources& sources) {
  LUMO_setseleph(LUMO_SYS_GAL, c.galileo_selection);
  switch (c.source) {
    case Source::kStillRover: return run_simulated(c, *sources.still);
    case Source::kMovingRover: return run_simulated(c, *sources.moving);
    case Source::kEsbjergDay: return run_station_day(c, *sources.esbjerg);
    case Source::kNyAlesundDay: return run_station_day(c, *sources.ny_alesund);
  }
  return {};
}

std::string result_line(const std::string& name, const Result& r) {
  char line[512];
  if (r.solved) {
    std::snprintf(line, sizeof line, "%s fed %d solved %d fixed %d mean %.4f max %.4f", name.c_str(), r.fed, r.solved,
                  r.fixed, r.mean_error, r.max_error);
  } else {
    std::snprintf(line, sizeof line, "%s fed %d solved 0 fixed 0 mean - max -", name.c_str(), r.fed);
  }
  return line;
}

}  // namespace engine_compare
