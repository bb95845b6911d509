// Speed of the positioning base's hottest routines: a least-squares solve of the size of a single-point
// epoch (8 parameters, 40 measurements; several per epoch) and the ECEF-to-geodetic conversion.
#include "lumo_rtk_geometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kParameters = 8;
constexpr int kMeasurements = 40;
constexpr double kDeg = 3.1415926535897932 / 180.0;

void BM_LeastSquares8x40(benchmark::State& state) {
  std::vector<double> A(kParameters * kMeasurements), y(kMeasurements);
  for (int j = 0; j < kMeasurements; ++j) {
    for (int i = 0; i < kParameters; ++i) A[i + j * kParameters] = std::sin(0.7 * j + 1.3 * i) + (i == j % 8 ? 2 : 0);
    y[j] = std::cos(0.3 * j);
  }
  double x[kParameters], Q[kParameters * kParameters];
  for (auto _ : state) {
    benchmark::DoNotOptimize(LUMO_lsq(A.data(), y.data(), kParameters, kMeasurements, x, Q));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeastSquares8x40);

void BM_Ecef2Pos(benchmark::State& state) {
  // Receivers over the globe, from below the ellipsoid to orbit.
  std::vector<double> points;
  for (double lat = -85.0; lat <= 85.0; lat += 17.0) {
    for (double h : {-100.0, 0.0, 500.0, 20000.0, 2e7}) {
      const double pos[3] = {lat * kDeg, lat * 2.0 * kDeg, h};
      double r[3];
      LUMO_pos2ecef(pos, r);
      points.insert(points.end(), r, r + 3);
    }
  }
  const size_t count = points.size() / 3;
  size_t i = 0;
  double pos[3];
  for (auto _ : state) {
    LUMO_ecef2pos(&points[3 * i], pos);
    benchmark::DoNotOptimize(pos);
    if (++i == count) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ecef2Pos);

}  // namespace
