// Single-point positioning over the simulated static data set: every epoch's GPS, Galileo (F/NAV clocks) and
// BeiDou records (22-28 satellites) solved with LUMO_pntpos, position and Doppler velocity. Items are epochs.
#include "../lumo/tests/sim_static_epochs.hpp"
#include "lumo_rtk_engine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PntposSimStatic(benchmark::State& state) {
  const sim_static::Epochs data(sim_static::kNoAtmosphere);
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS);
  const auto& epochs = data.epochs();
  size_t i = 0;
  int solved = 0;
  for (auto _ : state) {
    const auto& epoch = epochs[i];
    LUMO_SOL_S sol{};
    char msg[LUMO_SOLMSG_SIZE];
    solved += LUMO_pntpos(epoch.data(), static_cast<int>(epoch.size()), &data.nav(), &opt, &sol, nullptr, nullptr,
                          msg);
    benchmark::DoNotOptimize(sol);
    if (++i == epochs.size()) i = 0;
  }
  if (solved != static_cast<int>(state.iterations())) state.SkipWithError("an epoch gave no solution");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PntposSimStatic);

}  // namespace
