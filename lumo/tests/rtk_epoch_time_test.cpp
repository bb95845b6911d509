// An epoch of the simulated two-receiver data set whose time is absurd or far off, or whose rover pseudoranges
// are all garbage, between good ones: in every mode, with and without dynamics, the engine refuses it as it does
// an epoch without records, and solves each later epoch. An epoch far off whose ephemerides reach it starts the
// filters anew, and the on-time epoch after it again: each later epoch is solved, and a mode that fixes fixes
// again as soon as it did from the first epoch. An epoch refused mid-run changes nothing. Epochs dated a minute to
// two hours away, at every data rate, leave no variance negative and the run back on the clean one.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using relative_test::Engine;
using sim_rtk::SimRtk;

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

using Case = std::tuple<BadEpoch, int, bool>;  // the bad epoch, the mode, dynamics

class RtkEpochTime : public SimRtk, public ::testing::WithParamInterface<Case> {};

// Compared with an engine given no records at all in the bad epoch's place.
TEST_P(RtkEpochTime, RefusedLikeAnEmptyEpochAndLaterEpochsSolved) {
  const auto& [bad, mode, dynamics] = GetParam();
  const LUMO_PRCOPT_S opt = sim_rtk::options(mode, dynamics);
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
  LUMO_PRCOPT_S opt = sim_rtk::options(mode, dynamics);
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

// An epoch mid-run that the engine refuses: both receivers dated off (its single solution fails, and without
// dynamics, or with a step the motion cannot reach, nothing carries the position to it), or in the moving-base
// mode a base dated off. It changes nothing: the call returns 0 with no solution status and the last solution
// taken, the next epoch's step is measured from that one, and every later epoch is solved exactly as in the run
// without the refused one.
struct RefusedEpoch {
  int mode;
  bool dynamics;
  double offset;  // s
  bool base_only;
};

const RefusedEpoch kRefusedEpochs[] = {
    {LUMO_PMODE_KINEMA, false, -7201.0, false},    {LUMO_PMODE_KINEMA, false, -10.0, false},
    {LUMO_PMODE_KINEMA, false, 10.0, false},       {LUMO_PMODE_KINEMA, false, 7201.0, false},
    {LUMO_PMODE_PPP_KINEMA, false, -7201.0, false}, {LUMO_PMODE_PPP_KINEMA, false, -10.0, false},
    {LUMO_PMODE_PPP_KINEMA, false, 10.0, false},   {LUMO_PMODE_PPP_KINEMA, false, 7201.0, false},
    {LUMO_PMODE_PPP_STATIC, false, -7201.0, false}, {LUMO_PMODE_PPP_STATIC, false, -10.0, false},
    {LUMO_PMODE_PPP_STATIC, false, 10.0, false},   {LUMO_PMODE_PPP_STATIC, false, 7201.0, false},
    {LUMO_PMODE_KINEMA, true, -7201.0, false},     {LUMO_PMODE_KINEMA, true, -60.0, false},
    {LUMO_PMODE_KINEMA, true, 60.0, false},        {LUMO_PMODE_KINEMA, true, 7201.0, false},
    {LUMO_PMODE_PPP_KINEMA, true, -7201.0, false}, {LUMO_PMODE_PPP_KINEMA, true, -60.0, false},
    {LUMO_PMODE_PPP_KINEMA, true, 60.0, false},    {LUMO_PMODE_PPP_KINEMA, true, 7201.0, false},
    {LUMO_PMODE_MOVEB, false, 10.0, true},         {LUMO_PMODE_MOVEB, true, -10.0, true},
};

class RtkRefusedEpoch : public SimRtk, public ::testing::WithParamInterface<RefusedEpoch> {};

TEST_P(RtkRefusedEpoch, ChangesNothing) {
  constexpr int kRefused = 100, kEpochs = 140;
  const RefusedEpoch& c = GetParam();
  const LUMO_PRCOPT_S opt = sim_rtk::options(c.mode, c.dynamics);
  Engine rtk(opt), without(opt);
  for (int k = 0; k < kEpochs; ++k) {
    sim_rtk::Records records = data_->epochs()[k];
    const std::string at = "epoch " + std::to_string(k) + "\n" + rtk.messages();
    if (k != kRefused) {
      EXPECT_EQ(rtk.pos(records, data_->nav()), without.pos(records, data_->nav())) << at;
      EXPECT_EQ(rtk->sol.status, without->sol.status) << at;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(rtk->sol.pos_vel[i], without->sol.pos_vel[i], kSameSolution) << at;
      EXPECT_EQ(rtk->epoch_dt, without->epoch_dt) << at;
      if (k == kRefused + 1) {
        EXPECT_NEAR(rtk->epoch_dt, 2.0, 1e-6) << at;
      }
      continue;
    }
    for (LUMO_OBS_DATA_S& o : records) {
      if (o.rcv == 2 || !c.base_only) o.time = LUMO_timeadd(o.time, c.offset);
    }
    const LUMO_SOL_S taken = rtk->sol;
    const double step = rtk->epoch_dt;
    EXPECT_EQ(rtk.pos(records, data_->nav()), 0) << at;
    EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_NONE) << at;
    EXPECT_EQ(LUMO_timediff(rtk->sol.time, taken.time), 0.0) << at;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rtk->sol.pos_vel[i], taken.pos_vel[i]) << at;
    EXPECT_EQ(rtk->epoch_dt, step) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RtkRefusedEpoch, ::testing::ValuesIn(kRefusedEpochs),
                         [](const ::testing::TestParamInfo<RefusedEpoch>& info) {
                           const RefusedEpoch& c = info.param;
                           return "mode" + std::to_string(c.mode) + (c.dynamics ? "_dynamics_" : "_") +
                                  (c.base_only ? "base_" : "") + (c.offset < 0 ? "back_" : "ahead_") +
                                  std::to_string(static_cast<int>(std::fabs(c.offset))) + "s";
                         });

