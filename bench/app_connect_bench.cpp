// The main road under full load: the real main window on the offscreen platform, connected to the simulated
// receiver, which plays the NMEA capture over and over as fast as its pseudo-terminal takes it. Either the
// console alone is open, on its "Protocol Package" page, or every view of Layout 1 (the first predefined layout
// of a 1920 x 1080 screen at 100 %), with the console on the same page. Reports the bytes and epochs per second
// that went through, whether the raw log holds every byte the receiver sent and the epoch store every epoch
// parsed from them (the store may lag far behind under load: it is waited for until it reports every epoch
// written and read back, and what it dropped is reported), the packet rows per second that reached the table
// and those that gave way, how late the GUI thread ran its events (a 10 ms probe timer), and the process's
// resident memory after the first 10 s of the stream, at every whole minute and at its end beside the size the
// database file has grown to, with what the program's allocations hold then: memory must stay flat while the
// file grows. The deviation view keeps every fix it is given; their number is reported too. A last variant
// plays the capture at a real line's rate (921,600 baud) with every view open: run beside a parallel build, it
// shows whether the parser and store threads, which run below the GUI thread's priority, still keep up.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spdlog/spdlog.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "app_bench_port.h"
#include "database/qnmeaapisender.h"
#include "device_info.h"
#include "deviation_form.h"
#include "dravo_com.h"
#include "layout_one.h"
#include "mainwindow.h"
#include "q_nmea.h"
#include "qparsercenter.h"
#include "sim_receiver.h"
#include "startup.h"

namespace {

// Resident memory is taken this far into the stream as its starting point, and then every minute.
constexpr int kWarmUpMs = 10000;
constexpr int kMinuteMs = 60000;
// After the receiver is stopped: what it sent is taken in once nothing new arrived for this long.
constexpr int kSettleMs = 1000;
// How long the store may take to catch up with the parser once the receiver is stopped, and how often the wait
// looks whether it has.
constexpr int kStoreCatchUpMs = 10 * 60000;
constexpr int kPollMs = 100;
constexpr qint64 kCompareBlock = 1 << 20;
const char kCapture[] = LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log";

// Runs the event loop until `done`, or for at most `limitMs`; whether it is done.
template <typename Done>
bool runEventLoopUntil(const Done& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.hasExpired(limitMs)) return false;
    runEventLoopFor(kPollMs);
  }
  return true;
}

// Epochs the NMEA front end closes in `bytes`.
qint64 closedEpochs(const QByteArray& bytes) {
  Q_NMEA nmea;
  qint64 epochs = 0;
  QObject::connect(&nmea, &Q_NMEA::nmeaFrameGet, [&epochs](nmea_s&) { ++epochs; });
  for (const char byte : bytes) nmea.input(byte);
  return epochs;
}

// Epochs in `copies` whole plays of the recording followed by its first `rest` bytes: every play after the
// first closes as many as the second one did.
qint64 expectedEpochs(const QByteArray& play, qint64 copies, int rest) {
  if (copies == 0) return closedEpochs(play.left(rest));
  const qint64 one = closedEpochs(play);
  const qint64 perLaterPlay = closedEpochs(play + play) - one;
  return one + (copies - 1) * perLaterPlay + closedEpochs(play + play.left(rest)) - one;
}

// Whether the files, one after the other, hold the recording played over and over, from its start, without a
// byte missing.
bool holdsRepeatedPlays(const QStringList& paths, const QByteArray& play) {
  qint64 offset = 0;
  for (const QString& path : paths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
      const QByteArray block = file.read(kCompareBlock);
      for (int i = 0; i < block.size(); ++i, ++offset) {
        if (block[i] != play[static_cast<int>(offset % play.size())]) return false;
      }
    }
  }
  return true;
}

// The database file with its write-ahead log.
double databaseMiB(const QString& path) {
  return static_cast<double>(QFileInfo(path).size() + QFileInfo(path + QStringLiteral(".wal")).size()) / kBytesPerMiB;
}

// The raw log's files, oldest first. The raw log is the largest of the connection's logs; past its size limit it
// goes on in a new file, and the earlier ones are renamed "<name>.1.log", "<name>.2.log" ... (the highest number
// the oldest), so the largest may be one of those.
QStringList rawLogFiles(const QString& folder) {
  const QDir dir(folder);
  const QStringList files = dir.entryList(QDir::Files, QDir::Size);
  if (files.isEmpty()) return {};
  static const QRegularExpression numbered(QStringLiteral(R"(^(.*)\.(\d+)\.log$)"));
  const QRegularExpressionMatch largest = numbered.match(files.first());
  const QString stem = largest.hasMatch() ? largest.captured(1) : files.first().chopped(4);
  QMap<int, QString> renamed;
  for (const QString& file : files) {
    const QRegularExpressionMatch match = numbered.match(file);
    if (match.hasMatch() && match.captured(1) == stem) renamed.insert(match.captured(2).toInt(), dir.filePath(file));
  }
  QStringList oldestFirst = renamed.values();
  std::reverse(oldestFirst.begin(), oldestFirst.end());
  const QString current = stem + QStringLiteral(".log");
  if (dir.exists(current)) oldestFirst << dir.filePath(current);
  return oldestFirst;
}

