// Geoid heights from the embedded one-degree EGM96 table.
#include "lumo_rtk.h"

#include "geoid_table.hpp"
#include "rtkcore/geometry.hpp"

#include <algorithm>

namespace {

constexpr double kGeoidRadToDeg = 180.0 / rtkcore::kPi;
constexpr double kFullCircle = 360.0;
constexpr double kMillimetre = 1e-3;

}  // namespace

extern "C" {

LUMO_EXPORT double LUMO_geoidh(const double* pos) {
  using lumo::geoid::kColumns;
  using lumo::geoid::kHeightsMm;
  using lumo::geoid::kRows;
  if (!pos) return 0.0;
  const double lat = pos[0] * kGeoidRadToDeg;
  double lon = pos[1] * kGeoidRadToDeg;
  if (lon < 0.0) lon += kFullCircle;
  if (!(lat >= lumo::geoid::kSouthDeg && lat <= -lumo::geoid::kSouthDeg) || !(lon >= 0.0 && lon < kFullCircle)) {
    return 0.0;
  }
  const double y = lat - lumo::geoid::kSouthDeg;
  const int i = std::min(static_cast<int>(lon), kColumns - 2);
  const int j = std::min(static_cast<int>(y), kRows - 2);
  const double a = lon - i;
  const double b = y - j;
  const double h = (1.0 - a) * (1.0 - b) * kHeightsMm[j][i] + a * (1.0 - b) * kHeightsMm[j][i + 1] +
                   (1.0 - a) * b * kHeightsMm[j + 1][i] + a * b * kHeightsMm[j + 1][i + 1];
  return h * kMillimetre;
}

}  // extern "C"
