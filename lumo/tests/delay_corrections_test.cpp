// Ionospheric and tropospheric corrections by option: which model answers, and the variance each option
// stands for.
#include "lumo_rtk.h"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using reference::kDeg;

TEST(DelayCorrections, IonosphereByOption) {
  auto nav = std::make_unique<LUMO_NAV_S>();
  const double gps[8] = {1.1e-8, 1.5e-8, -6e-8, -6e-8, 90112, 0, -196608, 65536};
  const double qzss[8] = {2.2e-8, 0, -1.2e-7, 0, 1e5, 0, -2e5, 1e5};
  for (int i = 0; i < 8; ++i) nav->ion_gps[i] = gps[i];
  const LUMO_TIME_S t = LUMO_gpst2time(2244, 36000);
  const double pos[3] = {30 * kDeg, 95 * kDeg, 0}, azel[2] = {45 * kDeg, 30 * kDeg};
  const double klobuchar = LUMO_ionmodel(t, gps, pos, azel);
  ASSERT_GT(klobuchar, 1.0);
  struct Case {
    int option;
    int result;
    double delay, variance;
  };
  const Case cases[] = {
      {LUMO_IONOOPT_OFF, 1, 0.0, 25.0},
      {LUMO_IONOOPT_BRDC, 1, klobuchar, std::pow(0.5 * klobuchar, 2)},
      {LUMO_IONOOPT_SBAS, 0, 0.0, 0.0},  // no SBAS grid is held
      {LUMO_IONOOPT_IFLC, 1, 0.0, 0.0},
      {LUMO_IONOOPT_EST, 1, 0.0, 0.0},
      {LUMO_IONOOPT_TEC, 0, 0.0, 0.0},  // no TEC map is held
      {LUMO_IONOOPT_QZS, 1, 0.0, 0.0},  // without QZSS coefficients
      {9, 1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    double delay = -1, variance = -1;
    EXPECT_EQ(LUMO_ionocorr(t, nav.get(), 1, pos, azel, c.option, &delay, &variance), c.result);
    EXPECT_DOUBLE_EQ(delay, c.delay);
    EXPECT_DOUBLE_EQ(variance, c.variance);
  }
  for (int i = 0; i < 8; ++i) nav->ion_qzs[i] = qzss[i];
  double delay = 0, variance = 0;
  EXPECT_EQ(LUMO_ionocorr(t, nav.get(), 1, pos, azel, LUMO_IONOOPT_QZS, &delay, &variance), 1);
  EXPECT_DOUBLE_EQ(delay, LUMO_ionmodel(t, qzss, pos, azel));
  EXPECT_NE(delay, klobuchar);
  EXPECT_DOUBLE_EQ(variance, std::pow(0.5 * delay, 2));
}

TEST(DelayCorrections, TroposphereByOption) {
  const LUMO_TIME_S t = LUMO_gpst2time(2244, 36000);
  const double pos[3] = {30 * kDeg, 95 * kDeg, 100}, azel[2] = {45 * kDeg, 20 * kDeg};
  const double saastamoinen = LUMO_tropmodel(t, pos, azel, 0.7);
  const double saastamoinen_variance = std::pow(0.3 / (std::sin(20 * kDeg) + 0.1), 2);
  double sbas_variance = 0;
  const double sbas = LUMO_sbstropcorr(t, pos, azel, &sbas_variance);
  ASSERT_GT(saastamoinen, 5.0);
  struct Case {
    int option;
    double delay, variance;
  };
  const Case cases[] = {
      {LUMO_TROPOPT_OFF, 0.0, 9.0},
      {LUMO_TROPOPT_SAAS, saastamoinen, saastamoinen_variance},
      {LUMO_TROPOPT_SBAS, sbas, sbas_variance},
      {LUMO_TROPOPT_EST, saastamoinen, saastamoinen_variance},
      {LUMO_TROPOPT_ESTG, saastamoinen, saastamoinen_variance},
      {7, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    double delay = -1, variance = -1;
    EXPECT_EQ(LUMO_tropcorr(t, nullptr, pos, azel, c.option, &delay, &variance), 1);
    EXPECT_DOUBLE_EQ(delay, c.delay);
    EXPECT_DOUBLE_EQ(variance, c.variance);
  }
}

}  // namespace
