// The engine over the simulated two-receiver data set: a fixture that reads the no-atmosphere folder once a suite
// and gives each test Galileo's F/NAV selection.
#pragma once

#include "sim_rtk.hpp"
#include "sim_static_epochs.hpp"

#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <memory>

namespace sim_rtk {

class SimRtk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<Data>(kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }

  static inline std::unique_ptr<Data> data_;
  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
};

}  // namespace sim_rtk
