// Geoid heights against the EGM96 grid they were taken from (Debian's proj-data), and the edges of the table.
#include "lumo_rtk.h"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using reference::kDeg;
constexpr const char* kGrid = "/usr/share/proj/egm96_15.gtx";
constexpr int kGridHeader = 40;
constexpr int kGridColumns = 1440;  // 0.25 degrees from 180 W, 721 rows from 90 S
constexpr int kPointsPerDegree = 4;

double height(double lat_deg, double lon_deg) {
  const double pos[3] = {lat_deg * kDeg, lon_deg * kDeg, 0.0};
  return LUMO_geoidh(pos);
}

// The grid's height at whole degrees, read as the format has it: big-endian float32, rows from 90 S.
class Grid {
 public:
  Grid() {
    std::ifstream in(kGrid, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool loaded() const { return bytes_.size() > static_cast<size_t>(kGridHeader); }
  double at(int lat_deg, int lon_deg) const {
    const int east = lon_deg % 360;
    const int column = (east >= 180 ? east - 180 : east + 180) * kPointsPerDegree;
    const int row = (lat_deg + 90) * kPointsPerDegree;
    const size_t offset = kGridHeader + 4 * (static_cast<size_t>(row) * kGridColumns + column);
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | bytes_[offset + i];
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }

 private:
  std::vector<uint8_t> bytes_;
};

TEST(Geoid, EveryWholeDegreeIsTheGridValue) {
  const Grid grid;
  ASSERT_TRUE(grid.loaded()) << kGrid << " (package proj-data) is missing";
  for (int lat = -90; lat <= 90; ++lat) {
    for (int lon = 0; lon < 360; ++lon) {
      ASSERT_NEAR(height(lat, lon), grid.at(lat, lon), 0.0005 + 1e-9) << lat << " " << lon;  // kept in mm
    }
  }
  EXPECT_NEAR(height(30, 95), -38.47, 0.005);  // the sim-static station
}

TEST(Geoid, BetweenNodesItInterpolatesBilinearly) {
  const double corners[4] = {height(30, 95), height(30, 96), height(31, 95), height(31, 96)};
  EXPECT_NEAR(height(30.5, 95.5), (corners[0] + corners[1] + corners[2] + corners[3]) / 4, 1e-9);
  EXPECT_NEAR(height(30.0, 95.25), 0.75 * corners[0] + 0.25 * corners[1], 1e-9);
  EXPECT_NEAR(height(30.75, 95.0), 0.25 * corners[0] + 0.75 * corners[2], 1e-9);
}

TEST(Geoid, WestLongitudesAndTheEdges) {
  EXPECT_DOUBLE_EQ(height(47.3, -10.0), height(47.3, 350.0));
  EXPECT_DOUBLE_EQ(height(-12.0, -359.5), height(-12.0, 0.5));
  EXPECT_DOUBLE_EQ(height(90.0, 10.0), height(90.0, 11.0));  // a single value at the pole
  EXPECT_NE(height(-90.0, 0.0), 0.0);
  EXPECT_NE(height(89.9, 359.9), 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double outside[][2] = {{90.001, 0}, {-90.5, 10}, {10, 360}, {10, 400}, {10, -360.5}, {nan, 10}, {10, nan}};
  for (const auto& p : outside) EXPECT_EQ(height(p[0], p[1]), 0.0) << p[0] << " " << p[1];
  EXPECT_EQ(LUMO_geoidh(nullptr), 0.0);
}

}  // namespace
