// The quality-check engine per epoch, as the analysis drives it: nolvex_rtcmQC on the simulated static data
// set's epochs (rover with the simulated atmosphere against the reference without), satellite positions of
// both receivers and one check, with every result line written and flushed to a .qc file, or with the result
// channel closed. The file starts afresh every kEpochsPerRun epochs, as a new run would, so it stays small.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qc_engine.h"
#include "qc_orbits.h"
#include "qc_trace.h"
#include "sim_static_records.hpp"

namespace {

constexpr int kGal = 8, kFnavSetting = 1;
constexpr int64_t kEpochsPerRun = 4096;
const double kEpochPoint[3] = {-481819.31349724, 5507219.95375401, 3170373.73538364};

// Records of each epoch, rover then reference.
const std::vector<std::vector<obs_record>>& epochs(const sim_static_records::Epochs& rover) {
  static const std::vector<std::vector<obs_record>> joined = [&] {
    const sim_static_records::Epochs base("Iono-none_tropo-none", 2);
    std::vector<std::vector<obs_record>> out;
    for (size_t k = 0; k < rover.epochs.size() && k < base.epochs.size(); ++k) {
      out.push_back(rover.epochs[k]);
      out.back().insert(out.back().end(), base.epochs[k].begin(), base.epochs[k].end());
    }
    return out;
  }();
  return joined;
}

// Arguments: check kind (1 rover against reference, 0 zero baseline), result channel open (1) or closed (0).
void BM_QcEpoch(benchmark::State& state) {
  static const sim_static_records::Epochs rover("Iono-Klob_tropo-Saast", 1);
  const std::vector<std::vector<obs_record>>& all = epochs(rover);
  const int flag = static_cast<int>(state.range(0));
  const bool written = state.range(1) != 0;
  char path[] = "/tmp/qc_epoch_bench_XXXXXX";
  close(mkstemp(path));
  setseleph(kGal, kFnavSetting);
  auto start_run = [&] {
    nolvex_gnssInit(path);
    if (!written) tool_traceclose();
  };
  start_run();
  size_t k = 0, records = 0;
  int64_t in_run = 0;
  for (auto _ : state) {
    if (++in_run == kEpochsPerRun) {
      state.PauseTiming();
      start_run();
      in_run = 0;
      state.ResumeTiming();
    }
    const std::vector<obs_record>& epoch = all[k];
    const obs_set set{static_cast<int32_t>(epoch.size()), static_cast<int32_t>(epoch.size()),
                      const_cast<obs_record*>(epoch.data())};
    qc_result_block result{};
    benchmark::DoNotOptimize(nolvex_rtcmQC(flag, &set, &rover.nav, kEpochPoint, kEpochPoint, &result));
    records += epoch.size();
    k = (k + 1) % all.size();
  }
  tool_traceclose();
  setseleph(kGal, 0);
  std::remove(path);
  state.SetItemsProcessed(state.iterations());  // epochs
  state.counters["records_per_epoch"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QcEpoch)->ArgNames({"rover_against_reference", "lines_written"})->ArgsProduct({{1, 0}, {1, 0}});

}  // namespace
