// The RTCM quality analysis end to end, Dynamic: one hour of 1 Hz rover, base and truth recordings (each
// five-minute epoch of the simulated static data set repeated at 1 s steps, about 25 satellites per station,
// ephemerides with the first epoch), aligned, every epoch checked with its .qc lines written, scenes summed.
// Beside it the pass alone, with an epoch callback that only counts: the difference is the per-epoch check.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alignment.h"
#include "analysis_recordings.hpp"
#include "qc_driver.h"

namespace {

constexpr int kEpochs = 3600;
constexpr int kRepeat = 300;  // seconds between the data set's epochs
const std::array<double, 3> kPoint = {-481819.31349724, 5507219.95375401, 3170373.73538364};

// Each epoch of the data set repeated at 1 s steps, for an hour.
std::vector<LUMO_OBS_DATA_S> stretched(const LUMO_OBS_S& obs, std::vector<LUMO_TIME_S>& times) {
  std::vector<std::vector<LUMO_OBS_DATA_S>> epochs;
  for (int i = 0; i < obs.n; ++i) {
    if (epochs.empty() || LUMO_timediff(obs.data[i].time, epochs.back()[0].time) != 0.0) epochs.emplace_back();
    epochs.back().push_back(obs.data[i]);
  }
  std::vector<LUMO_OBS_DATA_S> out;
  const LUMO_TIME_S start = epochs[0][0].time;
  for (int k = 0; k < kEpochs; ++k) {
    times.push_back(LUMO_timeadd(start, k));
    for (LUMO_OBS_DATA_S o : epochs[k / kRepeat]) {
      o.time = times.back();
      out.push_back(o);
    }
  }
  return out;
}

struct HourFiles {
  test_files::TempFolder dir;
  dv::rtcm_stas_param param;
  HourFiles() {
    std::vector<LUMO_TIME_S> times;
    for (const char* atmosphere : {analysis_recordings::kKlobuchar, analysis_recordings::kNoAtmosphere}) {
      auto rinex = rinex_test::make_records();
      rinex->read(analysis_recordings::simFolder() + atmosphere + "/Spirent_RINEX_MO.obs");
      times.clear();
      std::vector<LUMO_OBS_DATA_S> records = stretched(rinex->obs, times);
      const LUMO_OBS_S obs{static_cast<int>(records.size()), static_cast<int>(records.size()), records.data()};
      const bool base = atmosphere == analysis_recordings::kNoAtmosphere;
      test_files::write_file(dir / (base ? "base" : "rover"),
                             analysis_recordings::bytesText(analysis_recordings::encode(obs, rinex->sta, base, true)));
    }
    test_files::write_file(dir / "truth", analysis_recordings::truthText(times, kPoint));
    test_files::write_file(dir / "scenes", R"({"Time":[{"Scene":"hour","BeginTime":"090000","EndTime":"120000"}]})");
    param.rover_path = dir / "rover";
    param.base_path = dir / "base";
    param.truth_path = dir / "truth";
    param.scene_path = dir / "scenes";
    param.report_dir = dir.path();
    param.time_tag = "bench";
    param.qc_name = "bench.qc";
  }
};

const HourFiles& files() {
  static const HourFiles made;
  return made;
}

// The program's prints (progress, BeiDou times) go to /dev/null while a run is measured.
struct QuietOutput {
  QuietOutput() : saved(dup(1)) {
    std::fflush(stdout);
    std::freopen("/dev/null", "w", stdout);
  }
  ~QuietOutput() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  int saved;
};

void BM_RtcmQcRunDynamicHour(benchmark::State& state) {
  const HourFiles& f = files();
  int64_t epochs = 0, scenes = 0;
  for (auto _ : state) {
    const QuietOutput quiet;
    rtcmQcRun(&f.param, {}, [&](const nolvex::SQcResultList* list) { epochs += list->size(); },
              [&](dv::scene_jsons, dv::sqc_dyn_qa_stat_s) { ++scenes; });
  }
  if (epochs != kEpochs * state.iterations() || scenes != state.iterations()) {
    state.SkipWithError("not every epoch was checked");
  }
  state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RtcmQcRunDynamicHour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlignmentOnlyHour(benchmark::State& state) {
  const HourFiles& f = files();
  int64_t epochs = 0;
  for (auto _ : state) {
    const QuietOutput quiet;
    alignFiles(f.param.rover_path, f.param.truth_path, f.param.base_path, f.dir / "align", 0, {},
               [&](nolvex::SNavData*, nolvex::SObsData*, nolvex::SObsData*, dv::nmea_truth_s* t) { epochs += t != nullptr; },
               0, kAlignmentBlock);
  }
  if (epochs != kEpochs * state.iterations()) state.SkipWithError("not every epoch was paired");
  state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlignmentOnlyHour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
