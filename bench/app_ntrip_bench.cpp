// The correction branch under load: the real main window on the offscreen platform, the module on a
// pseudo-terminal, and a loopback caster streaming a real RTCM capture over and over at a set rate, with the
// time of every write. Reports how much later each write's last byte reached the module side of the
// terminal (p50, p99 and the worst, in ms), the bytes lost on the way, the GUI thread's event lateness and the
// resident memory 10 s into the stream and at its end.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "device_info.h"
#include "image_switch.h"
#include "mainwindow.h"
#include "ntrip_client.h"
#include "program_log.h"
#include "pseudo_terminal.h"
#include "sim_receiver.h"
#include "startup.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNtripWarmUpMs = 10000;
constexpr int kQuietMs = 1500;  // the window's own queries to the module are over by then
constexpr int kNtripSettleMs = 1000;
constexpr auto kPace = std::chrono::milliseconds(1);
constexpr int kNtripPollMs = 20;
constexpr std::size_t kReadBytes = 1 << 16;
const char kRtcmCapture[] = LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log";

// The cumulative count of bytes at a moment.
struct Mark {
  qint64 bytes;
  Clock::time_point time;
};

// One mount point, streamed at `rate` bytes per second from the capture played in a loop, a write every
// millisecond, each write marked with its time.
class PacedCaster {
 public:
  PacedCaster(QByteArray capture, qint64 rate) : capture(std::move(capture)), rate(rate) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port = ntohs(address.sin_port);
    worker = std::thread([this] { serve(); });
  }
  ~PacedCaster() {
    stopping = true;
    if (worker.joinable()) worker.join();
    ::close(listener);
  }
  quint16 listeningPort() const { return port; }
  void stop() { stopping = true; }
  std::vector<Mark> writes() {
    std::lock_guard<std::mutex> lock(mutex);
    return marks;
  }

 private:
  void serve() {
    pollfd waiting{listener, POLLIN, 0};
    while (!stopping && ::poll(&waiting, 1, kNtripPollMs) <= 0) {
    }
    if (stopping) return;
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    QByteArray header;
    char buffer[4096];
    while (!stopping && !header.contains("\r\n\r\n")) {
      pollfd readable{client, POLLIN, 0};
      if (::poll(&readable, 1, kNtripPollMs) <= 0) continue;
      const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      header.append(buffer, static_cast<int>(count));
    }
    const QByteArray status("ICY 200 OK\r\n");
    ::send(client, status.constData(), static_cast<size_t>(status.size()), MSG_NOSIGNAL);
    const Clock::time_point start = Clock::now();
    qint64 sent = 0;
    for (Clock::time_point tick = start; !stopping; tick += kPace) {
      std::this_thread::sleep_until(tick);
      // The uploads are read and forgotten.
      while (::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
      }
      const qint64 due =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() * rate / 1000000;
      if (due <= sent) continue;
      QByteArray piece;
      while (piece.size() < due - sent) {
        const int offset = static_cast<int>((sent + piece.size()) % capture.size());
        piece +=
            capture.mid(offset, static_cast<int>(std::min<qint64>(capture.size() - offset, due - sent - piece.size())));
      }
      const ssize_t written = ::send(client, piece.constData(), static_cast<size_t>(piece.size()), MSG_NOSIGNAL);
      if (written <= 0) break;
      sent += written;
      std::lock_guard<std::mutex> lock(mutex);
      marks.push_back({sent, Clock::now()});
    }
    ::close(client);
  }

  const QByteArray capture;
  const qint64 rate;
  int listener = -1;
  quint16 port = 0;
  std::atomic<bool> stopping{false};
  std::thread worker;
  std::mutex mutex;
  std::vector<Mark> marks;
};

// The module's side of the terminal: every read marked with its time.
class ModuleReader {
 public:
  explicit ModuleReader(int module) : worker([this, module] { read(module); }) {}
  ~ModuleReader() {
    stopping = true;
    worker.join();
  }
  qint64 received() const { return total.load(); }
  std::vector<Mark> reads() {
    std::lock_guard<std::mutex> lock(mutex);
    return marks;
  }

 private:
  void read(int module) {
    std::vector<char> buffer(kReadBytes);
    while (!stopping) {
      pollfd readable{module, POLLIN, 0};
      if (::poll(&readable, 1, kNtripPollMs) <= 0) continue;
      const ssize_t count = ::read(module, buffer.data(), buffer.size());
      if (count <= 0) continue;
      const Clock::time_point now = Clock::now();
      total += count;
      std::lock_guard<std::mutex> lock(mutex);
      marks.push_back({total.load(), now});
    }
  }

  std::atomic<bool> stopping{false};
  std::atomic<qint64> total{0};
  std::mutex mutex;
  std::vector<Mark> marks;
  std::thread worker;
};

