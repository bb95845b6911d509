// The single-point solution's failures, its chi-square boundary, fault exclusion and satellite status, on
// subsets of a real epoch of the simulated static data set (no atmosphere, GPS).
#include "lumo_rtk.h"
#include "sim_static.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Records = std::vector<LUMO_OBS_DATA_S>;

double distance_to_truth(const LUMO_SOL_S& sol) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  return std::sqrt(std::pow(sol.pos_vel[0] - truth[0], 2) + std::pow(sol.pos_vel[1] - truth[1], 2) +
                   std::pow(sol.pos_vel[2] - truth[2], 2));
}

class SinglePoint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<sim_static::Epochs>(sim_static::kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }

  // The GPS records of the first epoch, and their elevations (rad) in a fit without elevation mask.
  static Records all_gps(std::vector<double>* elevations) {
    Records all;
    for (const LUMO_OBS_DATA_S& o : data_->epochs().front()) {
      if (LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GPS) all.push_back(o);
    }
    LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
    opt.elev_mask = 0.0;
    std::vector<double> azel(2 * all.size());
    LUMO_SOL_S sol{};
    EXPECT_EQ(LUMO_pntpos(all.data(), static_cast<int>(all.size()), &nav(), &opt, &sol, azel.data(), nullptr,
                          nullptr),
              1);
    elevations->clear();
    for (size_t i = 0; i < all.size(); ++i) elevations->push_back(azel[2 * i + 1]);
    return all;
  }

  // The GPS records of the first epoch whose satellites stand above the default elevation mask.
  static Records gps() {
    std::vector<double> elevations;
    const Records all = all_gps(&elevations);
    Records visible;
    for (size_t i = 0; i < all.size(); ++i) {
      if (elevations[i] > LUMO_prcopt_default.elev_mask) visible.push_back(all[i]);
    }
    return visible;
  }

  static const LUMO_NAV_S& nav() { return data_->nav(); }

  struct Result {
    int status;
    LUMO_SOL_S sol;
    std::string msg;
  };
  static Result solve(const Records& records, const LUMO_PRCOPT_S& opt, const LUMO_NAV_S& with = nav(),
                      LUMO_SSAT_S* ssat = nullptr) {
    Result r{};
    char msg[LUMO_SOLMSG_SIZE] = "unchanged";
    r.status = LUMO_pntpos(records.data(), static_cast<int>(records.size()), &with, &opt, &r.sol, nullptr, ssat, msg);
    r.msg = msg;
    return r;
  }

  static std::unique_ptr<sim_static::Epochs> data_;
};

std::unique_ptr<sim_static::Epochs> SinglePoint::data_;

Records first(const Records& records, size_t count) { return Records(records.begin(), records.begin() + count); }

Records with_error(Records records, size_t index, double metres) {
  records[index].P[0] += metres;
  return records;
}

TEST_F(SinglePoint, FailuresAndTheChiSquareBoundary) {
  const Records visible = gps();
  ASSERT_GE(visible.size(), 7u);
  const LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);

  Records duplicated = first(visible, 5);
  duplicated[2] = duplicated[1];  // side by side: neither is used, three satellites remain
  Records beyond96(96, visible[0]);
  for (LUMO_OBS_DATA_S& o : beyond96) o.P[0] = 0.0;  // no pseudorange
  for (const LUMO_OBS_DATA_S& o : visible) beyond96.push_back(o);

  struct Case {
    const char* name;
    Records records;
    int status;
    const char* msg;  // the start of the failure text
  };
  const Case cases[] = {
      {"no records", {}, 0, "no observation data"},
      {"three satellites", first(visible, 3), 0, "lack of valid sats ns=7"},
      {"four satellites: no redundancy, no chi-square test", with_error(first(visible, 4), 0, 100.0), 1, ""},
      {"five satellites, one off by 100 m", with_error(first(visible, 5), 0, 100.0), 0, "chi-square error nv=9 "},
      {"duplicated records", duplicated, 0, "lack of valid sats ns=7"},
      {"records beyond 96 are not read", beyond96, 0, "lack of valid sats ns=5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = solve(c.records, opt);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.sol.status, c.status ? LUMO_SOLQ_SINGLE : LUMO_SOLQ_NONE);
    EXPECT_EQ(r.msg.compare(0, std::strlen(c.msg), c.msg), 0) << r.msg;
  }
}

TEST_F(SinglePoint, SatellitesWithoutUsableEphemerisLeaveOnlyTheClockRows) {
  const Records visible = gps();
  const LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
  LUMO_NAV_S none{};
  std::vector<LUMO_EPH_S> unhealthy(nav().eph, nav().eph + nav().n);
  for (LUMO_EPH_S& e : unhealthy) e.svh = 1;
  LUMO_NAV_S sick = nav();
  sick.eph = unhealthy.data();
  for (const LUMO_NAV_S* n : std::vector<const LUMO_NAV_S*>{&none, &sick}) {
    const Result r = solve(visible, opt, *n);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.msg, "lack of valid sats ns=5");
  }
}

