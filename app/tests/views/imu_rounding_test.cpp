// IMU values are taken in as their fixed-decimal text reads back: the same doubles, without the text, for
// every float a module may send.
#include "imu_channel_statistics.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

double throughText(double value, int decimals) { return QString::number(value, 'f', decimals).toDouble(); }

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ImuRounding, EqualsTheTextReadBack) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Exact halves (1/32 at 4 decimals, 1/8 at 2), values next to them, zeros, the largest and the corrupt.
  const float table[] = {0.03125f,    -0.03125f, 36.125f, -36.125f, 0.00005f, 0.00015f,  1.00005f, 0.0f,
                         -0.0f,       -0.00001f, 310.0f,  -6.1f,    9.81f,    123.4567f, 1e-30f,   3.0e38f,
                         -kInfinity,  kInfinity, std::numeric_limits<float>::quiet_NaN(),
                         std::nextafter(0.03125f, 1.0f), std::nextafter(0.03125f, 0.0f)};
  for (const int decimals : {2, 4}) {
    for (const float value : table) {
      EXPECT_TRUE(sameDouble(roundedThroughText(value, decimals), throughText(value, decimals)))
          << value << " at " << decimals << ": " << roundedThroughText(value, decimals) << " vs "
          << throughText(value, decimals);
    }
  }
  // Floats of every magnitude a sensor gives, and multiples of 1/64 that put halves at both precisions.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-20, 12);
  constexpr int kDraws = 200000;
  constexpr float kSixtyFourths = 64;
  for (int i = 0; i < kDraws; ++i) {
    const float value = i % 2 == 0 ? std::ldexp(mantissa(random), exponent(random))
                                   : std::round(mantissa(random) * 1000 * kSixtyFourths) / kSixtyFourths;
    for (const int decimals : {2, 4}) {
      ASSERT_TRUE(sameDouble(roundedThroughText(value, decimals), throughText(value, decimals)))
          << value << " at " << decimals;
    }
  }
}

}  // namespace
