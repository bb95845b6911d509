// An epoch of the simulated two-receiver data set whose time is absurd or far off, or whose rover pseudoranges
// are all garbage, between good ones: in every mode, with and without dynamics, the engine refuses it as it does
// an epoch without records, and solves each later epoch. An epoch far off whose ephemerides reach it starts the
// filters anew, and the on-time epoch after it again: each later epoch is solved, and a mode that fixes fixes
// again as soon as it did from the first epoch.
#include "relative_support.hpp"
#include "sim_rtk.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using relative_test::Engine;

constexpr int kGoodBefore = 3, kGoodAfter = 8;
constexpr double kSameSolution = 1e-9;  // m
constexpr int64_t kDay = 86400, kWeek = 7 * kDay;
constexpr int64_t kTenYears = 3652 * kDay;

struct BadEpoch {
  const char* name;
  void (*spoil)(LUMO_OBS_DATA_S& o);  // applied to every record of the epoch
};

const BadEpoch kBadEpochs[] = {
    {"fraction NaN", [](LUMO_OBS_DATA_S& o) { o.time.sec = std::numeric_limits<double>::quiet_NaN(); }},
    {"fraction infinite", [](LUMO_OBS_DATA_S& o) { o.time.sec = std::numeric_limits<double>::infinity(); }},
    {"fraction 1e300", [](LUMO_OBS_DATA_S& o) { o.time.sec = 1e300; }},
    {"seconds unset", [](LUMO_OBS_DATA_S& o) { o.time.time = 0; }},
    {"seconds -5", [](LUMO_OBS_DATA_S& o) { o.time.time = -5; }},
    // Far off, where no ephemeris reaches: no single solution.
    {"10 years ahead", [](LUMO_OBS_DATA_S& o) { o.time.time += kTenYears; }},
    {"1e9 s ahead", [](LUMO_OBS_DATA_S& o) { o.time.time += 1000000000; }},
    {"the largest time", [](LUMO_OBS_DATA_S& o) { o.time.time = std::numeric_limits<int64_t>::max(); }},
    {"one day back", [](LUMO_OBS_DATA_S& o) { o.time.time -= kDay; }},
    {"rover pseudoranges all DBL_MAX", [](LUMO_OBS_DATA_S& o) {
       for (double& p : o.P) {
         if (o.rcv == 1 && p != 0.0) p = DBL_MAX;
       }
     }},
};

