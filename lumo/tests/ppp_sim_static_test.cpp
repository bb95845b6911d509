// Precise point positioning on the simulated static data set, whose broadcast orbits and clocks are the
// simulator's own: the filter must converge to centimetres. GPS only (no group delay of the other systems'
// codes is corrected), two frequencies, the models the simulator does not apply switched off.
#include "lumo_rtk.h"
#include "sim_static.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kHour = 3600.0;
constexpr double kDegree = 3.141592653589793 / 180.0;

LUMO_PRCOPT_S ppp_options(int mode, int iono_option = LUMO_IONOOPT_IFLC, int trop_option = LUMO_TROPOPT_EST) {
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS, iono_option, trop_option);
  opt.mode = mode;
  opt.freq_count = 2;
  const std::array<double, 3> truth = sim_static::truth_ecef();
  for (int i = 0; i < 3; ++i) opt.rover_pos[i] = truth[i];
  return opt;
}

double distance_to_truth(const LUMO_SOL_S& sol) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = sol.pos_vel[i] - truth[i];
  return LUMO_norm(d, 3);
}

struct Enu {
  double horizontal, vertical;
};
Enu enu_error(const LUMO_SOL_S& sol) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  double pos[3], d[3], e[3];
  LUMO_ecef2pos(truth.data(), pos);
  for (int i = 0; i < 3; ++i) d[i] = sol.pos_vel[i] - truth[i];
  LUMO_ecef2enu(pos, d, e);
  return {std::hypot(e[0], e[1]), std::fabs(e[2])};
}

// The engine run over every epoch of the Klobuchar/Saastamoinen folder.
class PppRun {
 public:
  explicit PppRun(const LUMO_PRCOPT_S& opt) : data_(sim_static::kKlobucharSaastamoinen) {
    LUMO_rtkinit(&rtk_, &opt);
  }
  ~PppRun() { LUMO_rtkfree(&rtk_); }
  PppRun(const PppRun&) = delete;
  PppRun& operator=(const PppRun&) = delete;

  std::vector<LUMO_OBS_DATA_S> records(size_t e) const { return data_.epochs()[e]; }
  // Processes one epoch's records; returns LUMO_rtkpos's result.
  int step(std::vector<LUMO_OBS_DATA_S> obs) {
    return LUMO_rtkpos(&rtk_, obs.data(), static_cast<int>(obs.size()), &data_.nav());
  }
  int step(size_t e) { return step(records(e)); }
  double hours(size_t e) const { return LUMO_timediff(data_.epochs()[e][0].time, data_.epochs()[0][0].time) / kHour; }
  size_t count() const { return data_.epochs().size(); }
  LUMO_RTK_S& rtk() { return rtk_; }
  const LUMO_NAV_S& nav() const { return data_.nav(); }

 private:
  sim_static::Epochs data_;
  LUMO_RTK_S rtk_{};
};

struct Case {
  const char* name;
  int mode, iono_option, trop_option;
  double elev_mask_deg;
  double first_hours;    // from this time on
  double bound;          // 3-D error (m)
  double last_bound;     // 3-D error at the last epoch (m)
};

