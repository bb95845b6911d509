// The log plot over a day of 1 Hz epochs (the ZED-F9P capture's epochs looped with shifted times, in memory
// as a whole file's batch arrives): the intake of the batch into the series, a full redraw at the
// window's size (graph arrays, axes, check boxes and the replot), the cursor read-out of one mouse move, and
// the quick exports of the drawn day in each format.
#include <QAction>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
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
    QCoreApplication::processEvents();  // the layout gives the plot its size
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

// One mouse move over the middle of the day: the marker, the value of every listed curve and the tooltip; the
// redraw it queues is not run.
void BM_LogPlotDayReadOut(benchmark::State& state) {
  BenchWindow bench;
  bench.window->setEpochList(logplot_test::loopedDay(view_test::zedF9pEpochs()), 0);
  QCustomPlot* plot = bench.window->plot();
  plot->replot();
  const QPoint middle(plot->width() / 2, plot->height() / 2);
  QMouseEvent move(QEvent::MouseMove, middle, plot->mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  bench.window->myMoveMouseEvent(&move);
  for (auto _ : state) bench.window->myMoveMouseEvent(&move);
  int listed = 0;
  for (int i = 0; i < plot->graphCount(); ++i) listed += plot->graph(i)->visible() && plot->graph(i)->dataCount() > 0;
  state.counters["graphs"] = plot->graphCount();
  state.counters["curves_listed"] = listed;
}
BENCHMARK(BM_LogPlotDayReadOut)->Unit(benchmark::kMicrosecond);

// Messages of the exports go nowhere.
class SilentPrompt : public PlotPrompt {
 public:
  QString saveFileName() override { return QString(); }
  void inform(QWidget*, const QString&, const QString&) override {}
};

// A quick save of the drawn day from the window's "Save" menu, named after a dropped log: PNG, JPG, BMP, PDF.
void BM_LogPlotDayQuickSave(benchmark::State& state) {
  static const char* const kFormats[] = {"PNG", "JPG", "BMP", "PDF"};
  const char* format = kFormats[state.range(0)];
  BenchWindow bench;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(bench.folder.path());
  bench.window->setPrompt(std::make_unique<SilentPrompt>());
  bench.window->setEpochList(logplot_test::loopedDay(view_test::zedF9pEpochs()), 0);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/day.nmea.txt"))});
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bench.window.get(), &enter);
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bench.window.get(), &drop);
  bench.window->plot()->replot();
  QAction* save = bench.window->findChild<QAction*>(QStringLiteral("action%1_2").arg(QString::fromLatin1(format)));
  for (auto _ : state) save->trigger();
  QDirIterator files(QString::fromLatin1(format).toLower() + QStringLiteral("File"), QDir::Files);
  double bytes = 0;
  while (files.hasNext()) bytes = std::max<double>(bytes, QFileInfo(files.next()).size());
  state.counters["MB"] = bytes / (1024.0 * 1024.0);
  state.SetLabel(format);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_LogPlotDayQuickSave)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