// The options of both suites: both systems, the true base and rover positions, the PPP models this data needs.
LUMO_PRCOPT_S sim_rtk_options(int mode, bool dynamics) {
  const sim_rtk::Positions truth = sim_rtk::positions();
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = mode;
  opt.dynamics = dynamics;
  opt.nav_systems = LUMO_SYS_GPS | LUMO_SYS_GAL;
  if (mode >= LUMO_PMODE_PPP_KINEMA) {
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

// The data set, read once a suite, with Galileo's F/NAV selection for each test.
class SimRtk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<sim_rtk::Data>(sim_rtk::kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }

  static std::unique_ptr<sim_rtk::Data> data_;
  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
};

std::unique_ptr<sim_rtk::Data> SimRtk::data_;

using Case = std::tuple<BadEpoch, int, bool>;  // the bad epoch, the mode, dynamics

class RtkEpochTime : public SimRtk, public ::testing::WithParamInterface<Case> {};

// Compared with an engine given no records at all in the bad epoch's place.
TEST_P(RtkEpochTime, RefusedLikeAnEmptyEpochAndLaterEpochsSolved) {
  const auto& [bad, mode, dynamics] = GetParam();
  const LUMO_PRCOPT_S opt = sim_rtk_options(mode, dynamics);
  Engine rtk(opt), empty(opt);
  for (int k = 0; k < kGoodBefore + 1 + kGoodAfter; ++k) {
    sim_rtk::Records records = data_->epochs()[k];
    sim_rtk::Records alike = records;
    if (k == kGoodBefore) {
      for (LUMO_OBS_DATA_S& o : records) bad.spoil(o);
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

// Every case of a table in every mode, without and with dynamics, and the name of each.
template <typename T, size_t N>
auto in_every_mode(const T (&cases)[N]) {
  return ::testing::Combine(::testing::ValuesIn(cases), ::testing::Range(LUMO_PMODE_SINGLE, LUMO_PMODE_PPP_FIXED + 1),
                            ::testing::Bool());
}

template <typename Param>
std::string name(const ::testing::TestParamInfo<Param>& info) {
  const auto& [c, mode, dynamics] = info.param;
  return relative_test::test_name(c.name) + "_mode" + std::to_string(mode) + (dynamics ? "_dynamics" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, RtkEpochTime, in_every_mode(kBadEpochs), name<Case>);

// An epoch 520 weeks ahead or one week back, as are the ephemerides handed with it (so its single solution
// succeeds, on the same sky), at the 15th of 70 epochs, fix and hold on.
struct FarEpoch {
  const char* name;
  int64_t weeks;
};

const FarEpoch kFarEpochs[] = {
    {"520 weeks ahead", 520},
    {"one week back", -1},
};

// The navigation data with every ephemeris moved by whole weeks (its time of week unchanged).
class MovedNavigation {
 public:
  MovedNavigation(const LUMO_NAV_S& nav, int64_t weeks) : nav_(nav), eph_(nav.eph, nav.eph + nav.n) {
    const double by = static_cast<double>(weeks * kWeek);
    for (LUMO_EPH_S& e : eph_) {
      e.week += static_cast<int>(weeks);
      for (LUMO_TIME_S* t : {&e.toe, &e.toc, &e.ttr}) *t = LUMO_timeadd(*t, by);
    }
    nav_.eph = eph_.data();
  }
  const LUMO_NAV_S& nav() const { return nav_; }

 private:
  LUMO_NAV_S nav_;
  std::vector<LUMO_EPH_S> eph_;
};

using FarCase = std::tuple<FarEpoch, int, bool>;  // the far epoch, the mode, dynamics

class RtkEpochRestart : public SimRtk, public ::testing::WithParamInterface<FarCase> {};

TEST_P(RtkEpochRestart, FiltersStartAnewAndFixAsSoonAsAtTheFirstEpoch) {
  constexpr int kEpochs = 70, kFar = 15;
  const auto& [far, mode, dynamics] = GetParam();
  LUMO_PRCOPT_S opt = sim_rtk_options(mode, dynamics);
  opt.ar_mode = 3;  // fix and hold
  const MovedNavigation moved(data_->nav(), far.weeks);
  Engine rtk(opt);
  int first_fix = -1;  // epochs the first start needed before its first fix
  for (int k = 0; k < kEpochs; ++k) {
    sim_rtk::Records records = data_->epochs()[k];
    if (k == kFar) {
      for (LUMO_OBS_DATA_S& o : records) o.time.time += far.weeks * kWeek;
    }
    rtk.pos(records, k == kFar ? moved.nav() : data_->nav());
    const std::string at = "epoch " + std::to_string(k) + "\n" + rtk.messages();
    if (k < kFar) {
      if (first_fix < 0 && rtk->sol.status == LUMO_SOLQ_FIX) first_fix = k;
      continue;
    }
    const int start = k == kFar ? kFar : kFar + 1;  // the far epoch, and the one after it, start anew
    EXPECT_NEAR(rtk->epoch_dt, k == start ? 0.0 : 1.0, 1e-6) << at;
    EXPECT_NE(rtk->sol.status, LUMO_SOLQ_NONE) << at;
    if (first_fix >= 0 && k - start >= first_fix) {
      EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_FIX) << at;
    }
    for (float c : rtk->sol.pos_cov) EXPECT_TRUE(std::isfinite(c)) << at;
    for (int i = 0; i < rtk->state_count; ++i) {
      ASSERT_TRUE(std::isfinite(rtk->x[i]) && std::isfinite(rtk->P[i + i * rtk->state_count])) << at << " state " << i;
    }
  }
  if (mode >= LUMO_PMODE_KINEMA && mode <= LUMO_PMODE_FIXED) {
    EXPECT_GE(first_fix, 0) << "the first start fixes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RtkEpochRestart, in_every_mode(kFarEpochs), name<FarCase>);

}  // namespace
