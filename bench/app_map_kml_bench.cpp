// The NMEA-to-KML converter of the main window beside the online map, on an X server without a GPU (the
// benchmarks' own virtual one, where everything is drawn in software as in a virtual machine or a remote
// desktop): the main window in Layout 1, which shows the map with its page, and the converter's dialog opened
// from the menu over three logs of several MB. "Generate" with the map view closed, then with it shown; its
// seconds each time, and what the web engine's helper processes spent meanwhile. Nothing leaves the machine,
// so the page draws its grid.
#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "convert_kml.h"
#include "layout_one.h"
#include "mainwindow.h"
#include "process_tree_cpu.h"
#include "sim_receiver.h"  // what it plays of a capture
#include "web_map_support.h"

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr int kSettleMs = 1000;  // the window takes the map view's closing or showing
// Each log: a capture of the project's, its body repeated to a few MB (19.7 MB together).
struct LongLog {
  const char* capture;
  int repeats;
  const char* name;
};
constexpr LongLog kLogs[] = {{"/gpsd/ublox-zed-f9p-nmea.log", 140, "f9p.log"},
                             {"/gpsd/nmea-rtk.log", 230, "rtk.log"},
                             {"/gpsd/ublox-zed-f9p-nmea.log", 110, "f9p-again.nma"}};

QStringList writeLogs(const QTemporaryDir& folder) {
  QStringList paths;
  for (const LongLog& log : kLogs) {
    QFile file(folder.filePath(QLatin1String(log.name)));
    const QByteArray body = SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR) + QLatin1String(log.capture));
    if (body.isEmpty() || !file.open(QIODevice::WriteOnly)) return {};
    for (int i = 0; i < log.repeats; ++i) file.write(body);
    paths << file.fileName();
  }
  return paths;
}

// The logs dropped onto the dialog, as a user adds them from a file manager; a drop reaches the window that
// took the drag.
void dropLogs(convert_KML* dialog, const QStringList& paths) {
  QMimeData files;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  files.setUrls(urls);
  const QPoint middle(dialog->width() / 2, dialog->height() / 2);
  QDragEnterEvent enter(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog, &enter);
  QDropEvent drop(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog, &drop);
}

struct GenerateRun {
  double seconds = 0;
  ProgramCpuSpent cpu;
};

GenerateRun generate(convert_KML* dialog) {
  const ProgramCpu before = programCpu();
  QElapsedTimer clock;
  clock.start();
  dialog->findChild<QPushButton*>(QStringLiteral("pushButton_Generate"))->click();
  return {clock.elapsed() / kMsPerSecond, cpuSpentBetween(before, programCpu())};
}

void BM_KmlBesideTheMap(benchmark::State& state) {
  startDisplayApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    state.SkipWithError("no virtual X server to show the map on");
    return;
  }
  registerMetaTypes();
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  const QStringList logs = writeLogs(folder);
  dv::test::RequestList requests;
  GenerateRun closed, shown;
  {
    dv::test::KeptDriver driver;
    MainWindow window;
    window.show();
    runEventLoopFor(kSettleMs);  // the first start's layout
    openLayoutOne(window);
    auto* map = window.findChild<MapWebViewWindow*>();
    window.findChild<QAction*>(QStringLiteral("actionConvert_KML"))->trigger();
    auto* dialog = window.findChild<convert_KML*>();
    dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_AutoKML"))->setChecked(false);
    dropLogs(dialog, logs);
    map->loadMap(MapWebViewWindow::kOpenStreetMap);
    if (logs.size() != static_cast<int>(std::size(kLogs)) || !dv::test::offlinePageReady(driver.view())) {
      state.SkipWithError("the logs could not be written or the map page did not load");
    } else {
      auto* mapWindow = qobject_cast<QMdiSubWindow*>(map->parentWidget());
      // The first run pays for what is read and made once; it is not measured.
      generate(dialog);
      for (auto _ : state) {
        mapWindow->hide();
        runEventLoopFor(kSettleMs);
        closed = generate(dialog);
        mapWindow->show();
        runEventLoopFor(kSettleMs);
        shown = generate(dialog);
      }
    }
  }
  state.counters["map_closed_s"] = closed.seconds;
  state.counters["map_shown_s"] = shown.seconds;
  state.counters["shown_over_closed"] = closed.seconds > 0 ? shown.seconds / closed.seconds : 0;
  state.counters["closed_engine_cpu_s"] = closed.cpu.helpers;
  state.counters["shown_engine_cpu_s"] = shown.cpu.helpers;
  state.counters["shown_own_cpu_s"] = shown.cpu.own;
  QDir::setCurrent(previous);
}
BENCHMARK(BM_KmlBesideTheMap)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
