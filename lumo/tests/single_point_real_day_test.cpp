// Single-point solutions of a real reference station's day (data/realdata: every 10 minutes of 2024-05-03)
// against the station's surveyed position, with the broadcast ionosphere and troposphere, a 10 degree mask and
// Galileo's I/NAV records: each system alone lands within metres, and no combination of systems is worse than
// the best of its systems. The station records BeiDou B1I as C2X. Each set prints its figures.
#include "quantiles.hpp"
#include "rinex_support.hpp"
#include "sim_static_epochs.hpp"
#include "temp_files.hpp"

#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kObservations = "NYA100NOR_S_20241240000_01D_10M_MO.rnx.gz";
constexpr const char* kNavigation[] = {"NYA100NOR_S_20241240000_01D_GN.rnx.gz",
                                       "NYA100NOR_S_20241240000_01D_EN.rnx.gz",
                                       "NYA100NOR_S_20241240000_01D_CN.rnx.gz"};
constexpr int kDayEpochs = 144;
constexpr double kElevationMask = 10.0 * 3.141592653589793 / 180.0;

// Bounds of a system alone (m) and the share of epochs it must solve.
constexpr double kSolvedShare = 0.95;
constexpr double kHorizontalMedian = 1.5;
constexpr double kPercentile95 = 8.0;  // of the 3D error
// A combination may exceed the best of its systems by this factor.
constexpr double kCombinationMargin = 1.1;

struct Figures {
  int solved = 0;
  double horizontal_median = 0.0, vertical_median = 0.0, median = 0.0, percentile95 = 0.0;  // m; the last two 3D
};

using test_figures::quantile;

class SinglePointRealDay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const test_files::TempFolder unpacked;
    const std::string folder = std::string(LUMO_TEST_DATA_DIR) + "/realdata/";
    for (const char* file : kNavigation) EXPECT_EQ(nav_->read(test_files::unpack_gzip(folder + file, unpacked)), 1);
    EXPECT_EQ(obs_->read(test_files::unpack_gzip(folder + kObservations, unpacked)), 1);
  }
  static void TearDownTestSuite() {
    nav_.reset();
    obs_.reset();
  }

  // The figures of the systems' solutions over the day, printed under the name.
  static Figures solve(const char* name, int systems) {
    const sim_static::GalileoSelection inav(sim_static::GalileoSelection::kInavOnly);
    LUMO_PRCOPT_S opt = LUMO_prcopt_default;
    opt.nav_systems = systems;
    opt.elev_mask = kElevationMask;
    opt.iono_option = LUMO_IONOOPT_BRDC;
    opt.trop_option = LUMO_TROPOPT_SAAS;
    const double* station = obs_->sta.pos;
    double origin[3];
    LUMO_ecef2pos(station, origin);
    std::vector<double> horizontal, vertical, error;
    int epochs = 0;
    const LUMO_OBS_S& obs = obs_->obs;
    LUMO_SOL_S sol{};  // each epoch starts from the last solution, as a receiver's does
    for (int i = 0, j = 0; i < obs.n; i = j) {
      while (j < obs.n && LUMO_timediff(obs.data[j].time, obs.data[i].time) == 0.0) ++j;
      ++epochs;
      if (!LUMO_pntpos(obs.data + i, j - i, &nav_->nav, &opt, &sol, nullptr, nullptr, nullptr)) continue;
      double d[3], enu[3];
      for (int k = 0; k < 3; ++k) d[k] = sol.pos_vel[k] - station[k];
      LUMO_ecef2enu(origin, d, enu);
      horizontal.push_back(std::hypot(enu[0], enu[1]));
      vertical.push_back(std::fabs(enu[2]));
      error.push_back(LUMO_norm(d, 3));
    }
    EXPECT_EQ(epochs, kDayEpochs);
    Figures f;
    f.solved = static_cast<int>(error.size());
    f.horizontal_median = quantile(horizontal, 0.5);
    f.vertical_median = quantile(vertical, 0.5);
    f.median = quantile(error, 0.5);
    f.percentile95 = quantile(error, 0.95);
    std::printf("%-24s %3d of %d epochs: horizontal median %.2f m, vertical median %.2f m, 3D median %.2f m, "
                "95 %% %.2f m\n",
                name, f.solved, epochs, f.horizontal_median, f.vertical_median, f.median, f.percentile95);
    return f;
  }

  static inline std::unique_ptr<rinex_test::Records> nav_ = rinex_test::make_records();
  static inline std::unique_ptr<rinex_test::Records> obs_ = rinex_test::make_records();
};

struct SystemSet {
  const char* name;
  int systems;
};

constexpr SystemSet kSingleSystems[] = {
    {"GPS", LUMO_SYS_GPS}, {"Galileo", LUMO_SYS_GAL}, {"BeiDou", LUMO_SYS_BDS}};

TEST_F(SinglePointRealDay, EachSystemAloneWithinMetres) {
  EXPECT_GT(LUMO_norm(obs_->sta.pos, 3), 6e6) << "the surveyed position from the header";
  for (const SystemSet& s : kSingleSystems) {
    SCOPED_TRACE(s.name);
    const Figures f = solve(s.name, s.systems);
    EXPECT_GE(f.solved, kSolvedShare * kDayEpochs);
    EXPECT_LT(f.horizontal_median, kHorizontalMedian);
    EXPECT_LT(f.percentile95, kPercentile95);
  }
}

TEST_F(SinglePointRealDay, NoCombinationWorseThanItsBestSystem) {
  const SystemSet combinations[] = {{"GPS + Galileo", LUMO_SYS_GPS | LUMO_SYS_GAL},
                                    {"GPS + BeiDou", LUMO_SYS_GPS | LUMO_SYS_BDS},
                                    {"Galileo + BeiDou", LUMO_SYS_GAL | LUMO_SYS_BDS},
                                    {"GPS + Galileo + BeiDou", LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS}};
  std::vector<std::pair<int, Figures>> alone;
  for (const SystemSet& s : kSingleSystems) alone.emplace_back(s.systems, solve(s.name, s.systems));
  for (const SystemSet& c : combinations) {
    SCOPED_TRACE(c.name);
    const Figures f = solve(c.name, c.systems);
    double best_median = INFINITY, best_percentile95 = INFINITY;
    for (const auto& [systems, single] : alone) {
      if (!(systems & c.systems)) continue;
      best_median = std::min(best_median, single.median);
      best_percentile95 = std::min(best_percentile95, single.percentile95);
    }
    EXPECT_EQ(f.solved, kDayEpochs);
    EXPECT_LE(f.median, kCombinationMargin * best_median);
    EXPECT_LE(f.percentile95, kCombinationMargin * best_percentile95);
  }
}

}  // namespace
