// One satellite's rover phase on the first frequency goes bad for 20 epochs of the simulated two-receiver data
// set, then is sound again. A phase beyond any a signal's path can have counts as not observed: every epoch is
// solved as without that phase. One within that range but wrong is the filters' to reject. Either way, in every
// mode, each solution after the bad epochs is the clean run's, or (where the missing phase moves a float
// solution, as in PPP) the one without that phase.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace rtk_bad_phase {

using relative_test::Engine;
using Solutions = std::vector<std::array<double, 3>>;

constexpr int kBadFrom = 30, kBadEpochs = 20, kCheckedAfter = 15;
constexpr int kRunEpochs = kBadFrom + kBadEpochs + kCheckedAfter;
constexpr double kSameSolution = 1e-9;   // m
constexpr double kCleanSolution = 0.02;  // m

struct BadPhase {
  const char* name;
  double cycles;
  bool unobserved;  // counts as not observed
};

const BadPhase kBadPhases[] = {
    {"1.7e308", 1.7e308, true},
    {"-1.7e308", -1.7e308, true},
    {"just beyond a light second of the highest carrier", 2.5e9, true},
    {"just within it", 2.4e9, false},
};

class RtkBadPhase : public sim_rtk::SimRtk, public ::testing::WithParamInterface<int> {
 protected:
  // Each epoch's solution of the run, with the satellite's rover phase on the first frequency set to `cycles` in
  // the bad epochs when `replaced`.
  Solutions run(const LUMO_PRCOPT_S& opt, bool replaced, double cycles) const {
    const int sat = LUMO_satno(LUMO_SYS_GPS, 5);  // tracked by both receivers throughout, not a reference
    Engine rtk(opt);
    Solutions solutions;
    for (int k = 0; k < kRunEpochs; ++k) {
      sim_rtk::Records records = data_->epochs()[k];
      const auto rover = std::find_if(records.begin(), records.end(),
                                      [&](const LUMO_OBS_DATA_S& o) { return o.rcv == 1 && o.sat == sat; });
      EXPECT_NE(rover, records.end()) << "epoch " << k;
      if (replaced && k >= kBadFrom && k < kBadFrom + kBadEpochs && rover != records.end()) rover->L[0] = cycles;
      rtk.pos(records, data_->nav());
      solutions.push_back({rtk->sol.pos_vel[0], rtk->sol.pos_vel[1], rtk->sol.pos_vel[2]});
    }
    return solutions;
  }
};

TEST_P(RtkBadPhase, SolvedAsWithoutThePhaseOrAsIfItWereSound) {
  const LUMO_PRCOPT_S opt = sim_rtk::options(GetParam(), false);
  const Solutions clean = run(opt, false, 0.0), without = run(opt, true, 0.0);
  for (const BadPhase& bad : kBadPhases) {
    const Solutions got = run(opt, true, bad.cycles);
    for (int k = 0; k < kRunEpochs; ++k) {
      const double unobserved = relative_test::distance(got[k].data(), without[k]);
      if (bad.unobserved) {
        ASSERT_LE(unobserved, kSameSolution) << bad.name << ", epoch " << k;
      }
      if (k < kBadFrom + kBadEpochs) continue;
      const double off = std::min(relative_test::distance(got[k].data(), clean[k]), unobserved);
      ASSERT_LE(off, kCleanSolution) << bad.name << ", epoch " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RtkBadPhase, ::testing::Range(LUMO_PMODE_SINGLE, LUMO_PMODE_PPP_FIXED + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "mode" + std::to_string(info.param); });

}  // namespace rtk_bad_phase