TEST_F(SinglePoint, SingularGeometryFailsInTheLeastSquares) {
  // Four satellite numbers on one orbit: every line of sight is the same.
  const Records visible = gps();
  Records same = first(visible, 4);
  std::vector<LUMO_EPH_S> ephemerides;
  for (LUMO_OBS_DATA_S& o : same) {
    o.P[0] = visible[0].P[0];
    for (int i = 0; i < nav().n; ++i) {
      if (nav().eph[i].sat != visible[0].sat) continue;
      LUMO_EPH_S e = nav().eph[i];
      e.sat = o.sat;
      ephemerides.push_back(e);
    }
  }
  LUMO_NAV_S one_orbit{};
  one_orbit.eph = ephemerides.data();
  one_orbit.n = one_orbit.nmax = static_cast<int>(ephemerides.size());
  const Result r = solve(same, sim_static::options(LUMO_SYS_GPS), one_orbit);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.msg, "LUMO_lsq error info=-1");
}

TEST_F(SinglePoint, AnElevationMaskThatFlipsASatelliteDiverges) {
  // The lowest satellite with a pseudorange 2 km long pulls the fit so far that, seen from there, it sinks
  // below a mask set between its two elevations; without it the fit returns to the truth, where it rises above
  // the mask again.
  std::vector<double> el;
  const Records all = all_gps(&el);
  const size_t low = static_cast<size_t>(std::min_element(el.begin(), el.end()) - el.begin());
  Records five;
  for (size_t i = 0; i < all.size() && five.size() < 4; ++i) {
    if (i != low && el[i] > LUMO_prcopt_default.elev_mask) five.push_back(all[i]);
  }
  five.push_back(all[low]);
  five.back().P[0] += 2000.0;
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
  opt.elev_mask = 0.0;
  std::vector<double> azel(2 * five.size());
  LUMO_SOL_S pulled{};
  LUMO_pntpos(five.data(), 5, &nav(), &opt, &pulled, azel.data(), nullptr, nullptr);
  ASSERT_NE(azel[9], el[low]);
  opt.elev_mask = (azel[9] + el[low]) / 2;
  const Result r = solve(five, opt);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.msg, "iteration divergent i=10");
}

TEST_F(SinglePoint, RaimExcludesTheFaultySatellite) {
  const Records visible = gps();
  ASSERT_GE(visible.size(), 6u);
  const size_t faulty = 2;
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
  opt.pos_options[LUMO_POSOPT_RAIM] = 1;

  const Result five = solve(with_error(first(visible, 5), faulty, 100.0), opt);
  EXPECT_EQ(five.status, 0) << "five records are too few to try exclusions";

  std::vector<LUMO_SSAT_S> ssat(LUMO_MAXSAT);
  const Result r = solve(with_error(visible, faulty, 100.0), opt, nav(), ssat.data());
  ASSERT_EQ(r.status, 1) << r.msg;
  EXPECT_EQ(r.sol.status, LUMO_SOLQ_SINGLE);
  EXPECT_LT(distance_to_truth(r.sol), 0.01);
  EXPECT_EQ(r.sol.sat_count, visible.size() - 1);
  for (size_t i = 0; i < visible.size(); ++i) {
    const LUMO_SSAT_S& s = ssat[visible[i].sat - 1];
    EXPECT_EQ(s.valid, i == faulty ? 0 : 1) << i;
    EXPECT_GT(s.az_el[1], opt.elev_mask);
    EXPECT_EQ(s.snr[0], visible[i].SNR[0]);
    if (i != faulty) {
      EXPECT_LT(std::fabs(s.res_code[0]), 0.01);
    }
  }
}

TEST_F(SinglePoint, SatelliteStatusOfAFit) {
  const Records visible = gps();
  int stale = 1;  // a satellite not in the epoch, whose old entry must be cleared
  while (std::any_of(visible.begin(), visible.end(), [&](const LUMO_OBS_DATA_S& o) { return o.sat == stale; })) ++stale;
  std::vector<LUMO_SSAT_S> ssat(LUMO_MAXSAT);
  ssat[stale - 1].valid = 1;
  ssat[stale - 1].snr[0] = 1;
  ssat[stale - 1].az_el[1] = 1.0;
  const Result r = solve(visible, sim_static::options(LUMO_SYS_GPS), nav(), ssat.data());
  ASSERT_EQ(r.status, 1);
  EXPECT_EQ(r.msg, "");
  int valid = 0;
  for (const LUMO_SSAT_S& s : ssat) valid += s.valid;
  EXPECT_EQ(valid, static_cast<int>(visible.size()));
  for (const LUMO_OBS_DATA_S& o : visible) EXPECT_EQ(ssat[o.sat - 1].valid, 1);
  EXPECT_EQ(ssat[stale - 1].snr[0], 0);
  EXPECT_EQ(ssat[stale - 1].az_el[1], 0.0);
}

// Code and Doppler error factors of 1e22 make position and velocity variances beyond the range of the solution's
// floats: they are written as the largest float, never as infinite.
TEST_F(SinglePoint, CovariancesBeyondFloatAreHeldAtTheLargestFloat) {
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
  opt.err_factors[0] = opt.err_factors[4] = 1e22;
  const Result r = solve(gps(), opt);
  ASSERT_EQ(r.status, 1) << r.msg;
  EXPECT_LT(distance_to_truth(r.sol), 0.01);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(std::isfinite(r.sol.pos_cov[i])) << i;
    EXPECT_TRUE(std::isfinite(r.sol.vel_cov[i])) << i;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.sol.pos_cov[i], FLT_MAX) << i;
    EXPECT_EQ(r.sol.vel_cov[i], FLT_MAX) << i;
  }
}

}  // namespace
