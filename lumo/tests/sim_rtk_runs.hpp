// The engine over the simulated two-receiver data set: the options of every mode, and a fixture that reads the
// no-atmosphere folder once a suite and gives each test Galileo's F/NAV selection.
#pragma once

#include "sim_rtk.hpp"
#include "sim_static_epochs.hpp"

#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <memory>

namespace sim_rtk {

// Both systems, the true base and rover positions, and the PPP models this data needs.
inline LUMO_PRCOPT_S options(int mode, bool dynamics) {
  const Positions truth = positions();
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

class SimRtk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<Data>(kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }

  static inline std::unique_ptr<Data> data_;
  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
};

}  // namespace sim_rtk
