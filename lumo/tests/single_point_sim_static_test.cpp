// Single-point solutions of every epoch of the simulated static data set against the receiver's true position:
// the geometry, clocks and group delays must be right to the millimetre where the simulator adds no atmosphere.
#include "lumo_rtk.h"
#include "sim_static.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

struct Error {
  double horizontal, vertical, speed;
};

Error error_of(const LUMO_SOL_S& sol) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  double pos[3], diff[3], enu[3], velocity[3];
  LUMO_ecef2pos(truth.data(), pos);
  for (int i = 0; i < 3; ++i) diff[i] = sol.pos_vel[i] - truth[i];
  LUMO_ecef2enu(pos, diff, enu);
  LUMO_ecef2enu(pos, sol.pos_vel + 3, velocity);
  return {std::hypot(enu[0], enu[1]), std::fabs(enu[2]), LUMO_norm(velocity, 3)};
}

using sim_static::GalileoSelection;
constexpr int kInavOnly = GalileoSelection::kInavOnly, kFnavOnly = GalileoSelection::kFnavOnly;
constexpr double kMaxSpeed = 0.02;  // m/s

struct Scenario {
  const char* name;
  const char* folder;
  int systems;
  int iono_option, trop_option;
  int galileo_selection;
  double distance, horizontal, vertical;  // m from the truth
};

TEST(SinglePointSimStatic, EveryEpochLandsOnTheTruth) {
  const Scenario scenarios[] = {
      {"GPS, no atmosphere", sim_static::kNoAtmosphere, LUMO_SYS_GPS, 0, 0, kInavOnly, 0.005, 0.005, 0.005},
      {"GPS and BeiDou", sim_static::kNoAtmosphere, LUMO_SYS_GPS | LUMO_SYS_BDS, 0, 0, kInavOnly, 0.005, 0.005,
       0.005},
      {"GPS, BeiDou and Galileo F/NAV", sim_static::kNoAtmosphere, LUMO_SYS_GPS | LUMO_SYS_BDS | LUMO_SYS_GAL, 0, 0,
       kFnavOnly, 0.05, 0.05, 0.05},
      {"GPS, Klobuchar and Saastamoinen", sim_static::kKlobucharSaastamoinen, LUMO_SYS_GPS, LUMO_IONOOPT_BRDC,
       LUMO_TROPOPT_SAAS, kInavOnly, 0.31, 0.05, 0.3},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const sim_static::Epochs data(s.folder);
    ASSERT_EQ(data.epochs().size(), static_cast<size_t>(sim_static::kEpochCount));
    const GalileoSelection selection(s.galileo_selection);
    const LUMO_PRCOPT_S opt = sim_static::options(s.systems, s.iono_option, s.trop_option);
    for (const auto& epoch : data.epochs()) {
      LUMO_SOL_S sol{};
      char msg[LUMO_SOLMSG_SIZE];
      ASSERT_EQ(LUMO_pntpos(epoch.data(), static_cast<int>(epoch.size()), &data.nav(), &opt, &sol, nullptr, nullptr,
                            msg),
                1)
          << msg;
      EXPECT_EQ(sol.status, LUMO_SOLQ_SINGLE);
      const Error e = error_of(sol);
      EXPECT_LT(std::hypot(e.horizontal, e.vertical), s.distance);
      EXPECT_LT(e.horizontal, s.horizontal);
      EXPECT_LT(e.vertical, s.vertical);
      EXPECT_LT(e.speed, kMaxSpeed);
    }
  }
}

}  // namespace