// With the estimated zenith delay the troposphere model fits the simulator's slant delays to millimetres at
// every elevation (see the atmosphere tests), yet the static runs settle 6-7 cm low with the 15-degree mask:
// - every phase carries the ephemeris variance of its satellite, the square of the smallest URA (2.4 m) for this
//   file's 1.2 m accuracy, so the phases tell the filter almost nothing about the zenith delay;
// - the epochs are 5 minutes apart and the ionosphere moves the geometry-free phase by 0.2 m on average between
//   them (more than the 0.05 m slip threshold in four changes of five), so nearly every phase bias restarts.
// The zenith state thus keeps its start from the SBAS model, 2.1 cm above the simulator's, and the height takes
// it. The Saastamoinen model (plain 1/cos z) departs from the simulator below about 25 degrees: 6-7 cm more at
// 15-17 degrees. With a 22-degree mask that run stays within 2 cm: that case holds the 3 cm at the last epoch.
TEST(PppSimStatic, ConvergesToCentimetres) {
  const Case cases[] = {
      {"static, iono-free, estimated zenith delay", LUMO_PMODE_PPP_STATIC, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST, 15.0,
       1.0, 0.10, 0.07},
      {"static, iono-free, Saastamoinen", LUMO_PMODE_PPP_STATIC, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_SAAS, 15.0, 1.0, 0.10,
       0.07},
      {"static, iono-free, Saastamoinen, 22 degree mask", LUMO_PMODE_PPP_STATIC, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_SAAS,
       22.0, 1.0, 0.10, 0.03},
      {"kinematic, iono-free, estimated zenith delay", LUMO_PMODE_PPP_KINEMA, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST,
       15.0, 2.0, 0.15, 0.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_PRCOPT_S opt = ppp_options(c.mode, c.iono_option, c.trop_option);
    opt.elev_mask = c.elev_mask_deg * kDegree;
    PppRun run(opt);
    double converged = -1.0;
    for (size_t e = 0; e < run.count(); ++e) {
      ASSERT_EQ(run.step(e), 1);
      const LUMO_SOL_S& sol = run.rtk().sol;
      EXPECT_EQ(sol.status, LUMO_SOLQ_PPP) << "epoch " << e;
      const double error = distance_to_truth(sol);
      const Enu enu = enu_error(sol);
      std::printf("%s: %.2f h, 3-D error %.4f m (horizontal %.4f, vertical %.4f)\n", c.name, run.hours(e), error,
                  enu.horizontal, enu.vertical);
      if (error > c.bound) converged = -1.0;
      else if (converged < 0.0) converged = run.hours(e);
      if (run.hours(e) >= c.first_hours) {
        EXPECT_LE(error, c.bound) << "epoch " << e;
      }
      if (e + 1 == run.count()) {
        EXPECT_LE(error, c.last_bound);
      }
    }
    std::printf("%s: within %.2f m from %.2f h on\n", c.name, c.bound, converged);
  }
}

TEST(PppSimStatic, FixedModeEstimatesTheSimulatorsZenithDelay) {
  PppRun run(ppp_options(LUMO_PMODE_PPP_FIXED));
  const std::vector<sim_static::SatRow> rows = sim_static::read_sat_data(sim_static::kKlobucharSaastamoinen);
  std::vector<char> text(LUMO_STATTEXT_SIZE);
  for (size_t e = 0; e < run.count(); ++e) {
    ASSERT_EQ(run.step(e), 1);
    ASSERT_EQ(run.rtk().sol.status, LUMO_SOLQ_PPP);
  }
  // The simulator's zenith delay: the slant delay of the highest satellite at the last epoch over its mapping.
  int week = 0;
  const double tow = LUMO_time2gpst(run.rtk().sol.time, &week);
  const sim_static::SatRow* highest = nullptr;
  for (const sim_static::SatRow& row : rows) {
    if (row.gps_week != week || std::fabs(row.gps_seconds - tow) > 0.5) continue;
    if (!highest || row.elevation > highest->elevation) highest = &row;
  }
  ASSERT_NE(highest, nullptr);
  const double zenith = highest->tropo_delay * 299792458.0 * std::sin(highest->elevation);
  ASSERT_GT(LUMO_rtkoutstat(&run.rtk(), text.data()), 0);
  const char* trop = std::strstr(text.data(), "$TROP,");
  ASSERT_NE(trop, nullptr);
  int line_week = 0, st = 0, receiver = 0;
  double line_tow = 0.0, ztd = 0.0, sd = 0.0;
  ASSERT_EQ(std::sscanf(trop, "$TROP,%d,%lf,%d,%d,%lf,%lf", &line_week, &line_tow, &st, &receiver, &ztd, &sd), 6);
  std::printf("zenith delay: estimated %.4f m, simulator %.4f m (satellite elevation %.1f deg)\n", ztd, zenith,
              highest->elevation * 180.0 / 3.141592653589793);
  EXPECT_NEAR(ztd, zenith, 0.03);
}

TEST(PppSimStatic, BroadcastModelsKeepTheSinglePointBounds) {
  PppRun run(ppp_options(LUMO_PMODE_PPP_STATIC, LUMO_IONOOPT_BRDC, LUMO_TROPOPT_SAAS));
  for (size_t e = 0; e < run.count(); ++e) {
    ASSERT_EQ(run.step(e), 1);
    ASSERT_EQ(run.rtk().sol.status, LUMO_SOLQ_PPP) << "epoch " << e;
    const Enu error = enu_error(run.rtk().sol);
    EXPECT_LT(error.horizontal, 0.05) << "epoch " << e;
    EXPECT_LT(error.vertical, 0.3) << "epoch " << e;
  }
}

TEST(PppSimStatic, PreciseEphemerisOptionGivesNoPppEpoch) {
  LUMO_PRCOPT_S opt = ppp_options(LUMO_PMODE_PPP_STATIC);
  opt.eph_option = 1;  // no precise orbits reach the engine: no satellite has a position
  PppRun run(opt);
  for (size_t e = 0; e < 3; ++e) {
    EXPECT_EQ(run.step(e), 0);
    EXPECT_EQ(run.rtk().sol.status, LUMO_SOLQ_NONE);
  }
}

// The PPP state count by options: position (9 with dynamics), 7 clocks, troposphere (1, or 3 with gradients),
// 231 ionosphere states when estimated, the third-frequency code bias, 231 phase biases per filter frequency
// (one when iono-free). The engine sizes both state sets with it.
TEST(PppStates, CountByOptions) {
  struct CountCase {
    const char* name;
    int freq_count, iono_option, trop_option, dynamics;
    int count;
  };
  const CountCase cases[] = {
      {"3 frequencies, iono-free, zenith delay", 3, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST, 0, 3 + 7 + 1 + 1 + 231},
      {"2 frequencies, iono-free, zenith delay", 2, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST, 0, 3 + 7 + 1 + 231},
      {"1 frequency, broadcast models", 1, LUMO_IONOOPT_BRDC, LUMO_TROPOPT_SAAS, 0, 3 + 7 + 231},
      {"2 frequencies, estimated ionosphere, gradients, dynamics", 2, LUMO_IONOOPT_EST, LUMO_TROPOPT_ESTG, 1,
       9 + 7 + 3 + 231 + 2 * 231},
      {"3 frequencies, estimated ionosphere", 3, LUMO_IONOOPT_EST, LUMO_TROPOPT_OFF, 0, 3 + 7 + 231 + 1 + 3 * 231},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_PRCOPT_S opt = LUMO_prcopt_default;
    opt.mode = LUMO_PMODE_PPP_KINEMA;
    opt.freq_count = c.freq_count;
    opt.iono_option = c.iono_option;
    opt.trop_option = c.trop_option;
    opt.dynamics = c.dynamics;
    EXPECT_EQ(LUMO_pppnx(&opt), c.count);
    LUMO_RTK_S rtk{};
    LUMO_rtkinit(&rtk, &opt);
    EXPECT_EQ(rtk.state_count, c.count);
    EXPECT_EQ(rtk.real_state_count, c.count);
    LUMO_rtkfree(&rtk);
  }
  EXPECT_EQ(LUMO_pppnx(nullptr), 0);
}

// State indices of the layout for fewer than three frequencies: position, 7 clocks, troposphere, the ionosphere
// per satellite slot (estimated option), then the phase biases of the first frequency.
constexpr int kPositionAndClocks = 3 + 7;
int troposphere_states(const LUMO_PRCOPT_S& opt) {
  return opt.trop_option == LUMO_TROPOPT_EST ? 1 : opt.trop_option == LUMO_TROPOPT_ESTG ? 3 : 0;
}
int ionosphere_index(const LUMO_PRCOPT_S& opt, int sat) { return kPositionAndClocks + troposphere_states(opt) + sat - 1; }
int phase_bias_index(const LUMO_PRCOPT_S& opt, int sat) {
  return ionosphere_index(opt, sat) + (opt.iono_option == LUMO_IONOOPT_EST ? LUMO_MAXSAT : 0);
}

// Edits of an epoch's records for the status cases.
void all_records(std::vector<LUMO_OBS_DATA_S>&) {}
void phases_of_three_gps_satellites(std::vector<LUMO_OBS_DATA_S>& obs) {
  int with_phase = 0;
  for (LUMO_OBS_DATA_S& o : obs) {
    if (LUMO_satsys(o.sat, nullptr) != LUMO_SYS_GPS) continue;
    if (with_phase++ >= 3) std::fill(std::begin(o.L), std::end(o.L), 0.0);
  }
}
void first_frequency_only(std::vector<LUMO_OBS_DATA_S>& obs) {
  for (LUMO_OBS_DATA_S& o : obs) {
    for (int f = 1; f < LUMO_NFREQ; ++f) o.L[f] = o.P[f] = 0.0;
  }
}
// The second and third GPS records: a phase and a code that are not finite.
constexpr int kNotFiniteRecords[] = {1, 2};
void not_finite_measurements(std::vector<LUMO_OBS_DATA_S>& obs) {
  int gps = 0;
  for (LUMO_OBS_DATA_S& o : obs) {
    if (LUMO_satsys(o.sat, nullptr) != LUMO_SYS_GPS) continue;
    if (gps == kNotFiniteRecords[0]) o.L[1] = std::numeric_limits<double>::quiet_NaN();
    if (gps == kNotFiniteRecords[1]) o.P[0] = -std::numeric_limits<double>::infinity();
    ++gps;
  }
}

// The solution status by options and records; a PPP epoch stays within a metre of the truth and leaves out the
// satellites whose measurements are not finite.
TEST(PppEdgeCases, StatusByOptionsAndObservations) {
  constexpr double kNear = 1.0;  // m
  struct StatusCase {
    const char* name;
    int trop_option, iono_option;
    void (*edit)(std::vector<LUMO_OBS_DATA_S>&);
    int status;
  };
  const StatusCase cases[] = {
      {"troposphere off: no PPP epoch", LUMO_TROPOPT_OFF, LUMO_IONOOPT_IFLC, all_records, LUMO_SOLQ_SINGLE},
      {"ionosphere off: no PPP epoch", LUMO_TROPOPT_EST, LUMO_IONOOPT_OFF, all_records, LUMO_SOLQ_SINGLE},
      {"ionosphere option 6: no PPP epoch", LUMO_TROPOPT_EST, LUMO_IONOOPT_QZS, all_records, LUMO_SOLQ_SINGLE},
      {"troposphere with gradients", LUMO_TROPOPT_ESTG, LUMO_IONOOPT_IFLC, all_records, LUMO_SOLQ_PPP},
      {"estimated ionosphere", LUMO_TROPOPT_EST, LUMO_IONOOPT_EST, all_records, LUMO_SOLQ_PPP},
      {"three satellites with phases", LUMO_TROPOPT_EST, LUMO_IONOOPT_IFLC, phases_of_three_gps_satellites,
       LUMO_SOLQ_NONE},
      {"first frequency only, iono-free: no PPP epoch", LUMO_TROPOPT_EST, LUMO_IONOOPT_IFLC, first_frequency_only,
       LUMO_SOLQ_SINGLE},
      {"first frequency only, estimated ionosphere", LUMO_TROPOPT_EST, LUMO_IONOOPT_EST, first_frequency_only,
       LUMO_SOLQ_SINGLE},
      {"a phase and a code not finite", LUMO_TROPOPT_EST, LUMO_IONOOPT_IFLC, not_finite_measurements,
       LUMO_SOLQ_PPP},
  };
  constexpr size_t kEpochs = 3;
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_PRCOPT_S opt = ppp_options(LUMO_PMODE_PPP_STATIC, c.iono_option, c.trop_option);
    opt.output_single = 1;  // an epoch without PPP keeps the single-point status
    PppRun run(opt);
    for (size_t e = 0; e < kEpochs; ++e) {
      std::vector<LUMO_OBS_DATA_S> obs = run.records(e);
      c.edit(obs);
      run.step(obs);
      const LUMO_SOL_S& sol = run.rtk().sol;
      EXPECT_EQ(sol.status, c.status) << "epoch " << e;
      if (sol.status != LUMO_SOLQ_PPP) continue;
      EXPECT_LT(distance_to_truth(sol), kNear) << "epoch " << e;
      if (c.edit != not_finite_measurements) continue;
      std::vector<int> gps;
      for (const LUMO_OBS_DATA_S& o : obs) {
        if (LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GPS) gps.push_back(o.sat);
      }
      for (int k : kNotFiniteRecords) EXPECT_EQ(run.rtk().ssat[gps.at(k) - 1].valid_freq[0], 0) << "G" << gps.at(k);
    }
  }
}

