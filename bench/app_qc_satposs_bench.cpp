// The quality-check toolkit's satellite positions per epoch, as the per-epoch check calls them: satposs for
// the rover's records with velocities and for the base's without, over the simulated static data set's epochs
// (every ephemeris of the navigation files in file order, which each call chooses from).
#include "qc_orbits.h"
#include "sim_static_records.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_QcSatpossRoverAndBase(benchmark::State& state) {
  static const sim_static_records::Epochs rover("Iono-none_tropo-none", 1);
  static const sim_static_records::Epochs base("Iono-Klob_tropo-Saast", 2);
  const size_t epochs = rover.epochs.size() < base.epochs.size() ? rover.epochs.size() : base.epochs.size();
  std::vector<double> rs(6 * kQcMaxEpochRecords), dts(2 * kQcMaxEpochRecords), var(kQcMaxEpochRecords);
  std::vector<int> svh(kQcMaxEpochRecords);
  size_t records = 0, k = 0;
  for (auto _ : state) {
    const std::vector<obs_record>& r = rover.epochs[k];
    const std::vector<obs_record>& b = base.epochs[k];
    satposs(r[0].time, r.data(), static_cast<int>(r.size()), &rover.nav, 0, rs.data(), dts.data(), var.data(),
            svh.data(), 1);
    satposs(r[0].time, b.data(), static_cast<int>(b.size()), &rover.nav, 0, rs.data(), dts.data(), var.data(),
            svh.data(), 0);
    benchmark::DoNotOptimize(rs.data());
    records += r.size() + b.size();
    k = (k + 1) % epochs;
  }
  state.SetItemsProcessed(state.iterations());  // epochs
  state.counters["records_per_epoch"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QcSatpossRoverAndBase);

}  // namespace
