// Satellite orbits and clocks against the simulated static data set's truth, the BeiDou GEO frame on a built
// record, broken ephemerides, and the ephemeris selection of an epoch's satellites.
#include "lumo_rinex.h"
#include "lumo_rtk.h"
#include "reference_values.hpp"
#include "sim_static.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using reference::kLightSpeed;
constexpr double kOmegaE = 7.2921151467e-5;
constexpr double kGpsPi = 3.1415926535898;

// The four navigation files of the data set, as the RINEX reader gives them.
class Navigation {
 public:
  Navigation() {
    for (const char* file : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L", "Spirent_RINEX_RN.23G",
                             "Spirent_RINEX_CN.23C"}) {
      const std::string path = sim_static::folder() + "/" + file;
      EXPECT_EQ(LUMO_readrnxt(path.c_str(), 1, {}, {}, 0.0, "", nullptr, &nav_, nullptr), 1) << file;
    }
  }
  ~Navigation() {
    std::free(nav_.eph);
    std::free(nav_.geph);
    std::free(nav_.seph);
  }
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;
  const LUMO_NAV_S& nav() const { return nav_; }

  // The ephemeris of the satellite nearest in toe (the later on ties); Galileo: of the data source's bit.
  const LUMO_EPH_S* nearest(int sat, LUMO_TIME_S t, int galileo_source) const {
    return nearest(nav_.eph, nav_.n, sat, t, [&](const LUMO_EPH_S& e) {
      return LUMO_satsys(sat, nullptr) != LUMO_SYS_GAL || (e.code & galileo_source);
    });
  }
  const LUMO_GEPH_S* nearest_glonass(int sat, LUMO_TIME_S t) const {
    return nearest(nav_.geph, nav_.ng, sat, t, [](const LUMO_GEPH_S&) { return true; });
  }

 private:
  template <typename Record, typename Usable>
  static const Record* nearest(const Record* records, int n, int sat, LUMO_TIME_S t, Usable usable) {
    const Record* best = nullptr;
    for (int i = 0; i < n; ++i) {
      const Record& r = records[i];
      if (r.sat != sat || !usable(r)) continue;
      if (!best || std::fabs(LUMO_timediff(t, r.toe)) <= std::fabs(LUMO_timediff(t, best->toe))) best = &r;
    }
    return best;
  }

  LUMO_NAV_S nav_{};
};

int system_of(const std::string& name) {
  if (name == "GPS") return LUMO_SYS_GPS;
  if (name == "GALILEO") return LUMO_SYS_GAL;
  if (name == "BeiDou") return LUMO_SYS_BDS;
  if (name == "GLONASS") return LUMO_SYS_GLO;
  return 0;
}

bool beidou_geo(int sys, int prn) { return sys == LUMO_SYS_BDS && (prn <= 5 || prn >= 59); }

// The satellite at transmission, turned into the frame of the reception instant.
void in_reception_frame(const double* rs, double range, double* out) {
  const double a = kOmegaE * range / kLightSpeed;
  out[0] = std::cos(a) * rs[0] + std::sin(a) * rs[1];
  out[1] = -std::sin(a) * rs[0] + std::cos(a) * rs[1];
  out[2] = rs[2];
}

// A record's satellite at the row's transmission time: its distance from the row's position, clock, variance.
struct AtTransmission {
  double miss;
  double clock;
  double var;
};

template <typename Record>
AtTransmission at_transmission(const sim_static::SatRow& row, const Record* record,
                               void (*position)(LUMO_TIME_S, const Record*, double*, double*, double*)) {
  const LUMO_TIME_S transmission =
      LUMO_timeadd(LUMO_gpst2time(row.gps_week, row.gps_seconds), -row.range / kLightSpeed);
  double rs[3];
  AtTransmission at{};
  position(transmission, record, rs, &at.clock, &at.var);
  double turned[3];
  in_reception_frame(rs, row.range, turned);
  at.miss = reference::distance(turned, row.position);
  return at;
}

TEST(Orbits, KeplerSatellitesFollowTheSimulatorsTruth) {
  const Navigation navigation;
  int rows = 0;
  for (const sim_static::SatRow& row : sim_static::read_sat_data("Iono-none_tropo-none")) {
    const int sys = system_of(row.system);
    if (sys == 0 || sys == LUMO_SYS_GLO || beidou_geo(sys, row.sat_id)) continue;
    const LUMO_TIME_S reception = LUMO_gpst2time(row.gps_week, row.gps_seconds);
    const LUMO_TIME_S transmission = LUMO_timeadd(reception, -row.range / kLightSpeed);
    const LUMO_EPH_S* eph = navigation.nearest(LUMO_satno(sys, row.sat_id), transmission, 1 << 8);  // Galileo: F/NAV
    ASSERT_NE(eph, nullptr) << row.system << row.sat_id;
    const AtTransmission at = at_transmission(row, eph, LUMO_eph2pos);
    EXPECT_LT(at.miss, 0.001) << row.system << row.sat_id << " " << row.gps_seconds;
    // The first signal's pseudorange: range less the satellite clock and its group delay (Galileo: E5a).
    const double clock = kLightSpeed * (at.clock - eph->tgd[0]);
    EXPECT_NEAR(row.pseudorange, row.range - clock, sys == LUMO_SYS_GAL ? 0.03 : 0.001)
        << row.system << row.sat_id << " " << row.gps_seconds;
    ++rows;
  }
  EXPECT_GT(rows, 1200);
}

