// Satellite positions from built ephemerides: which record is chosen, what a record without pseudorange,
// clock or ephemeris gets, the velocity switch, the 140-record and 10-record limits, and the messages on the
// general trace channel.
#include "qc_orbits.h"
#include "qc_signals.h"
#include "qc_test_time.hpp"
#include "qc_time.h"
#include "qc_trace.h"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using test_files::read_file;
using test_files::TempFolder;

constexpr int kPosGps = 1, kPosGlo = 4, kPosGal = 8, kPosBds = 32;
constexpr int kInav = 512, kFnav = 256;

using qc_test::at;

const gtime kT = at(2023, 1, 8, 10);  // receiver time and ephemeris time

// A circular, inclined Kepler orbit with its reference time toe_offset seconds from kT and health svh.
eph kepler(int sat, double toe_offset, int svh, int code = 0) {
  eph e{};
  e.sat = sat;
  e.A = 26560e3;
  e.i0 = 0.96;
  e.OMG0 = 1.0;
  e.M0 = 0.5;
  e.toe = e.toc = timeadd(kT, toe_offset);
  e.toes = time2gpst(e.toe, nullptr);
  e.f0 = 1e-4;
  e.svh = svh;
  e.code = code;
  return e;
}

geph glonass(int sat, double toe_offset, int svh, double taun = 1e-5) {
  geph g{};
  g.sat = sat;
  g.toe = timeadd(kT, toe_offset);
  g.pos[0] = 19100e3;
  g.pos[1] = 1000e3;
  g.pos[2] = 1000e3;
  g.vel[1] = 3500.0;
  g.taun = taun;
  g.svh = svh;
  return g;
}

obs_record observed(int sat, double pseudorange = 21e6) {
  obs_record o{};
  o.time = kT;
  o.sat = static_cast<uint8_t>(sat);
  o.rcv = 1;
  o.P[1] = pseudorange;  // the first non-zero pseudorange counts
  return o;
}

// Navigation data over the test's arrays.
struct NavData {
  std::vector<eph> ephs;
  std::vector<geph> gephs;
  nav_data nav{};

  const nav_data* get() {
    nav.eph = ephs.data();
    nav.n = nav.nmax = static_cast<int>(ephs.size());
    nav.geph = gephs.data();
    nav.ng = nav.ngmax = static_cast<int>(gephs.size());
    return &nav;
  }
};

// The outputs of satposs for some records, preset to 7 so untouched ones show.
struct Outputs {
  explicit Outputs(size_t n) : rs(6 * n, 7.0), dts(2 * n, 7.0), var(n, 7.0), svh(n, 7) {}
  std::vector<double> rs, dts, var;
  std::vector<int> svh;
  double radius(size_t i) const { return std::hypot(rs[6 * i], rs[6 * i + 1], rs[6 * i + 2]); }
  double speed(size_t i) const { return std::hypot(rs[6 * i + 3], rs[6 * i + 4], rs[6 * i + 5]); }
};

Outputs positions(NavData& n, const std::vector<obs_record>& obs, unsigned char velocity = 1, int ephopt = 0) {
  Outputs out(obs.size());
  satposs(kT, obs.data(), static_cast<int>(obs.size()), n.get(), ephopt, out.rs.data(), out.dts.data(),
          out.var.data(), out.svh.data(), velocity);
  return out;
}

// The general trace channel on a file of the test's own, at every level.
class QcSatellitePositions : public testing::Test {
 protected:
  void SetUp() override {
    traceopen((dir_ / "trace.txt").c_str());
    tracelevel(255);
  }
  void TearDown() override {
    traceclose();
    tracelevel(0);
    setseleph(kPosGal, 0);
  }
  std::string messages() const { return read_file(dir_ / "trace.txt"); }

 private:
  TempFolder dir_;
};

