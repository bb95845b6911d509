// The simulated static data set as the positioning engine takes it: the navigation files of all four systems
// and the observation epochs of one atmosphere folder, read with LUMO_readrnxt. Used by tests and benchmarks
// (no test framework here); LUMO_TEST_DATA_DIR names lumo/tests/data.
#pragma once

#include "lumo_rinex.h"
#include "lumo_rtk.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace sim_static {

inline constexpr const char* kNoAtmosphere = "Iono-none_tropo-none";
inline constexpr const char* kKlobucharSaastamoinen = "Iono-Klob_tropo-Saast";
inline constexpr const char* kNavigationFiles[] = {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L",
                                                   "Spirent_RINEX_RN.23G", "Spirent_RINEX_CN.23C"};
inline constexpr int kEpochCount = 49;

inline std::string data_file(const std::string& name) { return std::string(LUMO_TEST_DATA_DIR) + "/sim-static/" + name; }

// The receiver's ECEF position stated by README-truth.md; false when the file has no such line.
inline bool read_truth(std::array<double, 3>& r) {
  std::ifstream in(data_file("README-truth.md"));
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("ECEF:");
    if (at != std::string::npos && std::sscanf(line.c_str() + at + 5, "%lf, %lf, %lf", &r[0], &r[1], &r[2]) == 3) {
      return true;
    }
  }
  return false;
}

// Navigation data in file order (every ephemeris of the four files) and the observations of one folder, one
// vector of records per epoch.
class Epochs {
 public:
  explicit Epochs(const char* atmosphere) {
    for (const char* file : kNavigationFiles) {
      LUMO_readrnxt(data_file(file).c_str(), 1, {}, {}, 0.0, "", nullptr, &nav_, nullptr);
    }
    LUMO_OBS_S obs{};
    LUMO_readrnxt(data_file(std::string(atmosphere) + "/Spirent_RINEX_MO.obs").c_str(), 1, {}, {}, 0.0, "", &obs,
                  nullptr, nullptr);
    for (int i = 0; i < obs.n; ++i) {
      if (epochs_.empty() || LUMO_timediff(obs.data[i].time, epochs_.back()[0].time) != 0.0) epochs_.emplace_back();
      epochs_.back().push_back(obs.data[i]);
    }
    std::free(obs.data);
  }
  ~Epochs() {
    std::free(nav_.eph);
    std::free(nav_.geph);
    std::free(nav_.seph);
    std::free(nav_.pclk);
  }
  Epochs(const Epochs&) = delete;
  Epochs& operator=(const Epochs&) = delete;

  const LUMO_NAV_S& nav() const { return nav_; }
  const std::vector<std::vector<LUMO_OBS_DATA_S>>& epochs() const { return epochs_; }

 private:
  LUMO_NAV_S nav_{};
  std::vector<std::vector<LUMO_OBS_DATA_S>> epochs_;
};

// Galileo's process-wide ephemeris selection, restored when the object goes. The simulator's Galileo ephemerides
// carry the F/NAV clock set only.
class GalileoSelection {
 public:
  static constexpr int kInavOnly = 0, kFnavOnly = 1, kBoth = 2;
  explicit GalileoSelection(int selection) : saved_(LUMO_getseleph(LUMO_SYS_GAL)) {
    LUMO_setseleph(LUMO_SYS_GAL, selection);
  }
  ~GalileoSelection() { LUMO_setseleph(LUMO_SYS_GAL, saved_); }
  GalileoSelection(const GalileoSelection&) = delete;
  GalileoSelection& operator=(const GalileoSelection&) = delete;

 private:
  int saved_;
};

// Processing options for a set of systems (LUMO_SYS_* bits): the single mode, the given atmosphere options, and
// the BeiDou GEO satellites left out, whose broadcast orbits do not match this simulator's sky.
inline LUMO_PRCOPT_S options(int systems, int iono_option = LUMO_IONOOPT_OFF, int trop_option = LUMO_TROPOPT_OFF) {
  constexpr int kLastLowGeo = 5, kFirstHighGeo = 59;
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.nav_systems = systems;
  opt.iono_option = iono_option;
  opt.trop_option = trop_option;
  for (int prn = 1; prn <= LUMO_MAXPRNBDS; ++prn) {
    if (prn <= kLastLowGeo || prn >= kFirstHighGeo) opt.sat_exclusion[LUMO_satno(LUMO_SYS_BDS, prn) - 1] = 1;
  }
  return opt;
}

}  // namespace sim_static
