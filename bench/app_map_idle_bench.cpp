// The program at rest beside the online map, on an X server without a GPU (the benchmarks' own virtual one,
// where everything is drawn in software): the main window in Layout 1, connected to the simulated receiver on a
// pseudo-terminal sending one epoch a second, of a receiver standing still or of one driving, with the map view
// shown (as Layout 1 has it) or closed. The CPU that the program's process and the web engine's helper
// processes spend over a fixed stretch, as a share of one core, and how often the page drew its whole track
// meanwhile. Nothing leaves the machine, so the page draws its grid.
#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "app_bench_port.h"
#include "layout_one.h"
#include "mainwindow.h"
#include "process_tree_cpu.h"
#include "sim_receiver.h"
#include "web_map_support.h"

namespace {

constexpr int kWarmUpMs = 10000;   // the connection's own set-up and the first epochs
constexpr int kStretchMs = 30000;  // the measured stretch
constexpr double kPercent = 100.0;
const char* const kStandingCapture = "/gpsd/ublox-zed-f9p-nmea.log";  // 1 Hz, within a metre
// The driving receiver: one epoch a second, each 0.0001° (about 10 m) east of the last, for ten minutes.
constexpr int kDrivingEpochs = 600;
constexpr double kDrivingStepDegrees = 0.0001;
constexpr double kDrivingLatitude = 31.822213, kDrivingLongitude = 117.1152;
constexpr int kMinutesPerDegree = 60;

QByteArray sentence(const QByteArray& body) {
  quint8 sum = 0;
  for (const char c : body) sum ^= static_cast<quint8>(c);
  return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// Degrees as NMEA writes them: whole degrees in `degreeDigits` digits, then minutes with 5 decimals.
QByteArray nmeaAngle(double degrees, int degreeDigits) {
  const int whole = static_cast<int>(degrees);
  return QByteArray::number(whole).rightJustified(degreeDigits, '0') +
         QByteArray::number((degrees - whole) * kMinutesPerDegree, 'f', 5).rightJustified(8, '0');
}

QString writeDrivingRecording(const QTemporaryDir& folder) {
  QFile file(folder.filePath(QStringLiteral("driving.nmea")));
  if (!file.open(QIODevice::WriteOnly)) return {};
  const QDateTime start(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
  for (int epoch = 0; epoch < kDrivingEpochs; ++epoch) {
    const QByteArray time = start.addSecs(epoch).toString(QStringLiteral("hhmmss.00")).toLatin1();
    const QByteArray date = start.addSecs(epoch).toString(QStringLiteral("ddMMyy")).toLatin1();
    const QByteArray latitude = nmeaAngle(kDrivingLatitude, 2);
    const QByteArray longitude = nmeaAngle(kDrivingLongitude + epoch * kDrivingStepDegrees, 3);
    file.write(sentence("GPRMC," + time + ",A," + latitude + ",N," + longitude + ",E,19.4,90.0," + date + ",,,A"));
    file.write(sentence("GPGGA," + time + ',' + latitude + ",N," + longitude + ",E,1,12,0.7,50.0,M,0.0,M,,"));
  }
  return file.fileName();
}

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
  const QString recording = state.range(0) == Driving ? writeDrivingRecording(folder)
                                                      : QStringLiteral(LUMO_TEST_DATA_DIR) + QLatin1String(kStandingCapture);
  SimReceiver receiver(recording, {QStringLiteral("--loop")});
  if (receiver.portName.isEmpty()) {
    state.SkipWithError("the simulated receiver did not start");
    return;
  }
  offerOnePort(receiver.portName);
  dv::test::RequestList requests;
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&requests);
  ProgramCpuSpent spent;
  double redraws = 0, markers = 0;
  {
    dv::test::KeptDriver driver;
    MainWindow window;
    window.show();
    openLayoutOne(window);
    auto* map = window.findChild<MapWebViewWindow*>();
    map->loadMap(MapWebViewWindow::kOpenStreetMap);
    if (!dv::test::pageReaches(driver.view(), QStringLiteral("typeof addmarker === 'function' && track.state().grid"))) {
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
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_MapBesideOneHertz)
    ->ArgNames({"driving", "map_shown"})
    ->ArgsProduct({{Standing, Driving}, {Closed, Shown}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
