// A command's round trip through the real main window (offscreen) and a simulated module on an unpaced
// pseudo-terminal: from the press of a configuration page's button to its reply shown on the page. The module's
// own share is measured apart, by a second simulator answering the same command written straight to its
// terminal. Between trips the program rests for longer than the main window holds parsed results back, so that
// each trip is timed alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "app_bench_port.h"
#include "configuration_all.h"
#include "mainwindow.h"
#include "sim_receiver.h"
#include "startup.h"

namespace {

constexpr int kTrips = 1000;
constexpr int kReplyTimeoutMs = 5000;
constexpr int kConnectMs = 2000;  // the connection's own queries are answered meanwhile
// Beyond two of the main window's 10 ms between hand-overs of parsed results: what a reply's frame brings
// besides the reply may take a second one.
constexpr int kRestMs = 25;
constexpr double kMsPerNs = 1e-6;
constexpr double kSecondsPerNs = 1e-9;
const char kAnswers[] = DRAVO_TEST_DATA_DIR "/module_answers.txt";

// One command of a page and the reply that answers it: the bytes the button sends and the size of the module's
// reply; `prepare` undoes what the reply shows before each press, `shown` tells that the reply is on the page.
struct RoundTrip {
  const char* page;
  const char* button;
  QByteArray command;
  int replyBytes;
  std::function<void(configurationAll&)> prepare;
  std::function<bool(configurationAll&)> shown;
};

QLineEdit* edit(configurationAll& window, const char* name) {
  return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QComboBox* combo(configurationAll& window, const char* name) {
  return window.findChild<QComboBox*>(QString::fromLatin1(name));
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

struct Percentiles {
  double p50Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
};

Percentiles percentiles(std::vector<qint64> ns) {
  if (ns.empty()) return {};
  const auto at = [&ns](double share) {
    const auto place = ns.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(ns.size() - 1));
    std::nth_element(ns.begin(), place, ns.end());
    return static_cast<double>(*place) * kMsPerNs;
  };
  return {at(0.5), at(0.99), static_cast<double>(*std::max_element(ns.begin(), ns.end())) * kMsPerNs};
}

// The module alone: the command written to a simulator's terminal and its whole reply read back, one trip at a
// time; empty when a reply does not come.
std::vector<qint64> moduleTrips(const RoundTrip& trip) {
  SimReceiver module(QString(), {"--answers", QString::fromLatin1(kAnswers)});
  const int port = ::open(module.portName.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (port < 0) return {};
  termios raw{};
  ::tcgetattr(port, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(port, TCSANOW, &raw);
  std::vector<qint64> ns;
  std::vector<char> reply(static_cast<std::size_t>(trip.replyBytes));
  for (int i = 0; i < kTrips; ++i) {
    QThread::msleep(kRestMs);
    QElapsedTimer clock;
    clock.start();
    if (::write(port, trip.command.constData(), static_cast<std::size_t>(trip.command.size())) != trip.command.size()) {
      break;
    }
    std::size_t got = 0;
    pollfd wait{port, POLLIN, 0};
    while (got < reply.size() && ::poll(&wait, 1, kReplyTimeoutMs) > 0) {
      const ssize_t count = ::read(port, reply.data() + got, reply.size() - got);
      if (count <= 0) break;
      got += static_cast<std::size_t>(count);
    }
    if (got < reply.size()) return {};
    ns.push_back(clock.nsecsElapsed());
  }
  ::close(port);
  return ns;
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
    state.SetIterationTime(static_cast<double>(total) * kSecondsPerNs);
  }
  window->findChild<QAction*>("actionConnect")->setChecked(false);
  window.reset();
  receiver.stop();
  device_info::setPortLister({});
  QDir::setCurrent(previousFolder);

  const Percentiles program = percentiles(tripsNs);
  const Percentiles module = percentiles(moduleTrips(trip));
  state.counters["p50_ms"] = program.p50Ms;
  state.counters["p99_ms"] = program.p99Ms;
  state.counters["max_ms"] = program.maxMs;
  state.counters["module_p50_ms"] = module.p50Ms;
  state.counters["module_p99_ms"] = module.p99Ms;
  state.SetLabel("target p50 < 5 ms, p99 < 20 ms");
}

// RCC: the module's answer shows Response ID 7; the page asks with another.
const RoundTrip kRccQuery{"page_RCC",
                          "Query_RCC",
                          QByteArray::fromHex("D300103E70200460F9C0801000000100000000 6880F8"),
                          18,
                          [](configurationAll& w) { edit(w, "lineEditResponseID")->setText(QStringLiteral("1")); },
                          [](configurationAll& w) { return edit(w, "lineEditResponseID")->text() == "7"; }};
BENCHMARK_CAPTURE(BM_CommandRoundTrip, rcc_query, kRccQuery)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// RBX: the module's UART setting selects 921600; the page shows another rate before.
const RoundTrip kRbxUartQuery{"page_RBXCFG_UART",
                              "Query_RBXCFG_UART",
                              QByteArray::fromHex("445602010100010512"),
                              19,
                              [](configurationAll& w) { combo(w, "comboBoxRBXCFG_UARTBaudRate")->setCurrentIndex(0); },
                              [](configurationAll& w) {
                                return combo(w, "comboBoxRBXCFG_UARTBaudRate")->currentIndex() == 3;
                              }};
BENCHMARK_CAPTURE(BM_CommandRoundTrip, rbx_uart_query, kRbxUartQuery)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// PRVL: the module's UART reply selects 921600 on the PRVL UART page.
const RoundTrip kPrvlUartQuery{"page_PRVLCFGUART",
                               "Query_PRVLCFGUART",
                               QByteArray("$PRVLCFGUART,R*36\r\n"),
                               36,
                               [](configurationAll& w) { combo(w, "comboBoxPRVLCFGUARTBaudRate")->setCurrentIndex(0); },
                               [](configurationAll& w) {
                                 return combo(w, "comboBoxPRVLCFGUARTBaudRate")->currentIndex() == 3;
                               }};
BENCHMARK_CAPTURE(BM_CommandRoundTrip, prvl_uart_query, kPrvlUartQuery)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
