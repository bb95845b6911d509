// PPP kinematic over the simulated static data set: GPS, Galileo (F/NAV clocks) and BeiDou MEO/IGSO records,
// iono-free, estimated zenith delay, passes of all 49 epochs from LUMO_rtkinit, without and with dynamics (the
// motion carried and weighed against where each epoch's codes place the receiver). Items are epochs.
#include "../lumo/tests/sim_static_epochs.hpp"
#include "lumo_rtk_engine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void run_ppp_passes(benchmark::State& state, bool dynamics) {
  const sim_static::Epochs data(sim_static::kKlobucharSaastamoinen);
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS, LUMO_IONOOPT_IFLC,
                                          LUMO_TROPOPT_EST);
  opt.mode = LUMO_PMODE_PPP_KINEMA;
  opt.dynamics = dynamics;
  for (int s = 0; s < LUMO_MAXSAT; ++s) {
    if (LUMO_satsys(s + 1, nullptr) == LUMO_SYS_GAL) opt.sat_exclusion[s] = 2;  // SISA reads as no prediction
  }
  int ppp = 0;
  std::vector<std::vector<LUMO_OBS_DATA_S>> epochs = data.epochs();
  for (auto _ : state) {
    LUMO_RTK_S rtk{};
    LUMO_rtkinit(&rtk, &opt);
    for (auto& epoch : epochs) {
      LUMO_rtkpos(&rtk, epoch.data(), static_cast<int>(epoch.size()), &data.nav());
      ppp += rtk.sol.status == LUMO_SOLQ_PPP;
    }
    LUMO_rtkfree(&rtk);
  }
  if (ppp == 0) state.SkipWithError("no PPP epoch");
  state.counters["ppp_share"] = static_cast<double>(ppp) / (state.iterations() * epochs.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(epochs.size()));
}

void BM_PpposKinematicSimStatic(benchmark::State& state) { run_ppp_passes(state, false); }
BENCHMARK(BM_PpposKinematicSimStatic)->Unit(benchmark::kMillisecond);

void BM_PpposKinematicSimStaticDynamics(benchmark::State& state) { run_ppp_passes(state, true); }
BENCHMARK(BM_PpposKinematicSimStaticDynamics)->Unit(benchmark::kMillisecond);

}  // namespace
