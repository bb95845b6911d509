// An epoch of the simulated two-receiver data set whose time is absurd, between good ones: in every mode, with
// and without dynamics, the engine refuses it as it does an epoch without records, and solves each later epoch.
#include "relative_support.hpp"
#include "sim_rtk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

namespace {

using relative_test::Engine;

constexpr int kGoodBefore = 3, kGoodAfter = 8;
constexpr double kSameSolution = 1e-9;  // m

struct BadTime {
  const char* name;
  void (*spoil)(LUMO_TIME_S& t);
};

const BadTime kBadTimes[] = {
    {"fraction NaN", [](LUMO_TIME_S& t) { t.sec = std::numeric_limits<double>::quiet_NaN(); }},
    {"fraction infinite", [](LUMO_TIME_S& t) { t.sec = std::numeric_limits<double>::infinity(); }},
    {"fraction 1e300", [](LUMO_TIME_S& t) { t.sec = 1e300; }},
    {"seconds unset", [](LUMO_TIME_S& t) { t.time = 0; }},
    {"seconds -5", [](LUMO_TIME_S& t) { t.time = -5; }},
};

using Case = std::tuple<BadTime, int, bool>;  // the bad time, the mode, dynamics

class RtkEpochTime : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<sim_rtk::Data>(sim_rtk::kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }

  static LUMO_PRCOPT_S options(int mode, bool dynamics) {
    const sim_rtk::Positions truth = sim_rtk::positions();
    LUMO_PRCOPT_S opt = LUMO_prcopt_default;
    opt.mode = mode;
    opt.dynamics = dynamics;
    opt.nav_systems = LUMO_SYS_GPS | LUMO_SYS_GAL;
    if (mode >= LUMO_PMODE_PPP_KINEMA) {  // the models PPP needs on this data
      opt.iono_option = LUMO_IONOOPT_IFLC;
      opt.trop_option = LUMO_TROPOPT_EST;
    }
    for (int i = 0; i < 3; ++i) {
      opt.base_pos[i] = truth.base[i];
      opt.rover_pos[i] = truth.rover[i];
    }
    // The simulator's Galileo ephemerides state no accuracy prediction.
    for (int prn = 1; prn <= LUMO_MAXPRNGAL; ++prn) opt.sat_exclusion[LUMO_satno(LUMO_SYS_GAL, prn) - 1] = 2;
    return opt;
  }

  static std::unique_ptr<sim_rtk::Data> data_;
  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
};

std::unique_ptr<sim_rtk::Data> RtkEpochTime::data_;

// Compared with an engine given no records at all in the bad epoch's place.
TEST_P(RtkEpochTime, RefusedLikeAnEmptyEpochAndLaterEpochsSolved) {
  const auto& [bad, mode, dynamics] = GetParam();
  const LUMO_PRCOPT_S opt = options(mode, dynamics);
  Engine rtk(opt), empty(opt);
  for (int k = 0; k < kGoodBefore + 1 + kGoodAfter; ++k) {
    sim_rtk::Records records = data_->epochs()[k];
    sim_rtk::Records alike = records;
    if (k == kGoodBefore) {
      for (LUMO_OBS_DATA_S& o : records) bad.spoil(o.time);
      alike.clear();
    }
    const std::string at = "epoch " + std::to_string(k);
    EXPECT_EQ(rtk.pos(records, data_->nav()), empty.pos(alike, data_->nav())) << at;
    EXPECT_EQ(rtk->sol.status, empty->sol.status) << at;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rtk->sol.pos_vel[i], empty->sol.pos_vel[i], kSameSolution) << at;
    EXPECT_EQ(rtk->epoch_dt, empty->epoch_dt) << at;
    if (k <= kGoodBefore) continue;
    EXPECT_NE(rtk->sol.status, LUMO_SOLQ_NONE) << at << "\n" << rtk.messages();
    EXPECT_NEAR(rtk->epoch_dt, k == kGoodBefore + 1 ? 2.0 : 1.0, 1e-6) << at;
    for (int i = 0; i < rtk->state_count; ++i) {
      ASSERT_TRUE(std::isfinite(rtk->x[i]) && std::isfinite(rtk->P[i + i * rtk->state_count])) << at << " state " << i;
    }
  }
}

std::string name(const ::testing::TestParamInfo<Case>& info) {
  const auto& [bad, mode, dynamics] = info.param;
  return relative_test::test_name(bad.name) + "_mode" + std::to_string(mode) + (dynamics ? "_dynamics" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, RtkEpochTime,
                         ::testing::Combine(::testing::ValuesIn(kBadTimes), ::testing::Range(LUMO_PMODE_SINGLE,
                                                                                              LUMO_PMODE_PPP_FIXED + 1),
                                            ::testing::Bool()),
                         name);

}  // namespace
