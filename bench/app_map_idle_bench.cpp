// The program at rest beside the online map, on an X server without a GPU (the benchmarks' own virtual one,
// where everything is drawn in software): the main window in Layout 1, connected to the simulated receiver on a
// pseudo-terminal sending one epoch a second, of a receiver standing still or of one driving (10 m a second),
// with the map view shown (as Layout 1 has it) or closed. The CPU that the program's process and the web
// engine's helper processes spend over a fixed stretch, as a share of one core, and how often the page drew its
// whole track meanwhile. Nothing leaves the machine, so the page draws its grid.
#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "app_bench_port.h"
#include "layout_one.h"
#include "mainwindow.h"
#include "one_hertz_track.h"
#include "process_tree_cpu.h"
#include "sim_receiver.h"
#include "web_map_support.h"

namespace {

constexpr int kFirstStartLayoutMs = 1000;  // the window applies the first start's layout
constexpr int kWarmUpMs = 10000;           // the connection's own set-up and the first epochs
constexpr int kStretchMs = 30000;          // the measured stretch
constexpr double kPercent = 100.0;
// Ten minutes of one epoch a second.
constexpr int kRecordingEpochs = 600;

double pageRedraws(QWebEngineView* view) {
  return dv::test::evaluate(view, QStringLiteral("track.state().redraws")).toDouble();
}

enum Receiver { Standing, Driving };
enum MapView { Closed, Shown };

void BM_MapBesideOneHertz(benchmark::State& state) {
  startDisplayApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    state.SkipWithError("no virtual X server to show the map on");
    return;
  }
  registerMetaTypes();
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  const QString recording = folder.filePath(QStringLiteral("one-hertz.nmea"));
  const bool driving = state.range(0) == Driving;
  const bool written =
      dv::test::writeOneHertzTrack(recording, driving ? 0 : kRecordingEpochs, driving ? kRecordingEpochs : 0);
  SimReceiver receiver(recording, {QStringLiteral("--loop")});
  if (!written || receiver.portName.isEmpty()) {
    state.SkipWithError("the recording could not be written or the simulated receiver did not start");
    return;
  }
  offerOnePort(receiver.portName);
  dv::test::RequestList requests;
  ProgramCpuSpent spent;
  double redraws = 0, markers = 0;
  {
    dv::test::KeptDriver driver;
    MainWindow window;
    window.show();
    runEventLoopFor(kFirstStartLayoutMs);
    openLayoutOne(window);
    auto* map = window.findChild<MapWebViewWindow*>();
    map->loadMap(MapWebViewWindow::kOpenStreetMap);
    if (!dv::test::offlinePageReady(driver.view())) {
      state.SkipWithError("the map page did not load");
    } else {
      if (state.range(1) == Closed) map->parentWidget()->hide();
      window.findChild<QAction*>(QStringLiteral("actionConnect"))->setChecked(true);
      runEventLoopFor(kWarmUpMs);
      for (auto _ : state) {
        const double redrawsBefore = pageRedraws(driver.view());
        const ProgramCpu before = programCpu();
        runEventLoopFor(kStretchMs);
        spent = cpuSpentBetween(before, programCpu());
        redraws = pageRedraws(driver.view()) - redrawsBefore;
        markers = dv::test::trackState(driver.view()).count;
      }
      window.findChild<QAction*>(QStringLiteral("actionConnect"))->setChecked(false);
    }
  }
  const double seconds = kStretchMs / 1000.0;
  state.counters["own_cpu_pct"] = kPercent * spent.own / seconds;
  state.counters["engine_cpu_pct"] = kPercent * spent.helpers / seconds;
  state.counters["program_cpu_pct"] = kPercent * (spent.own + spent.helpers) / seconds;
  state.counters["page_redraws"] = redraws;
  state.counters["page_markers"] = markers;
  device_info::setPortLister({});
  QDir::setCurrent(previous);
}
BENCHMARK(BM_MapBesideOneHertz)
    ->ArgNames({"driving", "map_shown"})
    ->ArgsProduct({{Standing, Driving}, {Closed, Shown}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