constexpr int kSeenSat = 14;  // a GPS satellite seen in every epoch

// A satellite observed for a few epochs and then missing: its phase bias is dropped once the outage exceeds
// max_outage, its estimated ionosphere at the first time update after the outage exceeds the ionosphere gap
// (120 epochs, or the number after "-GAP_RESION=": none keeps 120, a negative one drops the state at once, a
// huge one never; an option at the very end of an unterminated field is read within it). Runs longer than the
// data set walk back through it and on again (the filter sees the time go back an epoch at a time; a jump back
// to the first epoch, hours, would start it anew).
TEST(PppEdgeCases, StatesResetAfterLongerGaps) {
  constexpr size_t kSeenEpochs = 5;
  constexpr int kMaxOutage = 5;
  struct GapCase {
    const char* name;
    int iono_option;
    const char* ppp_options;
    size_t missing;
    bool reset;
    bool at_field_end = false;  // the option text ends the field, without a terminator
  };
  const GapCase cases[] = {
      {"phase bias through max_outage epochs", LUMO_IONOOPT_IFLC, "", kMaxOutage, false},
      {"phase bias after one more", LUMO_IONOOPT_IFLC, "", kMaxOutage + 1, true},
      {"ionosphere through the default gap", LUMO_IONOOPT_EST, "", 121, false},
      {"ionosphere beyond the default gap", LUMO_IONOOPT_EST, "", 122, true},
      {"ionosphere through the gap of 30", LUMO_IONOOPT_EST, "-GAP_RESION=30", 31, false},
      {"ionosphere beyond the gap of 30", LUMO_IONOOPT_EST, "-GAP_RESION=30", 32, true},
      {"gap option without a number", LUMO_IONOOPT_EST, "-GAP_RESION=", 2, false},
      {"negative gap", LUMO_IONOOPT_EST, "-GAP_RESION=-5", 1, true},
      {"huge gap", LUMO_IONOOPT_EST, "-GAP_RESION=99999999999999999999", 2, false},
      {"gap of 1 ending an unterminated field", LUMO_IONOOPT_EST, "-GAP_RESION=1", 3, true, true},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_PRCOPT_S opt = ppp_options(LUMO_PMODE_PPP_STATIC, c.iono_option);
    opt.max_outage = kMaxOutage;
    if (c.at_field_end) {
      const size_t length = std::strlen(c.ppp_options);
      std::memset(opt.ppp_options, ' ', sizeof opt.ppp_options);
      std::memcpy(opt.ppp_options + sizeof opt.ppp_options - length, c.ppp_options, length);
    } else {
      std::snprintf(opt.ppp_options, sizeof opt.ppp_options, "%s", c.ppp_options);
    }
    const int index =
        c.iono_option == LUMO_IONOOPT_EST ? ionosphere_index(opt, kSeenSat) : phase_bias_index(opt, kSeenSat);
    PppRun run(opt);
    for (size_t e = 0; e < kSeenEpochs + c.missing; ++e) {
      const size_t turn = 2 * (run.count() - 1), walked = e % turn;
      std::vector<LUMO_OBS_DATA_S> obs = run.records(walked < run.count() ? walked : turn - walked);
      if (e >= kSeenEpochs) {
        obs.erase(std::remove_if(obs.begin(), obs.end(), [](const LUMO_OBS_DATA_S& o) { return o.sat == kSeenSat; }),
                  obs.end());
      }
      run.step(obs);
      ASSERT_EQ(run.rtk().sol.status, LUMO_SOLQ_PPP) << "epoch " << e;
      if (e + 1 == kSeenEpochs) {
        ASSERT_NE(run.rtk().x[index], 0.0);
      }
    }
    EXPECT_EQ(run.rtk().x[index] == 0.0, c.reset);
  }
}

