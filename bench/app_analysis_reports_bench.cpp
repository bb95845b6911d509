// The analysis's reports: the detail CSV of a Zero Base Line run (24 columns) written to a file, and both
// workbook sheets with the save of a day-sized report (24 one-hour scenes of 60 satellites at 1 Hz).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "detail_writer.h"
#include "report_sheets.h"
#include "temp_files.hpp"

namespace {

constexpr int kDetailEpochs = 2000, kSatellites = 60, kScenes = 24, kSceneEpochs = 3600;
const int kSystems[] = {1, 8, 32};

nolvex::SQcResultList detailEpochs() {
  nolvex::SQcResultList list;
  for (int i = 0; i < kDetailEpochs; ++i) {
    nolvex::SQcDynamicDataEpoch e;
    e.time = 1673172018.0 + i;
    for (int s = 0; s < kSatellites; ++s) {
      nolvex::SQcSatResult& r = e.systems[kSystems[s % 3]][static_cast<uint8_t>(1 + s / 3)];
      r.azimuth = 123.456 + s;
      r.elevation = 23.5 + s * 0.5;
      for (int f = 0; f < 3; ++f) {
        r.freq[f] = {0, 0, 40.25 + f, 0.0123 * s, -0.456 * f, 0.001 * i, 1.25e-4 * s, 0.75 * f};
      }
    }
    list.push_back(e);
  }
  return list;
}

void BM_WriteDetailEpochsZeroBaseline(benchmark::State& state) {
  static const nolvex::SQcResultList epochs = detailEpochs();
  const test_files::TempFolder dir;
  size_t lines = 0;
  for (auto _ : state) {
    FILE* f = std::fopen((dir / "detail.csv").c_str(), "w+");
    writeDetailEpochs(f, epochs, {}, false);
    std::fclose(f);
    lines += static_cast<size_t>(kDetailEpochs) * kSatellites;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteDetailEpochsZeroBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

SceneResults dayScenes() {
  SceneResults scenes;
  for (int k = 0; k < kScenes; ++k) {
    dv::scene_jsons scene;
    scene.index = k;
    scene.scene = "hour " + std::to_string(k);
    scene.begin = 1673136000.0 + k * 3600.0;
    scene.end = scene.begin + kSceneEpochs - 1;
    dv::sqc_dyn_qa_stat_s stat;
    stat.first_time = scene.begin;
    stat.last_time = scene.end;
    stat.rate_hz = 1;
    stat.expected_epochs = kSceneEpochs;
    for (int s = 0; s < kSatellites; ++s) {
      dv::sqc_sat_acc& sat = stat.systems[kSystems[s % 3]][static_cast<uint8_t>(1 + s / 3)];
      for (int f = 0; f < 3; ++f) {
        dv::sqc_freq_acc_s& a = sat[f];
        a.epochs = a.snr_count = a.pr_count = a.cp_count = a.pr4_count = a.dop_count = a.gf_count = kSceneEpochs;
        a.first_seen = scene.begin;
        a.last_seen = scene.end;
        a.snr_sum = 40.0 * kSceneEpochs;
        a.slip_count = s % 4;
        for (int i = 0; i < kSceneEpochs; ++i) {
          const double v = ((i * 7919 + s * 104729 + f) % 1000) * 1e-3;
          a.pr_values.push_back(v), a.cp_values.push_back(2 * v), a.pr4_values.push_back(3 * v);
          a.dop_values.push_back(v / 2), a.gf_values.push_back(v / 4);
          a.pr_sum += v, a.cp_sum += 2 * v, a.pr4_sum += 3 * v, a.dop_sum += v / 2, a.gf_sum += v / 4;
        }
      }
    }
    scenes.emplace_back(scene, stat);
  }
  return scenes;
}

void BM_DayReportBothSheetsAndSave(benchmark::State& state) {
  static const SceneResults scenes = dayScenes();
  const test_files::TempFolder dir;
  for (auto _ : state) {
    ExcelHandle excel;
    writeSummarySheet(&excel, scenes, {}, {}, false);
    writeSystemSheet(&excel, scenes, {}, {}, false);
    saveReportWorkbook(&excel, QString::fromStdString(dir / "day.xlsx"));
  }
}
BENCHMARK(BM_DayReportBothSheetsAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
