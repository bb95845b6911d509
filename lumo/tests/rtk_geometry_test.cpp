// Coordinates and satellite geometry against the simulated static data set's truth.
#include "lumo_rtk_geometry.h"
#include "reference_values.hpp"
#include "sim_static.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using reference::kPi;
using reference::kDeg;
constexpr double kEarthRotation = 7.2921151467e-5;
using reference::kLightSpeed;

using reference::distance;

TEST(RtkGeometry, ReceiverTruthConvertsBothWays) {
  const auto truth = sim_static::truth_ecef();
  const double pos[3] = {30.0 * kDeg, 95.0 * kDeg, 0.0};
  double r[3];
  LUMO_pos2ecef(pos, r);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], truth[i], 1e-6) << i;
  double back[3];
  LUMO_ecef2pos(truth.data(), back);
  EXPECT_NEAR(back[0], pos[0], 1e-12);
  EXPECT_NEAR(back[1], pos[1], 1e-12);
  EXPECT_NEAR(back[2], 0.0, 1e-4);
}

TEST(RtkGeometry, GridWithPolesAndHeightsRoundTrips) {
  for (double lat = -90.0; lat <= 90.0; lat += 15.0) {
    for (double lon = -180.0; lon < 180.0; lon += 45.0) {
      for (double h : {-1000.0, 0.0, 8848.0, 1e5, 2e7}) {
        const double pos[3] = {lat * kDeg, lon * kDeg, h};
        double r[3], back[3], again[3];
        LUMO_pos2ecef(pos, r);
        LUMO_ecef2pos(r, back);
        LUMO_pos2ecef(back, again);
        EXPECT_LT(distance(r, again), 1e-4) << lat << " " << lon << " " << h;
        EXPECT_NEAR(back[2], h, 1e-4) << lat << " " << lon << " " << h;
      }
    }
  }
  // On the axis the longitude is 0 and the latitude a pole.
  const double north[3] = {0.0, 0.0, 6356752.3142};
  const double south[3] = {0.0, 0.0, -6356752.3142};
  double pos[3];
  LUMO_ecef2pos(north, pos);
  EXPECT_EQ(pos[0], kPi / 2.0);
  EXPECT_EQ(pos[1], 0.0);
  EXPECT_NEAR(pos[2], 0.0, 1e-3);
  LUMO_ecef2pos(south, pos);
  EXPECT_EQ(pos[0], -kPi / 2.0);
}

TEST(RtkGeometry, SimulatedSatellitesRangeAzimuthAndElevation) {
  const auto truth = sim_static::truth_ecef();
  const double pos[3] = {30.0 * kDeg, 95.0 * kDeg, 0.0};
  const std::vector<sim_static::SatRow> rows = sim_static::read_sat_data("Iono-none_tropo-none");
  ASSERT_GT(rows.size(), 2000u);
  for (const auto& row : rows) {
    // The CSV position is the satellite at transmission, in the reception instant's frame.
    EXPECT_NEAR(distance(row.position, truth.data()), row.range, 2e-4) << row.system << " " << row.prn;
    // Rotated back into the transmission instant's frame, the range with the earth-rotation term is the same.
    const double angle = kEarthRotation * row.range / kLightSpeed;
    const double rs[3] = {row.position[0] * std::cos(angle) - row.position[1] * std::sin(angle),
                          row.position[0] * std::sin(angle) + row.position[1] * std::cos(angle), row.position[2]};
    double e[3];
    EXPECT_NEAR(LUMO_geodist(rs, truth.data(), e), row.range, 1e-3) << row.system << " " << row.prn;
    // The CSV's angles are those of the line of sight in the reception frame (rotated, near-zenith azimuths
    // would move by up to 3e-4 rad).
    LUMO_geodist(row.position, truth.data(), e);
    double azel[2];
    const double el = LUMO_satazel(pos, e, azel);
    EXPECT_EQ(el, azel[1]);
    EXPECT_NEAR(el, row.elevation, 1e-4) << row.system << " " << row.prn;
    EXPECT_NEAR(std::remainder(azel[0] - row.azimuth, 2.0 * kPi), 0.0, 1e-4) << row.system << " " << row.prn;
    EXPECT_GE(azel[0], 0.0);
    EXPECT_LT(azel[0], 2.0 * kPi);
  }
}

