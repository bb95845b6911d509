// Real two-receiver data: the simulated static base and rover 2 km east (data/sim-rtk), every epoch solved in
// kinematic and in static mode in both atmosphere folders. Satellites set and rise at the rover and one is
// missing at the base for 200 s; the fixed baseline must hold through all of it.
//
// The simulator's Galileo ephemerides state an accuracy of 25 m, which reads as "no accuracy prediction" and would
// exclude them: they are included by the options. The relative filter always models the hydrostatic delay,
// which the no-atmosphere folder was simulated without; 2 km apart, rover and base see that model differ by up
// to a centimetre a satellite near the mask, so there the height holds 2 cm, the horizontal 5 mm.
#include "relative_support.hpp"
#include "sim_rtk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using relative_test::Engine;
using relative_test::kMillimetre;

constexpr int kFirstFixBy = 9;           // epochs from 0: within the first ten
constexpr double kFixedShare = 0.95;     // of the epochs from the first fix on

struct Scenario {
  const char* name;
  const char* folder;
  int iono_option, trop_option;  // the options that model the folder's atmosphere
  double vertical;               // m, bound of the height when not 0; else 5 mm holds in 3D
  int mode;
};

class RelativeSimRtk : public ::testing::TestWithParam<Scenario> {};

TEST_P(RelativeSimRtk, FixedBaselineThroughOutages) {
  const Scenario& run = GetParam();
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const sim_rtk::Data data(run.folder);
  ASSERT_EQ(data.epochs().size(), static_cast<size_t>(sim_rtk::kEpochCount));
  const sim_rtk::Positions truth = sim_rtk::positions();
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = run.mode;
  opt.nav_systems = LUMO_SYS_GPS | LUMO_SYS_GAL;
  opt.iono_option = run.iono_option;
  opt.trop_option = run.trop_option;
  for (int i = 0; i < 3; ++i) opt.base_pos[i] = truth.base[i];
  for (int prn = 1; prn <= LUMO_MAXPRNGAL; ++prn) opt.sat_exclusion[LUMO_satno(LUMO_SYS_GAL, prn) - 1] = 2;
  Engine rtk(opt);
  int first_fix = -1, fixed = 0;
  float first_ratio = 0.0f;
  for (int k = 0; k < sim_rtk::kEpochCount; ++k) {
    rtk.pos(data.epochs()[k], data.nav());
    if (rtk->sol.status != LUMO_SOLQ_FIX) continue;
    if (first_fix < 0) {
      first_fix = k;
      first_ratio = rtk->sol.ratio;
    }
    ++fixed;
    double d[3], pos[3], enu[3];
    for (int i = 0; i < 3; ++i) d[i] = rtk->sol.pos_vel[i] - truth.rover[i];
    LUMO_ecef2pos(truth.rover.data(), pos);
    LUMO_ecef2enu(pos, d, enu);
    if (run.vertical) {
      EXPECT_LT(std::hypot(enu[0], enu[1]), 5 * kMillimetre) << "epoch " << k;
      EXPECT_LT(std::fabs(enu[2]), run.vertical) << "epoch " << k;
    } else {
      EXPECT_LT(LUMO_norm(d, 3), 5 * kMillimetre) << "epoch " << k;
    }
  }
  EXPECT_GE(first_fix, 0);
  EXPECT_LE(first_fix, kFirstFixBy);
  EXPECT_GE(fixed, kFixedShare * (sim_rtk::kEpochCount - first_fix));
  std::printf("%s: first fix at epoch %d, ratio %.1f, %d epochs fixed\n", run.name, first_fix, first_ratio,
              fixed);
}

const Scenario kRuns[] = {
    {"no atmosphere, kinematic", sim_rtk::kNoAtmosphere, LUMO_IONOOPT_OFF, LUMO_TROPOPT_OFF, 20 * kMillimetre,
     LUMO_PMODE_KINEMA},
    {"no atmosphere, static", sim_rtk::kNoAtmosphere, LUMO_IONOOPT_OFF, LUMO_TROPOPT_OFF, 20 * kMillimetre,
     LUMO_PMODE_STATIC},
    {"Klobuchar and Saastamoinen, kinematic", sim_rtk::kKlobucharSaastamoinen, LUMO_IONOOPT_BRDC, LUMO_TROPOPT_SAAS,
     0.0, LUMO_PMODE_KINEMA},
    {"Klobuchar and Saastamoinen, static", sim_rtk::kKlobucharSaastamoinen, LUMO_IONOOPT_BRDC, LUMO_TROPOPT_SAAS, 0.0,
     LUMO_PMODE_STATIC},
};

INSTANTIATE_TEST_SUITE_P(Runs, RelativeSimRtk, ::testing::ValuesIn(kRuns), relative_test::case_name<Scenario>);

}  // namespace
