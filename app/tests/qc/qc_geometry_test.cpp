// Where the toolkit's geometry and atmosphere differ from the library's: the dops cap, its Klobuchar defaults
// and the horizontal error.
#include "qc_geometry.h"
#include "qc_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535897932;
constexpr double kDeg = kPi / 180.0;

TEST(QcGeometry, DopsConsidersTheFirst182Directions) {
  std::vector<double> azel;
  for (int i = 0; i < 200; ++i) {
    azel.push_back(i * 37.0 * kDeg);
    azel.push_back((10.0 + (i * 13) % 80) * kDeg);
  }
  double capped[4], first182[4], all[4];
  dops(200, azel.data(), 0.0, capped);
  dops(182, azel.data(), 0.0, first182);
  dops(181, azel.data(), 0.0, all);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(capped[i], first182[i]) << i;
    EXPECT_GT(capped[i], 0.0) << i;
  }
  EXPECT_NE(all[0], capped[0]);  // the 182nd direction counts
}

TEST(QcGeometry, DopsNeedsFourUsableDirections) {
  const double azel[] = {0.0, 0.5, 2.0, 0.5, 4.0, 0.5, 1.0, 0.05, 3.0, -0.2};
  double dop[4] = {9, 9, 9, 9};
  dops(5, azel, 0.1, dop);  // three above the mask
  for (const double d : dop) EXPECT_EQ(d, 0.0);
  dops(5, azel, 0.0, dop);  // the fourth counts, the negative elevation never
  EXPECT_GT(dop[0], 0.0);
  dops(-1, azel, 0.0, dop);
  for (const double d : dop) EXPECT_EQ(d, 0.0);
}

TEST(QcGeometry, KlobucharDefaultsAreTheToolkitsOwn) {
  const double ep[6] = {2023, 1, 8, 14, 0, 0};
  const gtime t = epoch2time(ep);
  const double pos[3] = {30.0 * kDeg, 95.0 * kDeg, 0.0};
  const double defaults[8] = {2.328306436539e-08, 0.0, -1.192092895508e-07, 0.0,
                              129024.0, -16384.0, -262144.0, 65536.0};
  const double none[8] = {};
  for (const double el : {15.0, 45.0, 80.0}) {
    const double azel[2] = {1.0, el * kDeg};
    const double with_defaults = ionmodel(t, defaults, pos, azel);
    EXPECT_GT(with_defaults, 0.5) << el;
    EXPECT_EQ(ionmodel(t, none, pos, azel), with_defaults) << el;
    EXPECT_EQ(ionmodel(t, nullptr, pos, azel), with_defaults) << el;
  }
  const double low[2] = {1.0, 0.0};
  EXPECT_EQ(ionmodel(t, defaults, pos, low), 0.0);
}

TEST(QcGeometry, HorizontalErrorDropsTheVertical) {
  const double pos[3] = {30.0 * kDeg, 95.0 * kDeg, 10.0};
  double ref[3], up10[3], e[3];
  pos2ecef(pos, ref);
  const double enu_up[3] = {0, 0, 10}, enu_east_north[3] = {3, 4, 7};
  enu2ecef(pos, enu_up, up10);
  EXPECT_EQ(calHerr(ref, ref), 0.0);
  for (int i = 0; i < 3; ++i) up10[i] += ref[i];
  EXPECT_NEAR(calHerr(up10, ref), 0.0, 1e-9);
  enu2ecef(pos, enu_east_north, e);
  for (int i = 0; i < 3; ++i) e[i] += ref[i];
  EXPECT_NEAR(calHerr(e, ref), 5.0, 1e-9);
}

}  // namespace