qint64 totalSize(const QStringList& paths) {
  qint64 total = 0;
  for (const QString& path : paths) total += QFileInfo(path).size();
  return total;
}

// Flushes the loggers until the file no longer grows.
void waitForLog(const QString& path) {
  for (qint64 size = -1; size != QFileInfo(path).size();) {
    size = QFileInfo(path).size();
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    runEventLoopFor(kSettleMs);
  }
}

// Which views are open during the flood.
enum class Views { PacketTable, LayoutOne };
// How the receiver plays: as fast as the port takes it, or at the bytes per second of a 921,600-baud line.
enum class Pace { Fast, Line };
constexpr int kLineBytesPerSecond = 92160;

QStringList receiverOptions(Pace pace) {
  if (pace == Pace::Fast) return {"--fast", "--loop"};
  return {"--steady", "--rate", QString::number(kLineBytesPerSecond), "--loop"};
}

void connectedFlood(benchmark::State& state, Views views, Pace pace = Pace::Fast) {
  ensureApplication();
  registerMetaTypes();
  const QByteArray play = SimReceiver::played(QString::fromLatin1(kCapture));
  if (play.isEmpty()) {
    state.SkipWithError("the capture could not be read");
    return;
  }
  QTemporaryDir folder;
  const QString previousFolder = enterBenchFolder(folder);

  SimReceiver receiver(QString::fromLatin1(kCapture), receiverOptions(pace));
  if (receiver.portName.isEmpty()) {
    state.SkipWithError("the simulated receiver did not start");
    return;
  }
  offerOnePort(receiver.portName);

  auto window = std::make_unique<MainWindow>();
  window->show();
  if (views == Views::LayoutOne) {
    openLayoutOne(*window);
  } else {
    window->findChild<QAction*>("actionDavovo")->trigger();  // the console
  }
  auto* console = window->findChild<DRAVO_COM*>();
  console->findChild<QTabWidget*>()->setCurrentIndex(1);   // its packet table
  auto* nmea = window->findChild<Q_NMEA*>();
  auto* parser = window->findChild<QParserCenter*>();
  auto* store = window->findChild<QNMEAAPISender*>();
  std::atomic<qint64> produced{0};
  qint64 stored = 0;
  QObject::connect(store, &QNMEAAPISender::qNMEAChanged, [&stored](const QList<nmea_s>& read) { stored += read.size(); });
  QObject::connect(
      nmea, &Q_NMEA::nmeaFrameGet, nmea, [&produced](nmea_s&) { produced.fetch_add(1, std::memory_order_relaxed); },
      Qt::DirectConnection);

  const int seconds = static_cast<int>(state.range(0));
  double streamSeconds = 0, catchUpSeconds = 0;
  qint64 parsedInStream = 0;
  qint64 worstMs = 0, p99Ms = 0;
  quint64 rowsInStream = 0, rowsDroppedInStream = 0, rowsDroppedByTable = 0;
  double rssStartMiB = 0, rssEndMiB = 0, databaseEndMiB = 0, heapStartMiB = 0, heapEndMiB = 0;
  std::vector<double> rssEachMinuteMiB, heapEachMinuteMiB;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    window->findChild<QAction*>("actionConnect")->setChecked(true);
    // The stream from here on; the connection's own set-up is not part of it.
    LatencyProbe probe;
    runEventLoopFor(kWarmUpMs);
    rssStartMiB = residentMiB();
    heapStartMiB = heapInUseMiB();
    for (int minute = 1; minute * kMinuteMs <= seconds * 1000; ++minute) {
      runEventLoopFor(std::max(0, minute * kMinuteMs - static_cast<int>(clock.elapsed())));
      rssEachMinuteMiB.push_back(residentMiB());
      heapEachMinuteMiB.push_back(heapInUseMiB());
    }
    runEventLoopFor(std::max(0, seconds * 1000 - static_cast<int>(clock.elapsed())));
    rssEndMiB = residentMiB();
    heapEndMiB = heapInUseMiB();
    databaseEndMiB = databaseMiB(dv_global::instance()->databasePath());
    ::kill(static_cast<pid_t>(receiver.process.processId()), SIGSTOP);
    probe.stop();
    streamSeconds = clock.nsecsElapsed() / 1e9;
    parsedInStream = produced.load();
    rowsInStream = window->deliveredRows();
    rowsDroppedByTable = console->droppedRows();
    rowsDroppedInStream = window->droppedRows() + rowsDroppedByTable;
    worstMs = probe.worst();
    p99Ms = probe.percentile(0.99);
    state.SetIterationTime(streamSeconds);
    // What the receiver has written is taken in, parsed and logged before the port closes: the parser is done
    // once it has made nothing new for a while and the store, which it waits for when far behind, is caught up.
    QElapsedTimer catchUp;
    catchUp.start();
    for (qint64 seen = -1;
         (seen != produced.load() || !store->caughtUp()) && !catchUp.hasExpired(kStoreCatchUpMs);) {
      seen = produced.load();
      runEventLoopFor(kSettleMs);
    }
    catchUpSeconds = catchUp.nsecsElapsed() / 1e9;
    window->findChild<QAction*>("actionConnect")->setChecked(false);
  }
  ::kill(static_cast<pid_t>(receiver.process.processId()), SIGCONT);
  receiver.stop();

  const QStringList before = rawLogFiles(QStringLiteral("logFile"));
  if (!before.isEmpty()) waitForLog(before.last());
  const QStringList rawLog = rawLogFiles(QStringLiteral("logFile"));
  const qint64 rawBytes = totalSize(rawLog);
  const bool rawComplete = !rawLog.isEmpty() && holdsRepeatedPlays(rawLog, play);
  const qint64 expected = expectedEpochs(play, rawBytes / play.size(), static_cast<int>(rawBytes % play.size()));

  // The store reads back what each of its ticks wrote; once it reports every epoch read back, the last list is
  // already posted to this thread.
  const bool storeCaughtUp = runEventLoopUntil([store] { return store->caughtUp(); }, kStoreCatchUpMs);
  runEventLoopFor(kPollMs);

  state.counters["bytes_per_s"] = static_cast<double>(rawBytes) / streamSeconds;
  state.counters["epochs_per_s"] = static_cast<double>(parsedInStream) / streamSeconds;
  state.counters["gui_worst_ms"] = static_cast<double>(worstMs);
  state.counters["gui_p99_ms"] = static_cast<double>(p99Ms);
  state.counters["raw_log_complete"] = rawComplete ? 1 : 0;
  state.counters["epochs_expected"] = static_cast<double>(expected);
  state.counters["epochs_parsed"] = static_cast<double>(produced.load());
  state.counters["epochs_stored"] = static_cast<double>(stored);
  state.counters["epochs_dropped_by_store"] = static_cast<double>(store->droppedEpochs());
  state.counters["store_caught_up"] = storeCaughtUp ? 1 : 0;
  state.counters["catch_up_s"] = catchUpSeconds;
  state.counters["parser_drops"] = static_cast<double>(parser->droppedChunks());
  state.counters["rows_to_table_per_s"] =
      static_cast<double>(rowsInStream - std::min(rowsInStream, rowsDroppedByTable)) / streamSeconds;
  state.counters["rows_dropped"] = static_cast<double>(rowsDroppedInStream);
  state.counters["rss_start_mib"] = rssStartMiB;
  state.counters["rss_end_mib"] = rssEndMiB;
  state.counters["heap_start_mib"] = heapStartMiB;
  state.counters["heap_end_mib"] = heapEndMiB;
  for (std::size_t minute = 0; minute < rssEachMinuteMiB.size(); ++minute) {
    const std::string at = "_min" + std::to_string(minute + 1) + "_mib";
    state.counters["rss" + at] = rssEachMinuteMiB[minute];
    state.counters["heap" + at] = heapEachMinuteMiB[minute];
  }
  if (auto* deviation = window->findChild<Deviation_Form*>()) state.counters["deviation_fixes"] = deviation->fixCount();
  state.counters["database_end_mib"] = databaseEndMiB;
  window.reset();
  device_info::setPortLister({});
  QDir::setCurrent(previousFolder);
}

void ConnectedNmeaStream(benchmark::State& state) { connectedFlood(state, Views::PacketTable); }
void ConnectedNmeaStreamLayoutOne(benchmark::State& state) { connectedFlood(state, Views::LayoutOne); }
void ConnectedNmeaLineLayoutOne(benchmark::State& state) { connectedFlood(state, Views::LayoutOne, Pace::Line); }

// A minute, the three minutes in which an unbounded database cache would show, and six in which memory that
// keeps growing would.
BENCHMARK(ConnectedNmeaStream)
    ->ArgName("seconds")
    ->Arg(60)
    ->Arg(180)
    ->Arg(360)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(ConnectedNmeaStreamLayoutOne)
    ->ArgName("seconds")
    ->Arg(60)
    ->Arg(180)
    ->Arg(360)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(ConnectedNmeaLineLayoutOne)
    ->ArgName("seconds")
    ->Arg(60)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
