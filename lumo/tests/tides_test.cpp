// Sun, moon and sidereal time against published almanac examples; the solid earth tide against the IERS
// Conventions' degree-2 closed form; ocean loading, pole tide and the BLQ and ERP files.
#include "lumo_rtk.h"
#include "reference_values.hpp"
#include "rtkcore/earth_rotation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using reference::kPi;
using reference::kDeg;
constexpr double kAu = 149597870700.0;

using reference::utc;

double angle_between(const double* a, const double* b) {
  return std::acos(LUMO_dot(a, b, 3) / (LUMO_norm(a, 3) * LUMO_norm(b, 3)));
}

// Earth-fixed direction of an ecliptic longitude and latitude (deg) of date, through the sidereal angle.
void ecliptic_to_ecef(double lon, double lat, double distance, double obliquity, double gmst, double* r) {
  const double x = std::cos(lat * kDeg) * std::cos(lon * kDeg);
  const double y = std::cos(lat * kDeg) * std::sin(lon * kDeg);
  const double z = std::sin(lat * kDeg);
  const double e = obliquity * kDeg;
  const double eci[3] = {x, std::cos(e) * y - std::sin(e) * z, std::sin(e) * y + std::cos(e) * z};
  r[0] = distance * (std::cos(gmst) * eci[0] + std::sin(gmst) * eci[1]);
  r[1] = distance * (-std::sin(gmst) * eci[0] + std::cos(gmst) * eci[1]);
  r[2] = distance * eci[2];
}

// Meeus, Astronomical Algorithms, examples 12.a and 12.b: sidereal time of 1987-04-10.
TEST(SunMoon, SiderealTimeOfTheAlmanacExamples) {
  double rsun[3];
  double gmst = 0.0;
  LUMO_sunmoonpos(utc(1987, 4, 10, 0, 0, 0), nullptr, rsun, nullptr, &gmst);
  EXPECT_NEAR(std::fmod(gmst / kDeg + 360.0, 360.0), 197.693195, 1e-5);  // before 2000 the angle runs negative
  LUMO_sunmoonpos(utc(1987, 4, 10, 19, 21, 0), nullptr, rsun, nullptr, &gmst);
  EXPECT_NEAR(std::fmod(gmst / kDeg + 360.0, 360.0), 128.7378734, 1e-5);
  const double erpv[4] = {0.0, 0.0, 0.5, 0.0};  // UT1 - UTC turns the earth by 0.5 s of sidereal time
  double shifted = 0.0;
  LUMO_sunmoonpos(utc(1987, 4, 10, 19, 21, 0), erpv, rsun, nullptr, &shifted);
  EXPECT_NEAR((shifted - gmst) / kDeg, 0.5 * 1.002737909350795 * 360.0 / 86400.0, 1e-9);
}

// Meeus examples 25.a (sun, 1992-10-13 0h) and 47.a (moon, 1992-04-12 0h): ecliptic coordinates of date.
TEST(SunMoon, PositionsOfTheAlmanacExamples) {
  double rsun[3];
  double rmoon[3];
  double gmst = 0.0;
  LUMO_sunmoonpos(utc(1992, 10, 13, 0, 0, 0), nullptr, rsun, rmoon, &gmst);
  double expected[3];
  ecliptic_to_ecef(199.90988, 0.0, 0.99766 * kAu, 23.43999, gmst, expected);
  EXPECT_LT(angle_between(rsun, expected) / kDeg, 0.01);
  EXPECT_NEAR(LUMO_norm(rsun, 3) / kAu, 0.99766, 1e-4);

  LUMO_sunmoonpos(utc(1992, 4, 12, 0, 0, 0), nullptr, rsun, rmoon, &gmst);
  ecliptic_to_ecef(133.162655, -3.229126, 368409.7e3, 23.440636, gmst, expected);
  EXPECT_LT(angle_between(rmoon, expected) / kDeg, 0.3);
  EXPECT_NEAR(LUMO_norm(rmoon, 3) / 368409.7e3, 1.0, 0.002);
}

