// Test support for the relative modes on the simulated static data set: an engine that frees itself, the
// fixture with both atmosphere folders, the truth and the base derivation, and small helpers.
#pragma once

#include "lumo_rtk.h"
#include "sim_static.hpp"
#include "sim_static_base.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace relative_test {

using sim_static::Records;
using Position = std::array<double, 3>;

constexpr int kGnss = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS;
constexpr double kMillimetre = 0.001;

// An engine on the heap, initialised for the options and released with the object; pos() keeps only the messages
// of its epoch.
class Engine {
 public:
  explicit Engine(const LUMO_PRCOPT_S& opt) : rtk_(std::make_unique<LUMO_RTK_S>()) { LUMO_rtkinit(rtk_.get(), &opt); }
  ~Engine() { LUMO_rtkfree(rtk_.get()); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  LUMO_RTK_S* operator->() const { return rtk_.get(); }
  LUMO_RTK_S* get() const { return rtk_.get(); }
  int pos(const Records& obs, const LUMO_NAV_S& nav) {
    rtk_->err_len = 0;
    return LUMO_rtkpos(rtk_.get(), obs.data(), static_cast<int>(obs.size()), &nav);
  }
  std::string messages() const { return std::string(rtk_->err_buf, static_cast<size_t>(rtk_->err_len)); }

 private:
  std::unique_ptr<LUMO_RTK_S> rtk_;
};

inline double distance(const double* a, const Position& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

inline Records operator+(Records a, const Records& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr Position kShortBaseline = {1500.0, 800.0, 30.0};  // base east, north, up of the truth (m)

// Every test gets Galileo's F/NAV selection; the data sets are read once.
class DerivedSky : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = std::make_unique<sim_static::Epochs>(sim_static::kNoAtmosphere);
    truth_ = sim_static::truth_ecef();
  }
  static void TearDownTestSuite() {
    data_.reset();
    modelled_.reset();
  }

  static const LUMO_NAV_S& nav() { return data_->nav(); }
  // The no-atmosphere epochs, or those with the modelled atmosphere (read when first asked for).
  static const std::vector<Records>& epochs(bool atmosphere = false) {
    if (atmosphere && !modelled_) modelled_ = std::make_unique<sim_static::Epochs>(sim_static::kKlobucharSaastamoinen);
    return atmosphere ? modelled_->epochs() : data_->epochs();
  }
  static sim_static::DerivedBase derive() { return sim_static::DerivedBase(nav(), truth_); }

  static LUMO_PRCOPT_S options(int mode, int systems, const Position& base) {
    LUMO_PRCOPT_S opt = sim_static::options(systems);
    opt.mode = mode;
    for (int i = 0; i < 3; ++i) opt.base_pos[i] = base[i];
    return opt;
  }

  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
  static std::unique_ptr<sim_static::Epochs> data_, modelled_;
  static Position truth_;
};

inline std::unique_ptr<sim_static::Epochs> DerivedSky::data_, DerivedSky::modelled_;
inline Position DerivedSky::truth_;

}  // namespace relative_test
