// The simulated two-receiver data set in data/sim-rtk: a static base and a static rover 2 km east, 601 epochs at
// 1 s, GPS and Galileo, in two atmosphere folders; data/sim-rtk-moving holds a rover of the same run that drives
// around the base, with its truth every 0.1 s. The files are kept gzip-compressed; Data unpacks the ones it reads
// into its own temporary folder. Base and still rover positions come from the folders' README.md.
#pragma once

#include "rinex_support.hpp"
#include "temp_files.hpp"

#include "lumo_rtk.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace sim_rtk {

using Records = std::vector<LUMO_OBS_DATA_S>;

inline constexpr const char* kNoAtmosphere = "iono-none_tropo-none";
inline constexpr const char* kKlobucharSaastamoinen = "iono-Klob_tropo-Saast";
inline constexpr const char* kNavigationFiles[] = {"RINEX_GN_Spirent.23N", "RINEX_EN_Spirent.23L"};
inline constexpr const char* kBaseFile = "Base-static_MO_Spirent.obs";
inline constexpr const char* kRoverFile = "Rover-static-2km-east_MO_Spirent.obs";
inline constexpr const char* kMovingRoverFile = "Rover-dynamic_MO_Spirent.obs";
inline constexpr const char* kMovingTruthFile = "Rover-dynamic_PVA_Spirent.csv";
inline constexpr int kEpochCount = 601;  // 10:00:00 to 10:10:00
inline constexpr int kTruthPerEpoch = 10;  // truth rows of the moving rover per 1 s epoch

inline std::string folder() { return std::string(LUMO_TEST_DATA_DIR) + "/sim-rtk"; }
inline std::string moving_folder() { return std::string(LUMO_TEST_DATA_DIR) + "/sim-rtk-moving"; }

// data/sim-rtk/<name>.gz unpacked into `into`; the path of the unpacked file.
inline std::string unpack(const std::string& name, const test_files::TempFolder& into) {
  return test_files::unpack_gzip(folder() + "/" + name + ".gz", into);
}

// The ECEF positions of base and rover that README.md states, in that order.
struct Positions {
  std::array<double, 3> base{}, rover{};
};
inline Positions positions() {
  std::ifstream in(folder() + "/" + kNoAtmosphere + "/README.md");
  std::vector<std::array<double, 3>> found;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("ECEF:");
    std::array<double, 3> r{};
    if (at != std::string::npos && std::sscanf(line.c_str() + at + 5, "%lf , %lf, %lf", &r[0], &r[1], &r[2]) == 3) {
      found.push_back(r);
    }
  }
  EXPECT_EQ(found.size(), 2u) << "README.md names base and rover in ECEF";
  Positions p;
  if (found.size() == 2) {
    p.base = found[0];
    p.rover = found[1];
  }
  return p;
}

// The moving rover's true ECEF positions (m), kTruthPerEpoch to an epoch from the first one on.
inline std::vector<std::array<double, 3>> moving_truth() {
  const test_files::TempFolder unpacked;
  std::ifstream in(test_files::unpack_gzip(moving_folder() + "/" + kMovingTruthFile + ".gz", unpacked));
  std::vector<std::array<double, 3>> truth;
  std::string line;
  std::getline(in, line);  // column titles
  constexpr int kColumnsRead = 7;  // time, cycle, week, time of week, x, y, z
  while (std::getline(in, line)) {
    double time = 0.0, cycle = 0.0, week = 0.0, tow = 0.0;
    std::array<double, 3> r{};
    const int read = std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &time, &cycle, &week, &tow, &r[0], &r[1],
                                 &r[2]);
    if (read == kColumnsRead) truth.push_back(r);
  }
  EXPECT_GE(truth.size(), static_cast<size_t>((kEpochCount - 1) * kTruthPerEpoch + 1));
  return truth;
}

// One atmosphere folder read: navigation data, the rover's records (receiver 1) and the base's (receiver 2), and
// the epochs as the engine takes them, rover then base records of one time. moving takes the moving rover, which
// the no-atmosphere folder's base goes with.
class Data {
 public:
  explicit Data(const char* atmosphere, bool moving = false) {
    const test_files::TempFolder unpacked;
    for (const char* file : kNavigationFiles) nav_->read(unpack(file, unpacked));
    const std::string rover = moving
                                  ? test_files::unpack_gzip(moving_folder() + "/" + kMovingRoverFile + ".gz", unpacked)
                                  : unpack(std::string(atmosphere) + "/" + kRoverFile, unpacked);
    rover_->read(rover, "", {}, {}, 0.0, 1);
    base_->read(unpack(std::string(atmosphere) + "/" + kBaseFile, unpacked), "", {}, {}, 0.0, 2);
    const LUMO_OBS_S& r = rover_->obs;
    const LUMO_OBS_S& b = base_->obs;
    for (int i = 0, j = 0; i < r.n;) {
      const LUMO_TIME_S t = r.data[i].time;
      Records epoch;
      for (; i < r.n && LUMO_timediff(r.data[i].time, t) == 0.0; ++i) epoch.push_back(r.data[i]);
      while (j < b.n && LUMO_timediff(b.data[j].time, t) < 0.0) ++j;
      for (; j < b.n && LUMO_timediff(b.data[j].time, t) == 0.0; ++j) epoch.push_back(b.data[j]);
      epochs_.push_back(std::move(epoch));
    }
  }

  const LUMO_NAV_S& nav() const { return nav_->nav; }
  const LUMO_OBS_S& rover() const { return rover_->obs; }
  const LUMO_OBS_S& base() const { return base_->obs; }
  const LUMO_STA_S& base_station() const { return base_->sta; }
  const std::vector<Records>& epochs() const { return epochs_; }

 private:
  std::unique_ptr<rinex_test::Records> nav_ = rinex_test::make_records();
  std::unique_ptr<rinex_test::Records> rover_ = rinex_test::make_records();
  std::unique_ptr<rinex_test::Records> base_ = rinex_test::make_records();
  std::vector<Records> epochs_;
};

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

}  // namespace sim_rtk
