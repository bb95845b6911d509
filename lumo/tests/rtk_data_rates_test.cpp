// The simulated two-receiver data set fed at each steady rate users log, in the modes whose position moves, with
// dynamics: the motion states start at the first epoch and are carried from then on, never started again; every
// variance stays positive and finite, every epoch is solved, and the solutions are on average no worse than
// without dynamics. Kinematic and moving base keep the millimetres they have every second.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace rtk_data_rates {

using relative_test::Engine;

constexpr int kIntervals[] = {1, 2, 5, 10, 15, 30, 60};  // s
constexpr double kStartAcceleration = 1e-6;             // m/s^2: what a started acceleration state holds
constexpr double kMillimetres = 0.003;                   // m: the kinematic and moving-base mean error bound

struct Mode {
  int mode;
  bool millimetres;  // its mean error holds kMillimetres
};

const Mode kModes[] = {
    {LUMO_PMODE_DGPS, false},
    {LUMO_PMODE_KINEMA, true},
    {LUMO_PMODE_MOVEB, true},
    {LUMO_PMODE_PPP_KINEMA, false},
};

using Case = std::tuple<Mode, int>;  // the mode, the data interval (s)

class RtkDataRatesRun : public sim_rtk::SimRtk {};

class RtkDataRates : public sim_rtk::SimRtk, public ::testing::WithParamInterface<Case> {
 protected:
  // The mean distance of every epoch's solution from the truth: the rover's position, or in the moving-base mode
  // the baseline (its base is placed by its single solution).
  double mean_error(int mode, bool dynamics, int interval) const {
    const sim_rtk::Positions truth = sim_rtk::positions();
    Engine rtk(sim_rtk::options(mode, dynamics));
    double sum = 0.0;
    int epochs = 0;
    for (int k = 0; k < sim_rtk::kEpochCount; k += interval, ++epochs) {
      rtk.pos(data_->epochs()[static_cast<size_t>(k)], data_->nav());
      const std::string at = "epoch " + std::to_string(epochs) + (dynamics ? " with dynamics" : "") + "\n";
      EXPECT_NE(rtk->sol.status, LUMO_SOLQ_NONE) << at << rtk.messages();
      EXPECT_EQ(relative_test::variance_fault(rtk.get()), "") << at;
      if (dynamics && epochs > 0) {
        const bool started = rtk->x[6] == kStartAcceleration && rtk->x[7] == kStartAcceleration &&
                             rtk->x[8] == kStartAcceleration;
        EXPECT_FALSE(started) << at << "the motion started again";
      }
      double position[3];
      for (int i = 0; i < 3; ++i) {
        position[i] = rtk->sol.pos_vel[i];
        if (mode == LUMO_PMODE_MOVEB) position[i] += truth.base[i] - rtk->base_pos_vel[i];
      }
      sum += relative_test::distance(position, truth.rover);
    }
    return sum / epochs;
  }
};

TEST_P(RtkDataRates, DynamicsCarryTheMotionAndDoNoWorse) {
  const auto& [mode, interval] = GetParam();
  const double with = mean_error(mode.mode, true, interval), without = mean_error(mode.mode, false, interval);
  EXPECT_LE(with, without);
  if (mode.millimetres) {
    EXPECT_LE(with, kMillimetres);
  }
}

// Every 60 s, two epochs dated half a second early: the first is refused, the filter fails to update the second,
// into which the motion was carried. Carried on from there, unmeasured, the motion drifted off by kilometres;
// it starts again from the next single solution, every later epoch is solved near the clean run, and the last on
// it to decimetres (the started motion is weighed against single solutions the clean run's never strays from, so
// their PPP float solutions, metres from the truth, meet again a little later).
TEST_F(RtkDataRatesRun, MotionLeftUnmeasuredStartsAgain) {
  constexpr int kInterval = 60, kFirstDated = 5, kDated = 2;
  constexpr double kEarly = -0.5;                // s
  constexpr double kNearClean = 1.0;              // m from the clean run's PPP float solution at every epoch
  constexpr double kCleanFloat = 0.2;            // m from it at the last
  const LUMO_PRCOPT_S opt = sim_rtk::options(LUMO_PMODE_PPP_KINEMA, true);
  Engine clean(opt), rtk(opt);
  for (int k = 0; k * kInterval < sim_rtk::kEpochCount; ++k) {
    sim_rtk::Records records = data_->epochs()[static_cast<size_t>(k * kInterval)];
    clean.pos(records, data_->nav());
    if (k >= kFirstDated && k < kFirstDated + kDated) {
      for (LUMO_OBS_DATA_S& o : records) o.time = LUMO_timeadd(o.time, kEarly);
    }
    rtk.pos(records, data_->nav());
    if (k < kFirstDated + kDated) continue;
    const std::string at = "epoch " + std::to_string(k) + "\n" + rtk.messages();
    EXPECT_NE(rtk->sol.status, LUMO_SOLQ_NONE) << at;
    const relative_test::Position on_time = {clean->sol.pos_vel[0], clean->sol.pos_vel[1], clean->sol.pos_vel[2]};
    const bool last = (k + 1) * kInterval >= sim_rtk::kEpochCount;
    EXPECT_LT(relative_test::distance(rtk->sol.pos_vel, on_time), last ? kCleanFloat : kNearClean) << at;
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  const auto& [mode, interval] = info.param;
  return "mode" + std::to_string(mode.mode) + "_every" + std::to_string(interval) + "s";
}

INSTANTIATE_TEST_SUITE_P(Modes, RtkDataRates,
                         ::testing::Combine(::testing::ValuesIn(kModes), ::testing::ValuesIn(kIntervals)), case_name);

}  // namespace rtk_data_rates
