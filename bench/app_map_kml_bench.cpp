// The NMEA-to-KML dialog converting three small logs beside the online map view, both in one window's
// workspace as the program shows them, on a display (run under xvfb-run; nothing leaves the machine, so the
// page draws its grid): with the map view closed and with it shown, each the median of five runs. The web map
// is drawn in software whenever its window is, so what the dialog's progress costs shows in the second time.
// Skipped without a display to show the map on.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "convert_kml.h"
#include "web_map_support.h"

namespace {

constexpr int kWorkspaceWidth = 1280, kWorkspaceHeight = 960;
constexpr int kMapWidth = 800, kMapHeight = 600;
constexpr double kMsPerSecond = 1000.0;
constexpr int kRuns = 5;
const char* const kLogs[][2] = {{"ublox-zed-f9p-nmea.log", "f9p.log"},
                                {"nmea-rtk.log", "rtk.log"},
                                {"ublox-zed-f9p-nmea.log", "f9p-again.nma"}};

// Answers "Add NMEA" with the three logs.
class LogsPrompt : public AnalysisPrompt {
 public:
  explicit LogsPrompt(QStringList logs) : logs(std::move(logs)) {}
  QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QStringList openFiles(QWidget*, const QString&, const QString&, const QString&) override { return logs; }
  QString existingDirectory(QWidget*, const QString&) override { return {}; }
  void warning(QWidget*, const QString&, const QString&) override {}

 private:
  QStringList logs;
};

// Seconds that "Generate" takes over the listed logs.
double generateSeconds(convert_KML* dialog) {
  QElapsedTimer clock;
  clock.start();
  dialog->findChild<QPushButton*>(QStringLiteral("pushButton_Generate"))->click();
  return clock.elapsed() / kMsPerSecond;
}

// The median of kRuns runs of "Generate", against the noise of a busy machine.
double medianGenerateSeconds(convert_KML* dialog) {
  std::array<double, kRuns> seconds{};
  for (double& run : seconds) run = generateSeconds(dialog);
  std::nth_element(seconds.begin(), seconds.begin() + kRuns / 2, seconds.end());
  return seconds[kRuns / 2];
}

void BM_KmlBesideTheMap(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("no display to show the map on (run under xvfb-run)");
    return;
  }
  startDisplayApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    state.SkipWithError("the map is shown only on an X display");
    return;
  }
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  QStringList logs;
  for (const auto& log : kLogs) {
    logs << folder.filePath(QLatin1String(log[1]));
    QFile::copy(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/") + QLatin1String(log[0]), logs.last());
  }
  dv::test::RequestList requests;
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&requests);
  dv::test::KeptDriver driver;
  double closedSeconds = 0, shownSeconds = 0;
  {
    QMdiArea workspace;
    workspace.resize(kWorkspaceWidth, kWorkspaceHeight);
    auto* map = new MapWebViewWindow;
    QMdiSubWindow* mapWindow = workspace.addSubWindow(map);
    mapWindow->resize(kMapWidth, kMapHeight);
    auto* dialog = new convert_KML(nullptr, std::make_unique<LogsPrompt>(logs));
    QMdiSubWindow* dialogWindow = workspace.addSubWindow(dialog);
    dialogWindow->move(kMapWidth, 0);
    dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_AutoKML"))->setChecked(false);
    dialog->findChild<QPushButton*>(QStringLiteral("pushButton_AddNMEA"))->click();
    workspace.show();
    map->loadMap(MapWebViewWindow::kOpenStreetMap);
    if (!dv::test::pageReaches(driver.view(), QStringLiteral("typeof addmarker === 'function' && track.state().grid"))) {
      state.SkipWithError("the map page did not load");
    } else {
      // Each run starts once the window has taken the map view's closing or showing and the page answers.
      const auto settled = [&] { dv::test::pageReaches(driver.view(), QStringLiteral("track.state().grid")); };
      // The first run pays for what is read and made once; it is not measured.
      mapWindow->hide();
      settled();
      generateSeconds(dialog);
      for (auto _ : state) {
        settled();
        closedSeconds = medianGenerateSeconds(dialog);
        mapWindow->show();
        settled();
        shownSeconds = medianGenerateSeconds(dialog);
        mapWindow->hide();
      }
    }
  }
  state.counters["map_closed_s"] = closedSeconds;
  state.counters["map_shown_s"] = shownSeconds;
  state.counters["shown_over_closed"] = closedSeconds > 0 ? shownSeconds / closedSeconds : 0;
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_KmlBesideTheMap)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