// The time update alone, seen through an epoch whose satellites the single-point stage did not use (no
// measurement update follows): the static position keeps its states and its variance grows by the static
// process noise over the epoch's time step, the kinematic one restarts from the single solution; a phase bias
// keeps its state and gains its process noise, except with instantaneous ambiguity resolution (ar_mode 2),
// which restarts every phase bias from the epoch's measurements.
TEST(PppEdgeCases, TimeUpdateByModeAndAmbiguityResolution) {
  constexpr double kStaticNoise = 0.01;  // m/sqrt(s)
  constexpr double kVarRestart = 60.0 * 60.0;
  constexpr size_t kEpochs = 3;
  struct TimeUpdateCase {
    const char* name;
    int mode, ar_mode;
    bool position_restarts, bias_restarts;
  };
  const TimeUpdateCase cases[] = {
      {"static", LUMO_PMODE_PPP_STATIC, 1, false, false},
      {"static, instantaneous ambiguity resolution", LUMO_PMODE_PPP_STATIC, 2, false, true},
      {"kinematic", LUMO_PMODE_PPP_KINEMA, 1, true, false},
  };
  for (const TimeUpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_PRCOPT_S opt = ppp_options(c.mode);
    opt.ar_mode = c.ar_mode;
    opt.process_noise[5] = kStaticNoise;
    PppRun run(opt);
    for (size_t e = 0; e < kEpochs; ++e) ASSERT_EQ(run.step(e), 1);
    LUMO_RTK_S& rtk = run.rtk();
    ASSERT_EQ(rtk.sol.status, LUMO_SOLQ_PPP);
    const int nx = rtk.state_count, bias = phase_bias_index(opt, kSeenSat);
    auto variance = [&](int i) { return rtk.P[i + static_cast<size_t>(i) * nx]; };
    const std::vector<double> x(rtk.x, rtk.x + nx);
    std::vector<double> var(static_cast<size_t>(nx));
    for (int i = 0; i < nx; ++i) var[static_cast<size_t>(i)] = variance(i);
    ASSERT_NE(x[static_cast<size_t>(bias)], 0.0);
    const double dt = rtk.epoch_dt;
    ASSERT_GT(dt, 0.0);

    // The last epoch's records again: no slip, and no measurement update.
    for (LUMO_SSAT_S& s : rtk.ssat) s.valid = 0;
    std::vector<LUMO_OBS_DATA_S> obs = run.records(kEpochs - 1);
    LUMO_pppos(&rtk, obs.data(), static_cast<int>(obs.size()), &run.nav());
    for (int i = 0; i < 3; ++i) {
      if (c.position_restarts) {
        EXPECT_EQ(rtk.x[i], rtk.sol.pos_vel[i]);
        EXPECT_EQ(variance(i), kVarRestart);
      } else {
        EXPECT_EQ(rtk.x[i], x[static_cast<size_t>(i)]);
        EXPECT_NEAR(variance(i), var[static_cast<size_t>(i)] + kStaticNoise * kStaticNoise * dt, 1e-9);
      }
    }
    if (c.bias_restarts) {
      EXPECT_EQ(variance(bias), kVarRestart);
    } else {
      EXPECT_EQ(rtk.x[bias], x[static_cast<size_t>(bias)]);
      EXPECT_NEAR(variance(bias), var[static_cast<size_t>(bias)] + opt.process_noise[0] * opt.process_noise[0] * dt,
                  1e-12);
    }
    EXPECT_NE(rtk.x[bias], 0.0);
  }
}

// G03 is in the earth's shadow from epoch 35 to 42 (its simulated positions against the sun's); the navigation
// data hold no antenna types, so the test applies to every satellite.
TEST(PppEdgeCases, EclipseExclusionLeavesOutTheShadowedSatellite) {
  constexpr int kShadowed = 3;
  constexpr size_t kFirstInShadow = 35, kLastInShadow = 42;
  for (const int exclusion : {0, 1}) {
    SCOPED_TRACE(exclusion ? "with eclipse exclusion" : "without");
    LUMO_PRCOPT_S opt = ppp_options(LUMO_PMODE_PPP_STATIC);
    opt.pos_options[3] = exclusion;
    PppRun run(opt);
    for (size_t e = 0; e <= kLastInShadow + 1; ++e) {
      run.step(e);
      if (e + 1 < kFirstInShadow) continue;
      ASSERT_EQ(run.rtk().sol.status, LUMO_SOLQ_PPP) << "epoch " << e;
      const bool shadowed = e >= kFirstInShadow && e <= kLastInShadow;
      EXPECT_EQ(run.rtk().ssat[kShadowed - 1].valid_freq[0] != 0, !(exclusion && shadowed)) << "epoch " << e;
    }
  }
}

}  // namespace
