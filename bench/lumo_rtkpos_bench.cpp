// Relative positioning over the short baseline derived from the simulated static data set (base 1.5 km east,
// 0.8 km north, 30 m up): each pass solves all 49 epochs from LUMO_rtkinit in kinematic mode with continuous
// ambiguity resolution. Items are epochs. Also LUMO_lambda alone on the float ambiguities of one epoch.
#include "../lumo/tests/sim_static_base.hpp"
#include "../lumo/tests/sim_static_epochs.hpp"
#include "lumo_rtk_engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kGnss = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS;
constexpr double kEast = 1500.0, kNorth = 800.0, kUp = 30.0;

struct ShortBaseline {
  sim_static::Epochs data{sim_static::kNoAtmosphere};
  std::vector<sim_static::Records> epochs;  // rover then base records of each epoch
  std::array<double, 3> base{};

  ShortBaseline() {
    const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
    std::array<double, 3> truth{};
    sim_static::read_truth(truth);
    const sim_static::DerivedBase derive(data.nav(), truth);
    base = derive.offset(kEast, kNorth, kUp);
    for (const sim_static::Records& records : data.epochs()) {
      sim_static::Records epoch = derive.rover(records);
      const sim_static::Records b = derive.base(records, base);
      epoch.insert(epoch.end(), b.begin(), b.end());
      epochs.push_back(std::move(epoch));
    }
  }

  LUMO_PRCOPT_S options(int systems, int frequencies) const {
    LUMO_PRCOPT_S opt = sim_static::options(systems);
    opt.mode = LUMO_PMODE_KINEMA;
    opt.freq_count = frequencies;
    for (int i = 0; i < 3; ++i) opt.base_pos[i] = base[i];
    return opt;
  }
};

const ShortBaseline& short_baseline() {
  static const ShortBaseline data;
  return data;
}

void run_passes(benchmark::State& state, int systems, int frequencies) {
  const ShortBaseline& data = short_baseline();
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const LUMO_PRCOPT_S opt = data.options(systems, frequencies);
  auto rtk = std::make_unique<LUMO_RTK_S>();
  int64_t fixed = 0, epochs = 0;
  for (auto _ : state) {
    LUMO_rtkinit(rtk.get(), &opt);
    for (const sim_static::Records& epoch : data.epochs) {
      LUMO_rtkpos(rtk.get(), epoch.data(), static_cast<int>(epoch.size()), &data.data.nav());
      fixed += rtk->sol.status == LUMO_SOLQ_FIX;
      ++epochs;
    }
    LUMO_rtkfree(rtk.get());
  }
  if (fixed != epochs) state.SkipWithError("an epoch was not fixed");
  state.SetItemsProcessed(epochs);
}

void BM_RtkposKinematicThreeSystems(benchmark::State& state) { run_passes(state, kGnss, 2); }
BENCHMARK(BM_RtkposKinematicThreeSystems)->Unit(benchmark::kMillisecond);

void BM_RtkposKinematicGpsOneFrequency(benchmark::State& state) { run_passes(state, LUMO_SYS_GPS, 1); }
BENCHMARK(BM_RtkposKinematicGpsOneFrequency)->Unit(benchmark::kMillisecond);

}  // namespace