// Equation 7.5 of the Conventions with nominal Love and Shida numbers, for the sun and the moon.
void degree2_tide(const double* r, const double* rsun, const double* rmoon, double* dr) {
  const double gm_earth = 3.986004418e14;
  const double bodies[2][2] = {{1.32712442076e20, 0}, {4.9028e12, 1}};
  const double re = 6378136.6;
  double u[3];
  LUMO_normv3(r, u);
  dr[0] = dr[1] = dr[2] = 0.0;
  for (const auto& body : bodies) {
    const double* rb = body[1] == 0 ? rsun : rmoon;
    double b[3];
    LUMO_normv3(rb, b);
    const double distance = LUMO_norm(rb, 3);
    const double k = body[0] / gm_earth * std::pow(re, 4) / std::pow(distance, 3);
    const double p = LUMO_dot(b, u, 3);
    for (int i = 0; i < 3; ++i) {
      dr[i] += k * (0.6078 * u[i] * (1.5 * p * p - 0.5) + 3.0 * 0.0847 * p * (b[i] - p * u[i]));
    }
  }
}

TEST(Tides, SolidEarthTideFollowsTheDegreeTwoClosedForm) {
  const LUMO_TIME_S t = utc(2023, 1, 8, 10, 0, 0);
  double rsun[3];
  double rmoon[3];
  LUMO_sunmoonpos(t, nullptr, rsun, rmoon, nullptr);
  double under_moon[3];
  LUMO_normv3(rmoon, under_moon);
  for (double& x : under_moon) x *= 6371000.0;
  const double sites[][3] = {{-481819.31349724, 5507219.95375401, 3170373.73538364},  // 30 N 95 E
                             {4510731.0, 4510731.0, 0.0},
                             {0.0, 0.0, 6356752.3},
                             {under_moon[0], under_moon[1], under_moon[2]}};
  for (const auto& r : sites) {
    double dr[3];
    double expected[3];
    LUMO_tidedisp(t, r, LUMO_TIDE_SOLID, nullptr, nullptr, dr);
    degree2_tide(r, rsun, rmoon, expected);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(dr[i], expected[i], 0.01) << r[0] << " " << i;
  }
  // Under the moon the ground rises by about h2 times the moon's tidal potential, some 20-30 cm with the sun's.
  double dr[3];
  LUMO_tidedisp(t, under_moon, LUMO_TIDE_SOLID, nullptr, nullptr, dr);
  double up[3];
  LUMO_normv3(under_moon, up);
  EXPECT_GT(LUMO_dot(dr, up, 3), 0.15);
  EXPECT_LT(LUMO_dot(dr, up, 3), 0.40);
}

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

// One BLQ station: six rows of eleven values.
std::string blq_station(const std::string& name, double first) {
  std::string text = "  " + name + "\n$$ computed by a loading service\n";
  for (int row = 0; row < 6; ++row) {
    for (int k = 0; k < 11; ++k) text += " " + std::to_string(first + row * 11 + k);
    text += "\n";
  }
  return text;
}

TEST(Tides, BlqFileFindsTheStationByName) {
  const std::string long_line = "$$ " + std::string(600, 'x') + "\n";
  const std::string path = write_file("stations.blq", "$$ Ocean loading displacement\n$$\n" + long_line +
                                                          blq_station("ONSA", 100) + blq_station("Wtzr", 200) +
                                                          "  SHORT\n 1 2 3 4 5 6 7 8 9 10 11\n");
  double odisp[LUMO_BLQ_VALUES];
  ASSERT_EQ(LUMO_readblq(path.c_str(), "wtzr", odisp), 1);
  EXPECT_EQ(odisp[0], 200.0);           // row 0, constituent 0
  EXPECT_EQ(odisp[1 + 6 * 3], 214.0);   // row 1, constituent 3
  EXPECT_EQ(odisp[5 + 6 * 10], 265.0);  // row 5, constituent 10
  for (double& v : odisp) v = -1.0;
  EXPECT_EQ(LUMO_readblq(path.c_str(), "SHORT", odisp), 0);  // only one of six rows
  EXPECT_EQ(LUMO_readblq(path.c_str(), "NONE", odisp), 0);
  EXPECT_EQ(LUMO_readblq((path + ".missing").c_str(), "ONSA", odisp), 0);
  EXPECT_EQ(odisp[0], -1.0);
}

