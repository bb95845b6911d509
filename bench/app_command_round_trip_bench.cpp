// A command's round trip through the real main window (offscreen) and a simulated module on an unpaced
// pseudo-terminal: from the press of a configuration page's button to its reply shown on the page, the
// module's own share being the simulator's. Between trips the program rests for longer than the main window
// holds parsed results back, so that each trip is timed alone.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "app_bench_port.h"
#include "configuration_all.h"
#include "device_info.h"
#include "mainwindow.h"
#include "sim_receiver.h"
#include "startup.h"

namespace {

constexpr int kTrips = 1000;
constexpr int kReplyTimeoutMs = 5000;
constexpr int kConnectMs = 2000;  // the connection's own queries are answered meanwhile
constexpr int kRestMs = 15;       // beyond the main window's 10 ms between hand-overs of parsed results
constexpr double kMsPerNs = 1e-6;
const char kAnswers[] = DRAVO_TEST_DATA_DIR "/module_answers.txt";

// One command of a page and the reply that answers it: `prepare` undoes what the reply shows before each
// press, `shown` tells that the reply is on the page.
struct RoundTrip {
  const char* page;
  const char* button;
  std::function<void(configurationAll&)> prepare;
  std::function<bool(configurationAll&)> shown;
};

QLineEdit* edit(configurationAll& window, const char* name) {
  return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Runs the event loop, sleeping while nothing happens, until `done` or the time-out; false on the time-out.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  QTimer limit;
  limit.setSingleShot(true);
  limit.start(timeoutMs);
  while (!done()) {
    if (!limit.isActive()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

double percentileMs(std::vector<qint64> ns, double share) {
  const auto at = ns.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(ns.size() - 1));
  std::nth_element(ns.begin(), at, ns.end());
  return static_cast<double>(*at) * kMsPerNs;
}

void BM_CommandRoundTrip(benchmark::State& state, const RoundTrip& trip) {
  ensureApplication();
  registerMetaTypes();
  QTemporaryDir folder;
  const QString previousFolder = enterBenchFolder(folder);
  SimReceiver receiver(QString(), {"--answers", QString::fromLatin1(kAnswers)});
  if (receiver.portName.isEmpty()) {
    state.SkipWithError("the simulated receiver did not start");
    return;
  }
  offerOnePort(receiver.portName);
  auto window = std::make_unique<MainWindow>();
  window->show();
  window->findChild<QAction*>("actionConfigureration_View")->trigger();
  window->findChild<QAction*>("actionConnect")->setChecked(true);
  runEventLoopFor(kConnectMs);
  auto* config = window->findChild<configurationAll*>();
  auto* stack = config->findChild<QStackedWidget*>("stackedWidget");
  stack->setCurrentWidget(stack->findChild<QWidget*>(QString::fromLatin1(trip.page)));
  auto* button = config->findChild<QPushButton*>(QString::fromLatin1(trip.button));

  std::vector<qint64> tripsNs;
  for (auto _ : state) {
    tripsNs.clear();
    for (int i = 0; i < kTrips; ++i) {
      trip.prepare(*config);
      runEventLoopFor(kRestMs);
      QElapsedTimer clock;
      clock.start();
      button->click();
      if (!waitFor([&] { return trip.shown(*config); }, kReplyTimeoutMs)) {
        state.SkipWithError("a reply was not shown");
        break;
      }
      tripsNs.push_back(clock.nsecsElapsed());
    }
    qint64 total = 0;
    for (qint64 ns : tripsNs) total += ns;
    state.SetIterationTime(static_cast<double>(total) * 1e-9);
  }
  if (!tripsNs.empty()) {
    state.counters["p50_ms"] = percentileMs(tripsNs, 0.5);
    state.counters["p99_ms"] = percentileMs(tripsNs, 0.99);
    state.counters["max_ms"] = static_cast<double>(*std::max_element(tripsNs.begin(), tripsNs.end())) * kMsPerNs;
  }
  state.SetLabel("target p50 < 5 ms, p99 < 20 ms");
  window->findChild<QAction*>("actionConnect")->setChecked(false);
  window.reset();
  receiver.stop();
  device_info::setPortLister({});
  QDir::setCurrent(previousFolder);
}

// RCC: the module's answer shows Response ID 7; the page asks with another.
const RoundTrip kRccQuery{"page_RCC", "Query_RCC",
                          [](configurationAll& w) { edit(w, "lineEditResponseID")->setText(QStringLiteral("1")); },
                          [](configurationAll& w) { return edit(w, "lineEditResponseID")->text() == "7"; }};
BENCHMARK_CAPTURE(BM_CommandRoundTrip, rcc_query, kRccQuery)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
