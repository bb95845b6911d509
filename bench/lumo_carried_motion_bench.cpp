// The engine with dynamics where the motion is carried from epoch to epoch: the moving rover of the simulated
// two-receiver data set at 1 s (GPS and Galileo), each pass solving its 601 epochs from LUMO_rtkinit in the
// kinematic, DGPS and PPP kinematic modes, with dynamics and without (the motion started from each epoch's single
// solution); items are epochs. And the code point alone (each epoch with dynamics fits one) on generated skies of
// 10 to 68 satellites with one to three codes each, sound or with two codes spoiled: the fit's cost grows with the
// residuals; items are fits.
#include "../lumo/lumortklib/code_point.hpp"
#include "../lumo/tests/sim_rtk.hpp"
#include "../lumo/tests/sim_static_epochs.hpp"
#include "lumo_rtk_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const sim_rtk::Data& moving_rover() {
  static const sim_rtk::Data data(sim_rtk::kNoAtmosphere, true);
  return data;
}

void run_passes(benchmark::State& state, int mode, bool dynamics) {
  const sim_rtk::Data& data = moving_rover();
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const LUMO_PRCOPT_S opt = sim_rtk::options(mode, dynamics);
  int solved = 0;
  for (auto _ : state) {
    auto rtk = std::make_unique<LUMO_RTK_S>();
    LUMO_rtkinit(rtk.get(), &opt);
    for (const sim_rtk::Records& epoch : data.epochs()) {
      LUMO_rtkpos(rtk.get(), epoch.data(), static_cast<int>(epoch.size()), &data.nav());
      solved += rtk->sol.status != LUMO_SOLQ_NONE;
    }
    LUMO_rtkfree(rtk.get());
  }
  if (solved == 0) state.SkipWithError("no epoch solved");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.epochs().size()));
}

BENCHMARK_CAPTURE(run_passes, KinematicCarried, LUMO_PMODE_KINEMA, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_passes, KinematicStarted, LUMO_PMODE_KINEMA, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_passes, DgpsCarried, LUMO_PMODE_DGPS, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_passes, DgpsStarted, LUMO_PMODE_DGPS, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_passes, PppKinematicCarried, LUMO_PMODE_PPP_KINEMA, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_passes, PppKinematicStarted, LUMO_PMODE_PPP_KINEMA, false)->Unit(benchmark::kMillisecond);

constexpr double kPi = 3.141592653589793;
constexpr double kSpoiled = 35.0;  // m on a spoiled code
const int kSystems[] = {LUMO_SYS_GPS, LUMO_SYS_GAL, LUMO_SYS_BDS};
constexpr int kPerSystem = 30;
constexpr double kLowest = 10.0, kElevations = 75.0;  // degrees: the elevations spread over
constexpr int kStride = 7;                           // satellites' elevations follow their azimuths by this stride

// Satellites spread over the sky, codes of each in groups by system and code, explained by one shift and offset.
std::vector<lumo::engine::CodeResidual> sky(int satellites, int codes, bool spoiled) {
  std::vector<lumo::engine::CodeResidual> residuals;
  for (int s = 0; s < satellites; ++s) {
    const int system = s % 3;
    const double az = 2.0 * kPi * s / satellites;
    const double el = (kLowest + kElevations * ((s * kStride) % satellites) / satellites) * kPi / 180.0;
    const double e[3] = {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
    for (int c = 0; c < codes; ++c) {
      lumo::engine::CodeResidual r{5.0 - (12.0 * e[0] - 30.0 * e[1] + 4.0 * e[2]), {e[0], e[1], e[2]}, 1.0,
                                   LUMO_satno(kSystems[system], s / 3 % kPerSystem + 1), system * codes + c};
      residuals.push_back(r);
    }
  }
  if (spoiled) {
    residuals[1].value += kSpoiled;
    residuals[residuals.size() / 2].value -= kSpoiled;
  }
  return residuals;
}

void BM_CodePointFit(benchmark::State& state) {
  const std::vector<lumo::engine::CodeResidual> residuals =
      sky(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  const double x[3] = {4156857.0, 673209.0, 4774767.0};
  int found = 0;
  for (auto _ : state) {
    const lumo::engine::CodePoint point = lumo::engine::fit_code_point(residuals, x, x, 900.0);
    found += point.found;
    benchmark::DoNotOptimize(point.position);
  }
  if (found == 0) state.SkipWithError("no point found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CodePointFit)
    ->ArgNames({"satellites", "codes", "spoiled"})
    ->Args({10, 2, 0})->Args({20, 2, 0})->Args({40, 2, 0})->Args({68, 3, 0})
    ->Args({10, 2, 1})->Args({20, 2, 1})->Args({40, 2, 1})->Args({68, 3, 1});

}  // namespace