// For each caster write, the time until the module had its last byte; `base` bytes came before the stream.
std::vector<double> latenciesMs(const std::vector<Mark>& writes, const std::vector<Mark>& reads, qint64 base) {
  std::vector<double> latencies;
  auto read = reads.begin();
  for (const Mark& write : writes) {
    while (read != reads.end() && read->bytes - base < write.bytes) ++read;
    if (read == reads.end()) break;
    latencies.push_back(std::chrono::duration<double, std::milli>(read->time - write.time).count());
  }
  return latencies;
}

double percentileOf(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

void CasterToModule(benchmark::State& state) {
  ensureApplication();
  registerMetaTypes();
  const QByteArray capture = SimReceiver::played(QString::fromLatin1(kRtcmCapture));
  dv::test::PseudoTerminal terminal;
  if (capture.isEmpty() || terminal.path.isEmpty()) {
    state.SkipWithError("the capture or the terminal is missing");
    return;
  }
  QTemporaryDir folder;
  const QString previousFolder = enterBenchFolder(folder);
  QDir().mkpath("logFile");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("settings"));
  // The program's log, at the program's level: the client's lines cost what they cost in the program.
  const std::shared_ptr<spdlog::logger> previousLog = spdlog::default_logger();
  if (auto log = createProgramLog(programLogPath(1))) log->set_level(spdlog::level::debug);
  qInstallMessageHandler(messageHandler);
  device_info::setPortLister([port = terminal.path] { return SerialPortList{{port, QString()}}; });
  QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue("COMPORT/SelectedCOM", 0);

  const qint64 rate = state.range(0);
  const int seconds = static_cast<int>(state.range(1));
  std::vector<double> latencies;
  qint64 lost = 0, streamed = 0;
  double guiP99 = 0, guiWorst = 0, rssStart = 0, rssEnd = 0;
  {
    auto window = std::make_unique<MainWindow>();
    window->show();
    ModuleReader module(terminal.module);
    window->findChild<QAction*>("actionConnect")->setChecked(true);
    runEventLoopFor(kQuietMs);
    const qint64 base = module.received();

    PacedCaster caster(capture, rate);
    window->findChild<QAction*>("actionNTRIP_Client")->trigger();
    auto* client = window->findChild<NTRIP_Client*>();
    client->findChild<QLineEdit*>("caster_port_LineEdit")->setText(QString::number(caster.listeningPort()));
    client->findChild<QComboBox*>("mountPointsComboBox")->setEditText(QStringLiteral("BENCH"));
    client->findChild<ImageSwitch*>("connectSwitch")->setChecked(true);
    client->SwitchStatusChanged(true);
    // The RTCM monitor decodes every chunk either way; shown, it also rebuilds its Basic Data view each second.
    if (state.range(2) != 0) client->on_pushButton_monitor_clicked();
    for (auto _ : state) {
      LatencyProbe probe;
      runEventLoopFor(kNtripWarmUpMs);
      rssStart = residentMiB();
      runEventLoopFor(seconds * 1000 - kNtripWarmUpMs);
      rssEnd = residentMiB();
      probe.stop();
      guiP99 = static_cast<double>(probe.percentile(0.99));
      guiWorst = static_cast<double>(probe.worst());
      state.SetIterationTime(seconds);
    }
    caster.stop();
    // What is under way reaches the module.
    for (qint64 seen = -1; seen != module.received();) {
      seen = module.received();
      runEventLoopFor(kNtripSettleMs);
    }
    const std::vector<Mark> writes = caster.writes();
    streamed = writes.empty() ? 0 : writes.back().bytes;
    lost = streamed - (module.received() - base);
    latencies = latenciesMs(writes, module.reads(), base);
    client->SwitchStatusChanged(false);
    window->findChild<QAction*>("actionConnect")->setChecked(false);
  }
  qInstallMessageHandler(nullptr);
  spdlog::set_default_logger(previousLog);
  spdlog::drop(kProgramLoggerName);
  device_info::setPortLister({});
  QDir::setCurrent(previousFolder);

  state.counters["bytes_per_s"] = static_cast<double>(streamed) / seconds;
  state.counters["lost_bytes"] = static_cast<double>(lost);
  state.counters["latency_p50_ms"] = percentileOf(latencies, 0.5);
  state.counters["latency_p99_ms"] = percentileOf(latencies, 0.99);
  state.counters["latency_worst_ms"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
  state.counters["gui_p99_ms"] = guiP99;
  state.counters["gui_worst_ms"] = guiWorst;
  state.counters["rss_start_mib"] = rssStart;
  state.counters["rss_end_mib"] = rssEnd;
}

// All a 921600-baud line carries, and ten times that; 30 s each; the RTCM monitor hidden, then shown.
BENCHMARK(CasterToModule)
    ->ArgNames({"bytes_per_s", "seconds", "monitor_shown"})
    ->Args({92160, 30, 0})
    ->Args({1000000, 30, 0})
    ->Args({92160, 30, 1})
    ->Args({1000000, 30, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