TEST_F(QcSatellitePositions, TheNearestEphemerisInItsSystemsWindow) {
  const int g7 = satno(kPosGps, 7), e11 = satno(kPosGal, 11), c20 = satno(kPosBds, 20), c21 = satno(kPosBds, 21);
  const struct {
    const char* what;
    std::vector<eph> ephs;
    int galileo_setting;
    int sat;
    int svh;
  } cases[] = {
      {"nearer of 3600 s and 7000 s", {kepler(g7, -3600, 4), kepler(g7, 7000, 5)}, 0, g7, 4},
      {"7201 s still in the window", {kepler(g7, -7201, 4)}, 0, g7, 4},
      {"7202 s beyond it", {kepler(g7, 7202, 4)}, 0, g7, -1},
      {"equal distances: the later record", {kepler(g7, -1000, 4), kepler(g7, 1000, 5)}, 0, g7, 5},
      {"another satellite's record", {kepler(satno(kPosGps, 8), 0, 4)}, 0, g7, -1},
      {"Galileo I/NAV by default", {kepler(e11, 0, 4, kFnav), kepler(e11, 60, 5, kInav)}, 0, e11, 5},
      {"Galileo F/NAV only, default setting", {kepler(e11, 0, 4, kFnav)}, 0, e11, -1},
      {"Galileo F/NAV setting", {kepler(e11, 0, 4, kFnav), kepler(e11, 0, 5, kInav)}, 1, e11, 4},
      {"Galileo toe after the time is kept", {kepler(e11, 600, 4, kInav)}, 0, e11, 4},
      {"Galileo window 14400 s", {kepler(e11, 14400, 4, kInav)}, 0, e11, 4},
      {"BeiDou window 21601 s", {kepler(c21, -21601, 4)}, 0, c21, 4},
      {"BeiDou beyond", {kepler(c20, -21602, 4)}, 0, c20, -1},
  };
  for (const auto& c : cases) {
    NavData n{c.ephs, {}};
    setseleph(kPosGal, c.galileo_setting);
    const Outputs out = positions(n, {observed(c.sat)});
    EXPECT_EQ(out.svh[0], c.svh) << c.what;
    EXPECT_EQ(out.radius(0) > 20e6, c.svh >= 0) << c.what;
  }
}

TEST_F(QcSatellitePositions, GlonassNearestAndItsClockLimit) {
  const int r5 = satno(kPosGlo, 5);
  const struct {
    const char* what;
    std::vector<geph> gephs;
    int svh;
  } cases[] = {
      {"equal distances: the later record", {glonass(r5, -900, 4), glonass(r5, 900, 5)}, 5},
      {"1800 s passes", {glonass(r5, 1800, 4)}, 4},
      {"1801 s does not", {glonass(r5, -1801, 4)}, -1},
      {"tau_n of 1 s is a clock", {glonass(r5, 0, 4, -1.0)}, 4},
      {"tau_n of 1.5 s is none", {glonass(r5, 0, 4, 1.5)}, -1},
  };
  for (const auto& c : cases) {
    NavData n{{}, c.gephs};
    const Outputs out = positions(n, {observed(r5)});
    EXPECT_EQ(out.svh[0], c.svh) << c.what;
    if (c.svh < 0) {
      EXPECT_EQ(out.radius(0) + std::fabs(out.dts[0]) + out.var[0], 0.0) << c.what;
    }
  }
  EXPECT_NE(messages().find("no glonass ephemeris  : 2023/01/08 10:00:00 sat=37 iode=-1\n"), std::string::npos);
  EXPECT_NE(messages().find("no broadcast clock 2023/01/08 09:59:59.930 sat=37\n"), std::string::npos);
}

TEST_F(QcSatellitePositions, RecordsWithoutDataGetHealthMinusOne) {
  const int g7 = satno(kPosGps, 7), g9 = satno(kPosGps, 9);
  NavData n{{kepler(g7, 0, 0)}, {}};
  std::vector<obs_record> obs = {observed(g7, 0.0), observed(g9), observed(g7), observed(0), observed(200)};
  const Outputs out = positions(n, obs);
  for (const size_t i : {0, 1, 3, 4}) {
    EXPECT_EQ(out.svh[i], -1) << i;
    EXPECT_EQ(out.radius(i) + out.speed(i) + std::fabs(out.dts[2 * i]) + out.var[i], 0.0) << i;
  }
  EXPECT_EQ(out.svh[2], 0);
  EXPECT_GT(out.radius(2), 20e6);
  const std::string m = messages();
  EXPECT_NE(m.find("no pseudorange 2023/01/08 10:00:00.000 sat= 7\n"), std::string::npos) << m;
  EXPECT_NE(m.find("no broadcast ephemeris: 2023/01/08 10:00:00 G09 iode= -1\n"), std::string::npos) << m;
  EXPECT_NE(m.find("no broadcast clock 2023/01/08 09:59:59.930 sat= 9\n"), std::string::npos) << m;

  const Outputs other_option = positions(n, {observed(g7)}, 1, 1);
  EXPECT_EQ(other_option.svh[0], -1);
  EXPECT_NE(messages().find("no ephemeris 2023/01/08 09:59:59.930 sat= 7\n"), std::string::npos);
}

