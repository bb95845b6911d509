#include "run_case.hpp"

#include "feeding.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace engine_compare {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDayElevationMask = 10.0 * kPi / 180.0;  // rad, as the station days' tests use
constexpr int kDayFrequencies = 2;
constexpr int kLastLowBeidouGeo = 5, kFirstHighBeidouGeo = 59;
constexpr double kMillimetresPerMetre = 1e3;
constexpr size_t kResultLineBytes = 512;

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
    if (sol.status == LUMO_SOLQ_NONE) {
      result_.errors.push_back(kNotSolved);
      return;
    }
    ++result_.solved;
    if (sol.status == LUMO_SOLQ_FIX) ++result_.fixed;
    double squared = 0.0;
    for (size_t i = 0; i < 3; ++i) {
      const double d =
          reference ? (sol.pos_vel[i] - reference[i]) - (truth[i] - true_reference[i]) : sol.pos_vel[i] - truth[i];
      squared += d * d;
    }
    const double error = std::sqrt(squared);
    sum_ += error;
    result_.max_error = std::max(result_.max_error, error);
    result_.errors.push_back(error);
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

bool is_ppp(int mode) { return mode >= LUMO_PMODE_PPP_KINEMA; }

// The options every case shares: its mode, dynamics and systems; PPP on the iono-free combination with the
// zenith delay estimated; elsewhere, on data with an atmosphere, the models it was simulated with.
LUMO_PRCOPT_S case_options(const Case& c, bool atmosphere) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = c.mode;
  opt.dynamics = c.dynamics;
  opt.nav_systems = c.systems;
  if (is_ppp(c.mode)) {
    opt.iono_option = LUMO_IONOOPT_IFLC;
    opt.trop_option = LUMO_TROPOPT_EST;
  } else if (atmosphere) {
    opt.iono_option = LUMO_IONOOPT_BRDC;
    opt.trop_option = LUMO_TROPOPT_SAAS;
  }
  return opt;
}

// The options of the simulated pair's tests: the true base and still rover positions and, with Galileo, its
// satellites whose ephemerides state no accuracy prediction (as the simulator's do) taken all the same.
LUMO_PRCOPT_S pair_options(const Case& c, const SimulatedRun& run) {
  LUMO_PRCOPT_S opt = case_options(c, c.source == Source::kStillAtmosphere);
  for (size_t i = 0; i < 3; ++i) {
    opt.base_pos[i] = run.base_position[i];
    opt.rover_pos[i] = run.still_rover_position[i];
  }
  if (c.systems & LUMO_SYS_GAL) {
    for (int prn = 1; prn <= LUMO_MAXPRNGAL; ++prn) opt.sat_exclusion[LUMO_satno(LUMO_SYS_GAL, prn) - 1] = 2;
  }
  return opt;
}

// sim-static as its tests take it: the BeiDou GEO satellites left out, whose broadcast orbits do not match the
// simulator's sky. The station days as theirs: iono-free code and phase on two frequencies, a 10 degree mask, the
// header's antenna delta.
LUMO_PRCOPT_S station_options(const Case& c, const StationRun& run) {
  if (c.source == Source::kSimStatic || c.source == Source::kSimStaticAtmosphere) {
    LUMO_PRCOPT_S opt = case_options(c, c.source == Source::kSimStaticAtmosphere);
    for (int prn = 1; prn <= LUMO_MAXPRNBDS; ++prn) {
      if (prn <= kLastLowBeidouGeo || prn >= kFirstHighBeidouGeo)
        opt.sat_exclusion[LUMO_satno(LUMO_SYS_BDS, prn) - 1] = 1;
    }
    return opt;
  }
  LUMO_PRCOPT_S opt = case_options(c, false);
  opt.elev_mask = kDayElevationMask;
  opt.freq_count = kDayFrequencies;
  opt.iono_option = LUMO_IONOOPT_IFLC;
  opt.trop_option = c.mode == LUMO_PMODE_SINGLE ? LUMO_TROPOPT_SAAS : LUMO_TROPOPT_EST;
  for (size_t i = 0; i < 3; ++i) opt.antenna_delta[0][i] = run.antenna_delta[i];
  return opt;
}

}  // namespace

Result run_case(const Case& c, const Sources& sources) {
  LUMO_setseleph(LUMO_SYS_GAL, c.galileo_selection);
  const bool pair = is_simulated_pair(c.source);
  Engine engine(pair ? pair_options(c, *sources.pairs.at(c.source))
                     : station_options(c, *sources.stations.at(c.source)));
  const Feed feed(c, sources);
  const bool baseline = c.mode == LUMO_PMODE_MOVEB;  // its base is placed by its own single solution
  Tally tally;
  for (size_t i = 0; i < feed.size(); ++i) {
    const LUMO_RTK_S& rtk = engine.pos(feed.records(i), feed.nav());
    tally.add(rtk.sol, feed.rover_truth(i), baseline ? rtk.base_pos_vel : nullptr, feed.base_truth(i));
  }
  return tally.result();
}

std::string result_line(const std::string& name, const Result& r) {
  char line[kResultLineBytes];
  if (r.solved) {
    std::snprintf(line, sizeof line, "%s fed %d solved %d fixed %d mean %.4f max %.4f", name.c_str(), r.fed, r.solved,
                  r.fixed, r.mean_error, r.max_error);
  } else {
    std::snprintf(line, sizeof line, "%s fed %d solved 0 fixed 0 mean - max -", name.c_str(), r.fed);
  }
  return line;
}

std::string epochs_line(const std::string& name, const Result& r) {
  std::string line = name;
  for (double e : r.errors) {
    line += e == kNotSolved ? std::string(" -") : " " + std::to_string(std::llround(e * kMillimetresPerMetre));
  }
  return line;
}

}  // namespace engine_compare