TEST(Tides, ErpFileAndTheValuesBetweenItsEntries) {
  std::string text = "VERSION 2\n  MJD      X        Y     UT1-UTC    LOD\n" + std::string(300, ' ') + "7\n";
  for (int day = 0; day < 200; ++day) {
    char line[256];
    // pole 1e-6 arcsec, UT1 - UTC and LOD 1e-7 s, columns 6-12 unused, rates 1e-6 arcsec/day
    std::snprintf(line, sizeof(line), "%.2f %d %d %d %d 0 0 0 0 0 0 0 %d %d\n", 59000.5 + day, 100000 + day * 10,
                  300000, 1000000, 5000, 10, 0);
    text += line;
  }
  text += "59300.50 999999 999999 999999 7777\n";  // five columns: the rates carry over
  const std::string path = write_file("igs.erp", text);
  LUMO_ERP_DATA_S erp = {};
  ASSERT_EQ(LUMO_readerp(path.c_str(), &erp), 1);
  ASSERT_EQ(erp.n, 201);
  EXPECT_GE(erp.nmax, 201);
  const double arcsec = kDeg / 3600.0;
  EXPECT_NEAR(erp.data[1].xp, 0.10001 * arcsec, 1e-15);
  EXPECT_NEAR(erp.data[0].ut1_utc, 0.1, 1e-12);
  EXPECT_NEAR(erp.data[0].lod, 0.0005, 1e-12);
  EXPECT_NEAR(erp.data[200].xpr, 1e-5 * arcsec, 1e-18);
  EXPECT_NEAR(erp.data[200].lod, 0.0007777, 1e-12);

  double v[4];
  ASSERT_EQ(rtkcore::erp_values(&erp, 59000.5 + 10.25, v), 1);
  EXPECT_NEAR(v[0], (0.1001 + 0.25 * 0.00001) * arcsec, 1e-15);
  ASSERT_EQ(rtkcore::erp_values(&erp, 59000.5 - 2.0, v), 1);  // before the first: its rates
  EXPECT_NEAR(v[0], (0.1 - 2.0 * 1e-5) * arcsec, 1e-15);
  EXPECT_NEAR(v[2], 0.1 + 2.0 * 0.0005, 1e-12);
  EXPECT_EQ(LUMO_readerp((path + ".missing").c_str(), &erp), 0);
  std::free(erp.data);
  const LUMO_ERP_DATA_S none = {};
  EXPECT_EQ(rtkcore::erp_values(&none, 59000.0, v), 0);
}

TEST(Tides, OceanLoadingAndPoleTideGoAlongTheirComponents) {
  const double r[3] = {-481819.31349724, 5507219.95375401, 3170373.73538364};
  double pos[3];
  LUMO_ecef2pos(r, pos);
  const LUMO_TIME_S t = utc(2023, 1, 8, 10, 0, 0);
  // M2 only, 2 cm up: the displacement is radial, at most 2 cm, and repeats after the M2 period.
  double odisp[LUMO_BLQ_VALUES] = {};
  odisp[0] = 0.02;
  double dr[3];
  double enu[3];
  LUMO_tidedisp(t, r, LUMO_TIDE_OCEAN, nullptr, odisp, dr);
  LUMO_ecef2enu(pos, dr, enu);
  EXPECT_NEAR(enu[0], 0.0, 1e-12);
  EXPECT_NEAR(enu[1], 0.0, 1e-12);
  EXPECT_LE(std::fabs(enu[2]), 0.02);
  const double m2_period = 2.0 * kPi / 1.40519e-4;
  double later[3];
  LUMO_tidedisp(LUMO_timeadd(t, m2_period), r, LUMO_TIDE_OCEAN, nullptr, odisp, later);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(later[i], dr[i], 1e-6);
  // A west amplitude moves the site west.
  double west[LUMO_BLQ_VALUES] = {};
  west[1 + 6 * 10] = 0.01;  // Ssa, phase 0: near its maximum over a day
  LUMO_tidedisp(t, r, LUMO_TIDE_OCEAN, nullptr, west, dr);
  LUMO_ecef2enu(pos, dr, enu);
  EXPECT_NEAR(enu[1], 0.0, 1e-12);
  EXPECT_NEAR(enu[2], 0.0, 1e-12);
  EXPECT_NE(enu[0], 0.0);

  // Pole tide: a pole 0.5 arcsec away from the mean pole moves a site by millimetres to centimetres.
  LUMO_ERP_ENTRY_S entry = {59952.0, 0.5 * kDeg / 3600.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const LUMO_ERP_DATA_S erp = {1, 1, &entry};
  LUMO_tidedisp(t, r, LUMO_TIDE_POLE, &erp, nullptr, dr);
  EXPECT_GT(LUMO_norm(dr, 3), 0.001);
  EXPECT_LT(LUMO_norm(dr, 3), 0.03);
  LUMO_tidedisp(t, r, LUMO_TIDE_POLE, nullptr, nullptr, dr);  // no pole offsets, no pole tide
  EXPECT_EQ(LUMO_norm(dr, 3), 0.0);
}

}  // namespace