// One epoch, or two in a row, dated a step away from the run (both receivers), then the run goes on on time: at
// an early place (before the ambiguities are held) and a late one, in every mode, with fix and hold, on data
// every 1, 5 and 30 s. Each step is carried, restarts the motion or the filters, or the epoch is refused; either
// way no variance of the state becomes negative or infinite, every later epoch is solved, a mode that fixes fixes
// again as soon as it did from the first epoch, and after a while the solution is the clean run's, or the one of
// the run without the dated epochs (a PPP float solution every 30 s misses an epoch for long).
const double kSteps[] = {-60.0, 60.0, -600.0, 600.0, -3600.0, 3600.0, -7000.0, 7000.0, 7200.0};
constexpr int kEarlyPlace = 5, kLatePlace = 40;  // epochs of the data fed
constexpr int kDatedOff[] = {1, 2};
constexpr int kOnTimeAfter = 10;         // epochs run on time after the dated ones
constexpr double kCleanSolution = 0.01;  // m from the clean run's solution at the last of them

using StepCase = std::tuple<int, bool, int>;  // the mode, dynamics, the data interval (s)

class RtkEpochStep : public SimRtk, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RtkEpochStep, CarriedOrRestartedAndBackToTheCleanRun) {
  const auto& [mode, dynamics, seconds] = GetParam();
  LUMO_PRCOPT_S opt = sim_rtk::options(mode, dynamics);
  opt.ar_mode = 3;  // fix and hold
  const bool fixing = mode >= LUMO_PMODE_KINEMA && mode <= LUMO_PMODE_FIXED;
  const int interval = seconds;  // a structured binding, which a lambda cannot capture
  auto epoch = [&](int k) -> const sim_rtk::Records& { return data_->epochs()[static_cast<size_t>(k * interval)]; };
  const int epochs = (sim_rtk::kEpochCount - 1) / interval + 1;
  const int longest = kDatedOff[std::size(kDatedOff) - 1] + kOnTimeAfter;
  const int places[] = {kEarlyPlace, std::min(kLatePlace, epochs - longest)};
  const int last = places[1] + longest;
  // The clean run, once: its solutions, its first fix and the engine before each place.
  Engine clean(opt);
  std::vector<std::array<double, 3>> solution;
  std::vector<std::unique_ptr<Engine>> before;
  int first_fix = -1;
  for (int k = 0; k < last; ++k) {
    for (int place : places) {
      if (k == place) before.push_back(std::make_unique<Engine>(clean));
    }
    clean.pos(epoch(k), data_->nav());
    solution.push_back({clean->sol.pos_vel[0], clean->sol.pos_vel[1], clean->sol.pos_vel[2]});
    if (first_fix < 0 && clean->sol.status == LUMO_SOLQ_FIX) first_fix = k;
  }
  if (fixing) {
    ASSERT_GE(first_fix, 0) << "the clean run fixes";
  }
  for (size_t p = 0; p < std::size(places); ++p) {
    for (int count : kDatedOff) {
      const int place = places[p], back = place + count, end = back + kOnTimeAfter;
      Engine without(*before[p]);
      for (int k = back; k < end; ++k) without.pos(epoch(k), data_->nav());
      const relative_test::Position without_end = {without->sol.pos_vel[0], without->sol.pos_vel[1],
                                                   without->sol.pos_vel[2]};
      for (double step : kSteps) {
        Engine rtk(*before[p]);
        std::string fault;
        for (int k = place; k < end && fault.empty(); ++k) {
          sim_rtk::Records records = epoch(k);
          if (k < back) {
            for (LUMO_OBS_DATA_S& o : records) o.time = LUMO_timeadd(o.time, step);
          }
          rtk.pos(records, data_->nav());
          const std::string at = "epoch " + std::to_string(k) + ": ";
          fault = relative_test::variance_fault(rtk.get());
          if (!fault.empty()) fault = at + fault;
          if (k < back || !fault.empty()) continue;
          if (rtk->sol.status == LUMO_SOLQ_NONE) fault = at + "no solution";
          if (fixing && k - back >= first_fix && rtk->sol.status != LUMO_SOLQ_FIX) fault = at + "not fixed";
          if (k == end - 1) {
            const double off = std::min(relative_test::distance(rtk->sol.pos_vel, solution[k]),
                                        relative_test::distance(rtk->sol.pos_vel, without_end));
            if (off > kCleanSolution) fault = at + std::to_string(off) + " m from the clean run";
          }
          if (!fault.empty()) fault += "\n" + rtk.messages().substr(0, 300);
        }
        EXPECT_EQ(fault, "") << count << " epoch(s) " << step << " s away at epoch " << place;
      }
    }
  }
}

std::string step_case_name(const ::testing::TestParamInfo<StepCase>& info) {
  const auto& [mode, dynamics, interval] = info.param;
  return "mode" + std::to_string(mode) + (dynamics ? "_dynamics" : "") + "_every" + std::to_string(interval) + "s";
}

INSTANTIATE_TEST_SUITE_P(Cases, RtkEpochStep,
                         ::testing::Combine(::testing::Range(LUMO_PMODE_SINGLE, LUMO_PMODE_PPP_FIXED + 1),
                                            ::testing::Bool(), ::testing::Values(1, 5, 30)),
                         step_case_name);

}  // namespace