TEST(RtkGeometry, RangeAndDirectionEdges) {
  const double rr[3] = {6378137.0, 0.0, 0.0};
  const double inside[3] = {1000.0, 2000.0, 3000.0};
  double e[3] = {7.0, 7.0, 7.0};
  EXPECT_EQ(LUMO_geodist(inside, rr, e), -1.0);
  EXPECT_EQ(e[0], 7.0);

  const double equator[3] = {0.0, 0.0, 0.0};
  const struct {
    double height;
    double los[3];
    double az, el;
  } cases[] = {
      {0.0, {1.0, 0.0, 0.0}, 0.0, kPi / 2.0},        // straight up: no horizontal part, azimuth 0
      {0.0, {0.0, 1.0, 0.0}, kPi / 2.0, 0.0},        // east
      {0.0, {0.0, -1.0, 0.0}, 3.0 * kPi / 2.0, 0.0}, // west, azimuth kept in [0, 2 pi)
      {0.0, {0.0, 0.0, 1.0}, 0.0, 0.0},              // north
      {-6378137.0, {0.0, 1.0, 0.0}, 0.0, kPi / 2.0}, // at the centre: zenith by definition
  };
  for (const auto& c : cases) {
    const double pos[3] = {equator[0], equator[1], c.height};
    double azel[2];
    EXPECT_NEAR(LUMO_satazel(pos, c.los, azel), c.el, 1e-15);
    EXPECT_NEAR(azel[0], c.az, 1e-15);
    EXPECT_NEAR(azel[1], c.el, 1e-15);
    EXPECT_NEAR(LUMO_satazel(pos, c.los, nullptr), c.el, 1e-15);
  }
}

TEST(RtkGeometry, DilutionOfPrecision) {
  // Three directions at 30 degrees elevation, 120 degrees apart, and the zenith: HDOP 4/3, VDOP 4/sqrt(3),
  // PDOP 8/3, GDOP sqrt(85)/3.
  const double e30 = 30.0 * kDeg;
  std::vector<double> azel = {0.0, e30, 120.0 * kDeg, e30, 240.0 * kDeg, e30, 0.0, 90.0 * kDeg};
  double dop[4];
  LUMO_dops(4, azel.data(), 0.0, dop);
  EXPECT_NEAR(dop[0], std::sqrt(85.0) / 3.0, 1e-12);
  EXPECT_NEAR(dop[1], 8.0 / 3.0, 1e-12);
  EXPECT_NEAR(dop[2], 4.0 / 3.0, 1e-12);
  EXPECT_NEAR(dop[3], 4.0 / std::sqrt(3.0), 1e-12);

  const struct {
    int ns;
    double elmin;
  } empty[] = {{3, 0.0}, {4, 35.0 * kDeg}, {0, 0.0}, {-1, 0.0}};
  for (const auto& c : empty) {
    double none[4] = {1, 1, 1, 1};
    LUMO_dops(c.ns, azel.data(), c.elmin, none);
    for (double d : none) EXPECT_EQ(d, 0.0) << c.ns << " " << c.elmin;
  }
  // Only the first 231 directions count: 231 below the horizon, then four good ones.
  std::vector<double> many(2 * 231, -0.1);
  many.insert(many.end(), azel.begin(), azel.end());
  LUMO_dops(static_cast<int>(many.size() / 2), many.data(), -1.0, dop);
  EXPECT_EQ(dop[0], 0.0);
  // A negative mask still drops directions at or below the horizon.
  azel[7] = 0.0;
  LUMO_dops(4, azel.data(), -1.0, dop);
  EXPECT_EQ(dop[0], 0.0);
}

