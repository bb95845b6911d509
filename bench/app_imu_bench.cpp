// The IMU views on the offscreen platform, fed the made IMU stream of the tests: (a) the stream through the parser
// centre, the RBX front end and the blocking connections into three views shown at 1200 x 615 with their timers
// running, and how late the GUI thread ran its events meanwhile; (b) one chart's re-plot and statistics with
// 3000 retained samples; (c) a day at 200 Hz through one view's intake and drain, and how much its memory grew;
// (d) the record panel writing the 300 ms batches of three 200 Hz streams.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "blocking_call.h"
#include "imu_chart.h"
#include "log_to_file_dialog.h"
#include "output_plot.h"
#include "q_rbx.h"
#include "qparsercenter.h"
#include "rbx_imu_stream.hpp"

namespace {

using rbx_imu_stream::Kind;

constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 615;
constexpr int kRetained = 3000;               // the largest "Data Point" window
constexpr int kStreamSamples = 20000;         // of each kind in (a)
constexpr int kChunkBytes = 4096;             // as the port hands them over
constexpr qint64 kBacklogBytes = 1 << 20;     // the hand-over waits beyond this, as the window's gate does
constexpr int kHandOverWaitMs = 1;
constexpr int kRateHz = 200;
constexpr int kIntakeIntervalMs = OutPutPlot::kIntakeIntervalMs;
constexpr int kSamplesPerDrain = kRateHz * kIntakeIntervalMs / 1000;
constexpr std::int64_t kDaySamples = std::int64_t{kRateHz} * 86400;
constexpr std::int64_t kMemoryProbeStep = 200000;  // samples between two looks at the heap
constexpr int kBatchSamples = rbx_imu_stream::kKinds * kRateHz * LogToFileDialog::kWriteIntervalMs / 1000;
constexpr double kP99 = 0.99;

std::unique_ptr<OutPutPlot> shownView() {
  auto view = std::make_unique<OutPutPlot>();
  view->resize(kViewWidth, kViewHeight);
  view->show();
  return view;
}

// (a) Samples per second through the whole path; the GUI thread's p99 lateness while they flow.
void BM_ImuStreamThroughThreeViews(benchmark::State& state) {
  ensureApplication();
  registerRbxRecordMetaTypes();
  const rbx_imu_stream::Stream stream = rbx_imu_stream::made_stream(kStreamSamples);
  const QByteArray bytes(reinterpret_cast<const char*>(stream.bytes.data()), static_cast<int>(stream.bytes.size()));
  constexpr int kAll = kStreamSamples * rbx_imu_stream::kKinds;

  rbx_imu_s imu{};
  rbx_device_info_s info{};
  Q_RBX rbx(nullptr, &imu, &info);
  QParserCenter centre;
  centre.registerParser(dv_global::RBX, &rbx);
  std::array<std::unique_ptr<OutPutPlot>, rbx_imu_stream::kKinds> views;
  int taken = 0;
  const std::array<void (Q_RBX::*)(LUMO_RBX_SEN_IMU), rbx_imu_stream::kKinds> feeds = {
      &Q_RBX::obtained_RBX_SEN_IMU, &Q_RBX::obtained_RBX_SEN_IMUNotC1, &Q_RBX::obtained_RBX_SEN_IMUNotC2};
  for (int kind = 0; kind < rbx_imu_stream::kKinds; ++kind) {
    views[kind] = shownView();
    connectBlocking(&rbx, feeds[kind], views[kind].get(), &OutPutPlot::getParseDataHEX);  // as the shell connects them
    QObject::connect(views[kind].get(), &OutPutPlot::getLogDataExcel, [&taken] { ++taken; });
  }

  double p99 = 0;
  for (auto _ : state) {
    for (auto& view : views) {
      view->resetRangeControls();
      view->clearPlots();  // starts the drain and the two re-plot timers
    }
    taken = 0;
    LatencyProbe probe;
    for (int at = 0; at < bytes.size(); at += kChunkBytes) {
      while (centre.pendingBytes() > kBacklogBytes) runEventLoopFor(kHandOverWaitMs);
      centre.inputData(dv_global::Read, dv_global::Uart, bytes.mid(at, kChunkBytes), dv_global::RBX);
      QCoreApplication::processEvents();
    }
    while (taken < kAll) runEventLoopFor(kHandOverWaitMs);
    probe.stop();
    p99 = std::max(p99, static_cast<double>(probe.percentile(kP99)));
  }
  centre.shutdown();
  state.SetItemsProcessed(state.iterations() * kAll);
  state.counters["gui_late_p99_ms"] = p99;
}
BENCHMARK(BM_ImuStreamThroughThreeViews)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// (b) One chart's re-plot (drawn) and statistics over a full window; 0 the accelerations, 1 the angular rates
// with the temperature.
void BM_ImuChartReplot(benchmark::State& state) {
  ensureApplication();
  auto view = shownView();
  for (int i = 0; i < kRetained; ++i) view->getParseDataHEX(rbx_imu_stream::made_sample(Kind::Single, i));
  view->timeToRePlot();
  ImuChart* chart = state.range(0) == 0 ? view->accChart() : view->angChart();
  for (auto _ : state) {
    chart->replot();
    QCoreApplication::processEvents();  // the queued drawing
  }
  state.counters["retained"] = chart->keys().size();
}
BENCHMARK(BM_ImuChartReplot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// (c) A day of one 200 Hz stream through the intake slot and the 100 ms drain, the heap's growth past the
// filled window.
void BM_ImuDayThroughOneView(benchmark::State& state) {
  ensureApplication();
  // Made beforehand: the figure is the view's, not the generator's.
  std::vector<LUMO_RBX_SEN_IMU> period;
  for (int i = 0; i < rbx_imu_stream::kPeriod; ++i) period.push_back(rbx_imu_stream::made_sample(Kind::Single, i));
  double growth = 0;
  for (auto _ : state) {
    OutPutPlot view;
    for (int i = 0; i < kRetained; ++i) view.getParseDataHEX(rbx_imu_stream::made_sample(Kind::Single, i));
    view.timeToRePlot();
    const double start = heapInUseMiB();
    for (std::int64_t i = 0; i < kDaySamples; ++i) {
      view.getParseDataHEX(period[static_cast<std::size_t>(i % rbx_imu_stream::kPeriod)]);
      if ((i + 1) % kSamplesPerDrain == 0) view.timeToRePlot();
      if ((i + 1) % kMemoryProbeStep == 0) growth = std::max(growth, heapInUseMiB() - start);
    }
    benchmark::DoNotOptimize(view.accChart()->keys().size());
  }
  state.SetItemsProcessed(state.iterations() * kDaySamples);
  state.counters["heap_growth_MiB"] = growth;
}
BENCHMARK(BM_ImuDayThroughOneView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// (d) The record panel's lines per second: one 300 ms batch of three 200 Hz streams per iteration.
void BM_ImuRecordBatch(benchmark::State& state) {
  ensureApplication();
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  QSettings(LogToFileDialog::folderSettingsPath(), QSettings::IniFormat).setValue("Elevation", folder.path());
  {
    LogToFileDialog panel;
    panel.stopRecording();  // reads the folder
    panel.findChild<QPushButton*>("pushButtonStartPause")->click();
    std::vector<LUMO_RBX_SEN_IMU> batch;
    for (int i = 0; i < kBatchSamples; ++i) {
      batch.push_back(rbx_imu_stream::made_sample(static_cast<Kind>(i % rbx_imu_stream::kKinds), i));
    }
    for (auto _ : state) {
      for (const LUMO_RBX_SEN_IMU& sample : batch) panel.getParseData(sample);
      panel.timeToRePlotIMU();
    }
    panel.stopRecording();
  }
  QDir::setCurrent(previous);
  state.SetItemsProcessed(state.iterations() * kBatchSamples);
}
BENCHMARK(BM_ImuRecordBatch)->Unit(benchmark::kMillisecond);

}  // namespace
