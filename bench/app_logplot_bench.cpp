// The log plot over a day of 1 Hz epochs (the ZED-F9P capture's epochs looped with shifted times, in memory
// as a whole file's batch arrives): the intake of the batch into the series, and a full redraw at the
// window's size: graph arrays, axes, check boxes and the replot.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include "app_bench_application.h"
#include "dv_global.h"
#include "logplot_mainwindow.h"
#include "looped_day.h"
#include "view_tables.h"

namespace {

constexpr int kPlotWidth = 1308, kPlotHeight = 680;

// A window whose filter file lives in a folder of its own.
struct BenchWindow {
  BenchWindow() {
    ensureApplication();
    dv_global::instance()->setConfigPath(folder.filePath(QStringLiteral("Config.ini")));
    window = std::make_unique<logPlot_MainWindow>();
    window->analysisMode = true;
    window->resize(kPlotWidth, kPlotHeight);
    window->show();
  }
  QTemporaryDir folder;
  std::unique_ptr<logPlot_MainWindow> window;
};

void BM_LogPlotDayIntake(benchmark::State& state) {
  BenchWindow bench;
  const QList<nmea_s> day = logplot_test::loopedDay(view_test::zedF9pEpochs());
  if (day.isEmpty()) state.SkipWithError("no capture");
  for (auto _ : state) {
    state.PauseTiming();
    bench.window->clearAllData();
    bench.window->queueEpochList(day, 0);
    state.ResumeTiming();
    bench.window->computeSeries();
  }
  state.SetItemsProcessed(state.iterations() * day.size());
}
BENCHMARK(BM_LogPlotDayIntake)->Unit(benchmark::kMillisecond);

void BM_LogPlotDayRedraw(benchmark::State& state) {
  BenchWindow bench;
  bench.window->setEpochList(logplot_test::loopedDay(view_test::zedF9pEpochs()), 0);
  QCustomPlot* plot = bench.window->plot();
  for (auto _ : state) {
    bench.window->refreshGraphs();
    bench.window->setupYAxis();
    bench.window->updateSignalCheckboxes();
    plot->replot();
  }
  int curves = 0;
  for (int i = 0; i < logplot::kSignalCurves; ++i) curves += plot->graph(i)->data()->size() > 0;
  state.counters["curves"] = curves;
}
BENCHMARK(BM_LogPlotDayRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