TEST(RtkGeometry, LocalFramesAndCovariances) {
  const double origin[3] = {0.0, 0.0, 0.0};
  const struct {
    double ecef[3];
    double enu[3];
  } axes[] = {{{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}}};
  for (const auto& a : axes) {
    double enu[3], back[3];
    LUMO_ecef2enu(origin, a.ecef, enu);
    LUMO_enu2ecef(origin, enu, back);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(enu[i], a.enu[i], 1e-15);
      EXPECT_NEAR(back[i], a.ecef[i], 1e-15);
    }
  }
  const double pos[3] = {30.0 * kDeg, 95.0 * kDeg, 0.0};
  const double P[9] = {4.0, 1.0, 0.5, 1.0, 9.0, -2.0, 0.5, -2.0, 16.0};
  double Q[9], back[9];
  LUMO_covenu(pos, P, Q);
  LUMO_covecef(pos, Q, back);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], P[i], 1e-12) << i;
  EXPECT_NEAR(Q[0] + Q[4] + Q[8], 29.0, 1e-12);  // a rotation keeps the trace
  double E[9], EEt[9];
  LUMO_xyz2enu(pos, E);
  LUMO_matmul("NT", 3, 3, 3, 1.0, E, E, 0.0, EEt);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(EEt[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15) << i;
}

TEST(RtkGeometry, DegreesMinutesSeconds) {
  const struct {
    double deg;
    int ndec;
    double dms[3];
  } cases[] = {
      {30.5, 3, {30, 30, 0}},
      {-95.25, 2, {-95, 15, 0}},
      {10.0 + 59.0 / 60.0 + 59.99964 / 3600.0, 3, {11, 0, 0}},   // seconds round to 60: carried twice
      {10.0 + 58.0 / 60.0 + 59.99964 / 3600.0, 3, {10, 59, 0}},
      {10.0 + 1.0 / 60.0 + 2.346 / 3600.0, 2, {10, 1, 2.35}},
  };
  for (const auto& c : cases) {
    double dms[3];
    LUMO_deg2dms(c.deg, dms, c.ndec);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(dms[i], c.dms[i], 1e-9) << c.deg << " " << i;
  }
  // A negative angle under one degree keeps its sign on -0 degrees, and comes back negative.
  double dms[3];
  LUMO_deg2dms(-0.5, dms, 3);
  EXPECT_TRUE(std::signbit(dms[0]));
  EXPECT_EQ(LUMO_dms2deg(dms), -0.5);
  const double positive[3] = {12.0, 30.0, 36.0};
  EXPECT_DOUBLE_EQ(LUMO_dms2deg(positive), 12.51);
}

TEST(RtkGeometry, Vectors) {
  const double a[3] = {1.0, 2.0, 3.0}, b[3] = {4.0, -5.0, 6.0};
  EXPECT_EQ(LUMO_dot(a, b, 3), 12.0);
  EXPECT_EQ(LUMO_dot(a, b, 0), 0.0);
  EXPECT_EQ(LUMO_dot(a, b, -2), 0.0);
  EXPECT_EQ(LUMO_norm(b, 2), std::sqrt(41.0));
  double c[3];
  LUMO_cross3(a, b, c);
  EXPECT_EQ(c[0], 27.0);
  EXPECT_EQ(c[1], 6.0);
  EXPECT_EQ(c[2], -13.0);
  double unit[3] = {9, 9, 9};
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(LUMO_normv3(zero, unit), 0);
  EXPECT_EQ(unit[0], 9.0);
  EXPECT_EQ(LUMO_normv3(a, unit), 1);
  EXPECT_NEAR(LUMO_norm(unit, 3), 1.0, 1e-15);
}

TEST(RtkGeometry, NullArgumentsAreRefused) {
  const double v[3] = {1, 2, 3};
  double out[9] = {};
  LUMO_pos2ecef(nullptr, out);
  LUMO_ecef2pos(v, nullptr);
  LUMO_covenu(v, nullptr, out);
  LUMO_dops(4, nullptr, 0.0, out);
  LUMO_dops(4, v, 0.0, nullptr);
  LUMO_deg2dms(1.0, nullptr, 2);
  EXPECT_EQ(LUMO_geodist(nullptr, v, out), -1.0);
  EXPECT_EQ(LUMO_satazel(nullptr, v, out), 0.0);
  EXPECT_EQ(LUMO_dot(nullptr, v, 3), 0.0);
  EXPECT_EQ(LUMO_dms2deg(nullptr), 0.0);
  EXPECT_EQ(LUMO_normv3(v, nullptr), 0);
  for (double d : out) EXPECT_EQ(d, 0.0);
}

}  // namespace