TEST(Orbits, GlonassStatesIntegrateToTheFirstEpoch) {
  const Navigation navigation;
  const std::vector<sim_static::SatRow> rows = sim_static::read_sat_data("Iono-none_tropo-none");
  int checked = 0;
  for (const sim_static::SatRow& row : rows) {
    if (row.system != "GLONASS" || row.gps_seconds != rows.front().gps_seconds) continue;
    const LUMO_GEPH_S* geph = navigation.nearest_glonass(LUMO_satno(LUMO_SYS_GLO, row.sat_id),
                                                         LUMO_gpst2time(row.gps_week, row.gps_seconds));
    ASSERT_NE(geph, nullptr) << row.sat_id;
    const AtTransmission at = at_transmission(row, geph, LUMO_geph2pos);
    EXPECT_LT(at.miss, 1.0) << "R" << row.sat_id;
    EXPECT_EQ(at.var, 25.0);
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

// A built Kepler record: circular, inclined, node and anomaly as given, reference time toe.
LUMO_EPH_S kepler(int sat, double a, double i0, double omg0, double m0, LUMO_TIME_S toe, double toes) {
  LUMO_EPH_S e = {};
  e.sat = sat;
  e.A = a;
  e.i0 = i0;
  e.OMG0 = omg0;
  e.M0 = m0;
  e.toe = e.toc = toe;
  e.toes = toes;
  return e;
}

TEST(Orbits, BeiDouGeoTurnsFromItsInclinedFrame) {
  // e = 0, no corrections, 5 degrees inclination, the node at 180 degrees of the inertial-like frame at toe:
  // R_Z(omega tk) R_X(-5 deg) takes the orbit into the equator, half a turn from the argument of latitude.
  constexpr double kOmegaBeiDou = 7.292115e-5;
  const double a = 42164000.0;
  const double u = 0.7;
  const LUMO_TIME_S toe = LUMO_gpst2time(2300, 3600.0);
  const double i0 = 5.0 * kGpsPi / 180.0;
  const LUMO_EPH_S geo = kepler(LUMO_satno(LUMO_SYS_BDS, 3), a, i0, kGpsPi + kOmegaBeiDou * 3600.0, u, toe, 3600.0);
  double rs[3];
  double dts = 0.0;
  double var = 0.0;
  LUMO_eph2pos(toe, &geo, rs, &dts, &var);
  EXPECT_NEAR(rs[2], 0.0, 1e-6);
  EXPECT_NEAR(LUMO_norm(rs, 3), a, 1e-6);
  EXPECT_NEAR(std::atan2(rs[1], rs[0]), u - kGpsPi, 1e-12);
  // The same elements on an IGSO satellite stay inclined: no GEO frame.
  LUMO_EPH_S igso = geo;
  igso.sat = LUMO_satno(LUMO_SYS_BDS, 10);
  LUMO_eph2pos(toe, &igso, rs, &dts, &var);
  EXPECT_NEAR(rs[2], a * std::sin(i0) * std::sin(u), 1e-6);
}

TEST(Orbits, BrokenEphemeridesGiveZeros) {
  const LUMO_TIME_S toe = LUMO_gpst2time(2244, 36000.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double a, e, m0;
  };
  const Case cases[] = {{"A = 0", 0.0, 0.01, 1.0},     {"A < 0", -26560e3, 0.01, 1.0},
                        {"e = 1", 26560e3, 1.0, 1.0},  {"e > 1", 26560e3, 1.3, 1.0},
                        {"NaN A", nan, 0.01, 1.0},     {"NaN M0", 26560e3, 0.01, nan},
                        {"Kepler's iteration oscillates", 26560e3, 0.99, 0.0786}};
  for (const Case& c : cases) {
    LUMO_EPH_S e = kepler(LUMO_satno(LUMO_SYS_GPS, 4), c.a, 0.9, 1.0, c.m0, toe, 36000.0);
    e.e = c.e;
    e.f0 = 1e-4;
    double rs[3] = {1, 1, 1};
    double dts = 1.0;
    double var = 1.0;
    LUMO_eph2pos(toe, &e, rs, &dts, &var);
    EXPECT_TRUE(rs[0] == 0.0 && rs[1] == 0.0 && rs[2] == 0.0 && dts == 0.0 && var == 0.0) << c.what;
  }
}

TEST(Orbits, AlmanacsSbasAndClockPolynomials) {
  const LUMO_TIME_S toe = LUMO_gpst2time(2244, 36000.0);
  const LUMO_TIME_S t = LUMO_timeadd(toe, 1800.0);
  LUMO_EPH_S eph = kepler(LUMO_satno(LUMO_SYS_GPS, 9), 26560e3, 0.95, 1.2, 0.4, toe, 36000.0);
  eph.e = 0.01;
  eph.omg = 0.3;
  eph.OMGd = -8e-9;
  eph.f0 = 1e-4;
  eph.f1 = 1e-11;
  const LUMO_ALM_S alm = {eph.sat, 0, 0, 2244, toe, eph.A, eph.e, eph.i0, eph.OMG0, eph.omg, eph.M0,
                          eph.OMGd, 36000.0, eph.f0, eph.f1};
  double rs[3];
  double dts = 0.0;
  double var = 0.0;
  double ra[3];
  double dta = 0.0;
  LUMO_eph2pos(t, &eph, rs, &dts, &var);
  LUMO_alm2pos(t, &alm, ra, &dta);
  EXPECT_LT(reference::distance(rs, ra), 1e-6);
  EXPECT_EQ(dta, 1e-4 + 1e-11 * 1800.0);  // no relativistic term in an almanac clock
  EXPECT_EQ(var, 2.4 * 2.4);              // URA index 0
  // Clock polynomials with the time corrected by the bias: t = ts - clock(t).
  EXPECT_NEAR(LUMO_eph2clk(t, &eph), 1e-4 + 1e-11 * (1800.0 - 1e-4), 1e-18);

  LUMO_GEPH_S geph = {};
  geph.toe = toe;
  geph.taun = 2e-5;
  geph.gamn = 1e-12;
  EXPECT_NEAR(LUMO_geph2clk(t, &geph), -2e-5 + 1e-12 * (1800.0 + 2e-5), 1e-18);

  LUMO_SEPH_S seph = {};
  seph.t0 = toe;
  seph.sva = 2;
  for (int i = 0; i < 3; ++i) {
    seph.pos[i] = 4.2e7 * (i == 0);
    seph.vel[i] = 2.0 * (i + 1);
    seph.acc[i] = 0.01;
  }
  seph.af0 = 3e-6;
  seph.af1 = 1e-12;
  LUMO_seph2pos(LUMO_timeadd(toe, 10.0), &seph, rs, &dts, &var);
  EXPECT_NEAR(rs[0], 4.2e7 + 20.0 + 0.5, 1e-6);
  EXPECT_NEAR(rs[2], 60.0 + 0.5, 1e-9);
  EXPECT_NEAR(dts, 3e-6 + 1e-11, 1e-18);
  EXPECT_EQ(var, 4.85 * 4.85);
  EXPECT_NEAR(LUMO_seph2clk(LUMO_timeadd(toe, 10.0), &seph), 3e-6 + 1e-12 * (10.0 - 3e-6), 1e-18);
}

// One satellite's record of an epoch and the ephemerides around it.
struct SelectionCase {
  const char* what;
  int sys;
  std::vector<double> toe_offsets;  // s from the epoch, one record each, health 1, 2, ... in array order
  int code;                         // Galileo data source bits of every record
  int galileo_selection;
  int ephopt;
  int health;  // expected: the chosen record's health, 0 none, -1 no position
};

TEST(Orbits, EpochSelectionWindowsNearestAndSources) {
  const LUMO_TIME_S t = LUMO_gpst2time(2244, 36000.0);
  const SelectionCase cases[] = {
      {"nearest of two", LUMO_SYS_GPS, {-3600, 7000}, 0, 0, 0, 1},
      {"beyond the window", LUMO_SYS_GPS, {7202}, 0, 0, 0, 0},
      {"equal distances: the later record", LUMO_SYS_GPS, {-3600, 3600}, 0, 0, 0, 2},
      {"BeiDou window", LUMO_SYS_BDS, {-21601}, 0, 0, 0, 1},
      {"beyond BeiDou's window", LUMO_SYS_BDS, {-21602}, 0, 0, 0, 0},
      {"GLONASS window", LUMO_SYS_GLO, {-1800, 1801}, 0, 0, 0, 1},
      {"Galileo I/NAV", LUMO_SYS_GAL, {-600}, 1 << 9, 0, 0, 1},
      {"Galileo F/NAV not selected", LUMO_SYS_GAL, {-600}, 1 << 8, 0, 0, 0},
      {"Galileo F/NAV selected", LUMO_SYS_GAL, {-600}, 1 << 8, 1, 0, 1},
      {"Galileo toe at or after the time", LUMO_SYS_GAL, {0, 600, -9000}, 1 << 9, 0, 0, 3},
      {"SBAS-corrected without corrections", LUMO_SYS_GPS, {-60}, 0, 0, LUMO_EPHOPT_SBAS, -1},
      {"precise option", LUMO_SYS_GPS, {-60}, 0, 0, 1, -1},
  };
  for (const SelectionCase& c : cases) {
    const int prn = c.sys == LUMO_SYS_GLO ? 3 : 7;
    const int sat = LUMO_satno(c.sys, prn);
    std::vector<LUMO_EPH_S> eph;
    std::vector<LUMO_GEPH_S> geph;
    for (double offset : c.toe_offsets) {
      const LUMO_TIME_S toe = LUMO_timeadd(t, offset);
      if (c.sys == LUMO_SYS_GLO) {
        LUMO_GEPH_S g = {};
        g.sat = sat;
        g.toe = toe;
        g.svh = static_cast<int>(geph.size()) + 1;
        g.pos[0] = 25500e3;
        g.vel[1] = 3950.0;
        geph.push_back(g);
      } else {
        LUMO_EPH_S e = kepler(sat, 26560e3, 0.96, 1.0, 0.5, toe, LUMO_time2gpst(toe, nullptr));
        e.code = c.code;
        e.svh = static_cast<int>(eph.size()) + 1;
        eph.push_back(e);
      }
    }
    LUMO_NAV_S nav = {};
    nav.eph = eph.data();
    nav.n = nav.nmax = static_cast<int>(eph.size());
    nav.geph = geph.data();
    nav.ng = nav.ngmax = static_cast<int>(geph.size());
    LUMO_OBS_DATA_S obs = {};
    obs.time = t;
    obs.sat = static_cast<uint8_t>(sat);
    obs.P[1] = 21000e3;  // the first pseudorange found in slots 0-2
    double rs[6];
    double dts[2];
    double var = 0.0;
    int svh = 99;
    LUMO_setseleph(LUMO_SYS_GAL, c.galileo_selection);
    LUMO_satposs(t, &obs, 1, &nav, c.ephopt, rs, dts, &var, &svh);
    LUMO_setseleph(LUMO_SYS_GAL, 0);
    EXPECT_EQ(svh, c.health) << c.what;
    const double speed = LUMO_norm(rs + 3, 3);
    if (c.health > 0) {
      EXPECT_GT(LUMO_norm(rs, 3), 20e6) << c.what;
      EXPECT_GT(speed, 2000.0) << c.what;
      EXPECT_LT(speed, 5000.0) << c.what;
    } else {
      EXPECT_EQ(LUMO_norm(rs, 3) + speed + std::fabs(dts[0]) + var, 0.0) << c.what;
    }
  }
}

TEST(Orbits, EpochRecordsWithoutPseudorangeAndBeyondTheLimit) {
  const LUMO_TIME_S t = LUMO_gpst2time(2244, 36000.0);
  LUMO_EPH_S e = kepler(LUMO_satno(LUMO_SYS_GPS, 7), 26560e3, 0.96, 1.0, 0.5, t, 36000.0);
  e.svh = 4;
  LUMO_NAV_S nav = {};
  nav.eph = &e;
  nav.n = nav.nmax = 1;
  std::vector<LUMO_OBS_DATA_S> obs(LUMO_SATPOSS_MAX + 1);
  for (auto& o : obs) {
    o.time = t;
    o.sat = static_cast<uint8_t>(e.sat);
    o.P[2] = 21000e3;
  }
  obs[0].P[2] = 0.0;  // no pseudorange
  const size_t n = obs.size();
  std::vector<double> rs(6 * n, 7.0), dts(2 * n, 7.0), var(n, 7.0);
  std::vector<int> svh(n, 7);
  LUMO_satposs(t, obs.data(), static_cast<int>(n), &nav, LUMO_EPHOPT_BRDC, rs.data(), dts.data(), var.data(),
               svh.data());
  EXPECT_EQ(svh[0], 0);
  EXPECT_EQ(rs[0], 0.0);
  EXPECT_EQ(svh[1], 4);
  EXPECT_EQ(svh[LUMO_SATPOSS_MAX - 1], 4);
  EXPECT_EQ(svh[LUMO_SATPOSS_MAX], 7);  // beyond the first 192 records: untouched
  EXPECT_EQ(rs[6 * LUMO_SATPOSS_MAX], 7.0);
}

}  // namespace