TEST_F(QcSatellitePositions, VelocitiesOnlyWhenSwitchedOn) {
  const int g7 = satno(kPosGps, 7);
  NavData n{{kepler(g7, 0, 0)}, {}};
  eph drifting = kepler(g7, 0, 0);
  drifting.f1 = 1e-9;
  NavData d{{drifting}, {}};
  const Outputs on = positions(d, {observed(g7)}, 1), off = positions(d, {observed(g7)}, 0);
  EXPECT_GT(on.speed(0), 3000.0);
  EXPECT_LT(on.speed(0), 4500.0);
  EXPECT_NEAR(on.dts[1], 1e-9, 1e-12);
  EXPECT_EQ(off.speed(0), 0.0);
  EXPECT_EQ(off.dts[1], 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(on.rs[i], off.rs[i]);
}

TEST_F(QcSatellitePositions, AClocklessPositionTakesTheBroadcastClockWithALargeVariance) {
  const int g7 = satno(kPosGps, 7);
  eph no_clock = kepler(g7, 0, 0);
  no_clock.f0 = 0.0;  // circular orbit: no relativistic term either
  NavData n{{no_clock}, {}};
  const Outputs out = positions(n, {observed(g7)});
  EXPECT_EQ(out.dts[0], 0.0);
  EXPECT_EQ(out.var[0], kQcClockFallbackVariance);
  NavData with_clock{{kepler(g7, 0, 0)}, {}};
  EXPECT_EQ(positions(with_clock, {observed(g7)}).var[0], 2.4 * 2.4);
}

TEST_F(QcSatellitePositions, OnlyTheFirst140Records) {
  const int g7 = satno(kPosGps, 7);
  NavData n{{kepler(g7, 0, 3)}, {}};
  const std::vector<obs_record> obs(kQcMaxEpochRecords + 2, observed(g7));
  const Outputs out = positions(n, obs);
  EXPECT_EQ(out.svh[kQcMaxEpochRecords - 1], 3);
  EXPECT_EQ(out.svh[kQcMaxEpochRecords], 7);
  EXPECT_EQ(out.rs[6 * kQcMaxEpochRecords], 7.0);
}

TEST_F(QcSatellitePositions, ListedSatellitesUpToTenRecords) {
  NavData n;
  std::vector<obs_record> obs;
  int list[kQcMaxSat] = {};
  for (int k = 0; k < 12; ++k) {
    const int sat = satno(kPosGps, k + 1);
    n.ephs.push_back(kepler(sat, 0, 1));
    obs.push_back(observed(sat));
    list[2 * (11 - k) + 1] = sat;  // the list runs backwards through the records, with empty entries between
  }
  obs.push_back(observed(satno(kPosGps, 20)));  // in no entry
  Outputs out(obs.size());
  epoch_satposs(kT, obs.data(), static_cast<int>(obs.size()), n.get(), 0, out.rs.data(), out.dts.data(),
                out.var.data(), out.svh.data(), list, 1);
  for (size_t i = 0; i < obs.size(); ++i) EXPECT_EQ(out.svh[i], i >= 2 && i < 12 ? 1 : 7) << i;
  Outputs alias(obs.size());
  vel_satposs(kT, obs.data(), static_cast<int>(obs.size()), n.get(), 0, alias.rs.data(), alias.dts.data(),
              alias.var.data(), alias.svh.data(), list, 1);
  EXPECT_EQ(alias.rs, out.rs);
}

TEST_F(QcSatellitePositions, SingleSatellite) {
  const int g7 = satno(kPosGps, 7);
  NavData n{{kepler(g7, 0, 6)}, {}};
  double rs[6] = {}, dts[2] = {}, var = 0.0;
  int svh = 9;
  EXPECT_EQ(satpos(kT, kT, g7, 0, n.get(), rs, dts, &var, &svh, 0), 1);
  EXPECT_EQ(svh, 6);
  EXPECT_EQ(satpos(kT, kT, g7, 1, n.get(), rs, dts, &var, &svh, 0), 0);
  EXPECT_EQ(svh, -1);
  EXPECT_EQ(satpos(kT, kT, satno(kPosGps, 8), 0, n.get(), rs, dts, &var, &svh, 0), 0);
  EXPECT_EQ(svh, -1);
}

TEST_F(QcSatellitePositions, KeplerOverflowIsReported) {
  eph e = kepler(satno(kPosGps, 7), 0, 0);
  e.e = 0.9999999;
  e.M0 = 1e-3;
  double rs[3] = {1, 1, 1}, dts = 1.0, var = 1.0;
  eph2pos(kT, &e, rs, &dts, &var);
  EXPECT_EQ(rs[0] + rs[1] + rs[2] + dts + var, 0.0);
  EXPECT_NE(messages().find("eph2pos: kepler iteration overflow sat= 7\n"), std::string::npos);
  e = kepler(satno(kPosGps, 7), 0, 0);
  e.A = 0.0;
  eph2pos(kT, &e, rs, &dts, &var);
  EXPECT_EQ(rs[0] + dts + var, 0.0);
  EXPECT_EQ(messages().find("overflow sat= 7\neph2pos"), std::string::npos);  // no message for no orbit
}

}  // namespace
