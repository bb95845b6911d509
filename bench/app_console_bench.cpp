// Receiver lines into the real console window on the offscreen platform, one appendDatas call per line as the
// main window makes them. The paced runs feed a target rate on a 10 ms tick; the saturated run feeds as many
// lines as fit in 20 ms of work per tick. Each reports the rate sustained and the event loop's worst latency
// (how much later than due a 10 ms probe timer fired), with the display crossing its block bound during the run.
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

#include "app_bench_application.h"
#include "dravo_com.h"

namespace {

constexpr int kTickMs = 10;
constexpr int kProbeMs = 10;
constexpr int kRunMs = 3000;
constexpr int kBurstMs = 20;
// Lines shown before the measured run, so that the run empties the display at its 30000-block bound.
constexpr int kPrefillLines = 28000;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
constexpr int kSaturated = 0;

QList<DataStruct> receiverLines() {
  QFile log(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log"));
  QList<DataStruct> lines;
  if (!log.open(QIODevice::ReadOnly)) return lines;
  while (!log.atEnd()) {
    const QByteArray line = log.readLine().trimmed();
    if (!line.startsWith('$')) continue;
    DataStruct chunk;
    chunk.io = dv_global::Uart;
    chunk.data = line + "\r\n";
    lines.append(chunk);
  }
  return lines;
}

struct Run {
  double seconds = 0;
  double linesPerSecond = 0;
  qint64 worstLatencyMs = 0;
};

class Feeder {
 public:
  Feeder(DRAVO_COM& console, const QList<DataStruct>& lines) : m_console(console), m_lines(lines) {}

  // Appends `count` lines, or fewer when `deadline` (a time on `clock`) passes first.
  void append(qint64 count, const QElapsedTimer* clock = nullptr, qint64 deadline = 0) {
    for (qint64 i = 0; i < count && (clock == nullptr || clock->elapsed() < deadline); ++i) {
      DataStruct chunk = m_lines.at(static_cast<int>(m_fed++ % m_lines.size()));
      chunk.time = QDateTime::currentDateTime();
      QElapsedTimer call;
      call.start();
      m_console.appendDatas(chunk);
      m_worstCallNs = std::max(m_worstCallNs, call.nsecsElapsed());
    }
  }

  // The longest single call since the last question (the one that empties the display stands out).
  double takeWorstCallMs() { return std::exchange(m_worstCallNs, 0) / 1e6; }

  // `rate` lines per second, or kSaturated for as many as kBurstMs of work per tick take.
  Run run(int rate) {
    Run result;
    const qint64 start = m_fed;
    QElapsedTimer clock;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    feed.setInterval(kTickMs);
    QObject::connect(&feed, &QTimer::timeout, [&] {
      // A view that falls behind catches up in the next tick, but never past the end of the run.
      if (rate != kSaturated) {
        append(start + rate * clock.elapsed() / 1000 - m_fed, &clock, kRunMs);
        return;
      }
      const qint64 burstEnd = std::min<qint64>(clock.elapsed() + kBurstMs, kRunMs);
      while (clock.elapsed() < burstEnd) append(1);
    });
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kProbeMs);
    qint64 lastProbe = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      result.worstLatencyMs = std::max(result.worstLatencyMs, now - lastProbe - kProbeMs);
      lastProbe = now;
    });
    QEventLoop loop;
    QTimer::singleShot(kRunMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    clock.start();
    feed.start();
    probe.start();
    loop.exec();
    result.worstLatencyMs = std::max(result.worstLatencyMs, clock.elapsed() - kRunMs);  // the end, too, is due
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.linesPerSecond = (m_fed - start) * 1000.0 / kRunMs;  // no line is fed after the run's end
    return result;
  }

 private:
  DRAVO_COM& m_console;
  const QList<DataStruct>& m_lines;
  qint64 m_fed = 0;
  qint64 m_worstCallNs = 0;
};

void selectFormat(DRAVO_COM& console, const char* format) {
  for (QAction* action : console.findChildren<QAction*>())
    if (action->text() == QLatin1String(format)) action->trigger();
}

void ConsoleRawView(benchmark::State& state) {
  ensureApplication();
  QTemporaryDir settings;
  dv_global::instance()->setConfigPath(settings.filePath(QStringLiteral("Config/Config.ini")));
  const QList<DataStruct> lines = receiverLines();
  if (lines.isEmpty()) {
    state.SkipWithError("receiver log not found");
    return;
  }
  const int rate = static_cast<int>(state.range(0));
  const bool hex = state.range(1) != 0;
  DRAVO_COM console;
  console.resize(kWindowWidth, kWindowHeight);
  console.show();
  selectFormat(console, hex ? "Hex" : "Ascii");
  Feeder feeder(console, lines);
  feeder.append(kPrefillLines);
  QCoreApplication::processEvents();
  feeder.takeWorstCallMs();

  Run run;
  for (auto _ : state) {
    run = feeder.run(rate);
    state.SetIterationTime(run.seconds);
  }
  state.counters["lines_per_s"] = benchmark::Counter(run.linesPerSecond);
  state.counters["worst_latency_ms"] = benchmark::Counter(static_cast<double>(run.worstLatencyMs));
  state.counters["worst_call_ms"] = benchmark::Counter(feeder.takeWorstCallMs());
  state.SetLabel(std::string(hex ? "Hex" : "Ascii") + (rate == kSaturated ? " saturated" : " paced"));
}

BENCHMARK(ConsoleRawView)
    ->ArgNames({"rate", "hex"})
    ->ArgsProduct({{1000, 5000, 10000, 20000, kSaturated}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
