// Galileo's F/NAV ephemerides on a real station day (data/realdata: ESBC every 10 minutes of 2020-06-25, with a
// navigation file that holds both Galileo records of each satellite): the F/NAV clock refers to E1/E5a, and
// its message carries no BGD E5b/E1, which the station's E1/E5b iono-free code needs. With each selection
// (I/NAV, F/NAV, both) the single-point iono-free and the PPP kinematic and static solutions, Galileo alone
// and with GPS, land as well as with I/NAV beyond noise, also when the F/NAV records are the only Galileo
// ones (E1/E5a in their stead). Each run prints its figures.
#include "quantiles.hpp"
#include "rinex_support.hpp"
#include "sim_static_epochs.hpp"
#include "temp_files.hpp"

#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kObservations = "ESBC00DNK_R_20201770000_01D_10M_MO.rnx.gz";
constexpr const char* kNavigation = "MOJN00DNK_R_20201770000_01D_GE_MN.rnx.gz";
constexpr int kDayEpochs = 144;
constexpr double kMarker[3] = {3582105.2910, 532589.7313, 5232754.8054};
constexpr double kAntennaHeight = 0.216;
constexpr double kElevationMask = 10.0 * 3.141592653589793 / 180.0;
constexpr double kFirstHour = 3600.0;  // s: PPP converges; left out of the figures
constexpr int kInavSource = 1 << 9;

// F/NAV may exceed I/NAV's vertical median and 95 % by this factor and margin (noise).
constexpr double kFactor = 1.25, kMargin = 0.1;  // m

struct Figures {
  int solved = 0;
  double median = 0.0, percentile95 = 0.0;  // m, vertical
};

class GalileoFnavRealDay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const test_files::TempFolder unpacked;
    const std::string folder = std::string(LUMO_TEST_DATA_DIR) + "/realdata/";
    EXPECT_EQ(nav_->read(test_files::unpack_gzip(folder + kNavigation, unpacked)), 1);
    EXPECT_EQ(obs_->read(test_files::unpack_gzip(folder + kObservations, unpacked)), 1);
    // The same navigation data without the Galileo I/NAV records.
    fnav_only_ = std::make_unique<LUMO_NAV_S>(nav_->nav);
    fnav_records_.clear();
    for (int i = 0; i < nav_->nav.n; ++i) {
      const LUMO_EPH_S& e = nav_->nav.eph[i];
      if (LUMO_satsys(e.sat, nullptr) != LUMO_SYS_GAL || !(e.code & kInavSource)) fnav_records_.push_back(e);
    }
    fnav_only_->eph = fnav_records_.data();
    fnav_only_->n = fnav_only_->nmax = static_cast<int>(fnav_records_.size());
  }
  static void TearDownTestSuite() {
    nav_.reset();
    obs_.reset();
    fnav_only_.reset();
  }

  // The vertical errors after the first hour of a run over the day, printed under the name.
  static Figures run(const std::string& name, int mode, int systems, int selection, const LUMO_NAV_S& nav) {
    const sim_static::GalileoSelection chosen(selection);
    LUMO_PRCOPT_S opt = LUMO_prcopt_default;
    opt.mode = mode;
    opt.nav_systems = systems;
    opt.elev_mask = kElevationMask;
    opt.freq_count = 2;
    opt.iono_option = LUMO_IONOOPT_IFLC;
    opt.trop_option = mode == LUMO_PMODE_SINGLE ? LUMO_TROPOPT_SAAS : LUMO_TROPOPT_EST;
    opt.antenna_delta[0][2] = kAntennaHeight;
    LUMO_RTK_S rtk{};
    LUMO_rtkinit(&rtk, &opt);
    double origin[3];
    LUMO_ecef2pos(kMarker, origin);
    std::vector<double> vertical;
    int epochs = 0;
    Figures f;
    const LUMO_OBS_S& obs = obs_->obs;
    for (int i = 0, j = 0; i < obs.n; i = j) {
      while (j < obs.n && LUMO_timediff(obs.data[j].time, obs.data[i].time) == 0.0) ++j;
      ++epochs;
      LUMO_rtkpos(&rtk, obs.data + i, j - i, &nav);
      if (rtk.sol.status == LUMO_SOLQ_NONE) continue;
      ++f.solved;
      if (LUMO_timediff(obs.data[i].time, obs.data[0].time) < kFirstHour) continue;
      double d[3], enu[3];
      for (int k = 0; k < 3; ++k) d[k] = rtk.sol.pos_vel[k] - kMarker[k];
      LUMO_ecef2enu(origin, d, enu);
      vertical.push_back(std::fabs(enu[2]));
    }
    LUMO_rtkfree(&rtk);
    EXPECT_EQ(epochs, kDayEpochs);
    f.median = test_figures::quantile(vertical, 0.5);
    f.percentile95 = test_figures::quantile(vertical, 0.95);
    std::printf("%-38s %3d of %d epochs: vertical median %.2f m, 95 %% %.2f m\n", name.c_str(), f.solved, epochs,
                f.median, f.percentile95);
    return f;
  }

  static inline std::unique_ptr<rinex_test::Records> nav_ = rinex_test::make_records();
  static inline std::unique_ptr<rinex_test::Records> obs_ = rinex_test::make_records();
  static inline std::unique_ptr<LUMO_NAV_S> fnav_only_;
  static inline std::vector<LUMO_EPH_S> fnav_records_;
};

TEST_F(GalileoFnavRealDay, EachSelectionAsGoodAsInav) {
  using Selection = sim_static::GalileoSelection;
  struct Mode {
    const char* name;
    int mode;
  } modes[] = {{"single", LUMO_PMODE_SINGLE}, {"PPP kinematic", LUMO_PMODE_PPP_KINEMA},
               {"PPP static", LUMO_PMODE_PPP_STATIC}};
  struct Systems {
    const char* name;
    int systems;
  } sets[] = {{"E", LUMO_SYS_GAL}, {"GE", LUMO_SYS_GPS | LUMO_SYS_GAL}};
  for (const Mode& m : modes) {
    for (const Systems& s : sets) {
      const std::string name = std::string(m.name) + ", " + s.name + ", ";
      SCOPED_TRACE(name);
      const Figures inav = run(name + "I/NAV", m.mode, s.systems, Selection::kInavOnly, nav_->nav);
      EXPECT_EQ(inav.solved, kDayEpochs);
      const Figures others[] = {run(name + "F/NAV", m.mode, s.systems, Selection::kFnavOnly, nav_->nav),
                                run(name + "both", m.mode, s.systems, Selection::kBoth, nav_->nav),
                                run(name + "F/NAV records only", m.mode, s.systems, Selection::kFnavOnly, *fnav_only_)};
      for (const Figures& f : others) {
        EXPECT_EQ(f.solved, kDayEpochs);
        EXPECT_LE(f.median, kFactor * inav.median + kMargin);
        EXPECT_LE(f.percentile95, kFactor * inav.percentile95 + kMargin);
      }
    }
  }
}

}  // namespace
