// A day's recording replayed through the real main window on the offscreen platform: the NMEA capture looped
// into 86,400 one-second epochs with their times moved on, replayed in Specialized Analysis Mode at "Max" into
// the epoch store and read back whole at its end, and a stretch of the same file in Default Mode at "5KB/s";
// and six days (about a gigabyte) in Specialized Analysis Mode, more than one read-back holds. Reports where
// the time goes (parsing, the store's writing and its one read-back), the bytes and epochs that went through,
// were dropped or left out, the peak resident memory, how late the GUI thread ran its events and how often the
// bar still ticks once the file has been read.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "app_bench_application.h"
#include "app_bench_measures.h"
#include "database/qnmeaapisender.h"
#include "epoch_recording.h"
#include "device_info.h"
#include "mainwindow.h"
#include "q_nmea.h"
#include "qparsercenter.h"
#include "replay_bar.h"
#include "sim_receiver.h"
#include "startup.h"

namespace {

constexpr int kDayEpochs = 86400;
constexpr int kGigabyteEpochs = 6 * kDayEpochs;
constexpr int kAfterEndMs = 2000;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kPollMs = 5;
constexpr int kGiveUpMs = 3600000;
constexpr int kDefaultModeMs = 10000;
constexpr int kMaxSpeedIndex = 6;
constexpr int kDefaultSpeedIndex = 2;
const char kReplayCapture[] = LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log";

// The sentence with its time field replaced and its checksum made again.
QByteArray withTime(const QByteArray& sentence, const QByteArray& time) {
  const int star = sentence.lastIndexOf('*');
  if (!sentence.startsWith('$') || star < 0) return sentence;
  QList<QByteArray> fields = sentence.left(star).split(',');
  if (fields.size() < 2) return sentence;
  fields[1] = time;
  const QByteArray body = fields.join(',');
  quint8 sum = 0;
  for (int i = 1; i < body.size(); ++i) sum ^= static_cast<quint8>(body[i]);
  return body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// The capture over and over into `out`, each of its epochs a second after the one before (the time of day
// starting again after midnight), until `epochs` are written; the file's size. Written as it is made: the
// benchmark's own memory stays out of the figures.
qint64 writeEpochs(QIODevice& out, const QByteArray& play, int epochs) {
  const QList<QByteArray> lines = play.split('\n');
  QByteArray lastTime;
  int epoch = -1;
  QByteArray newTime;
  qint64 written = 0;
  while (true) {
    for (const QByteArray& line : lines) {
      if (line.isEmpty()) continue;
      const QByteArray sentence = line.endsWith('\r') ? line + '\n' : line + "\r\n";
      const bool timed = sentence.startsWith("$GNRMC") || sentence.startsWith("$GNGGA") ||
                         sentence.startsWith("$GNGST") || sentence.startsWith("$GNZDA");
      if (sentence.startsWith("$GNRMC") || sentence.startsWith("$GNGGA")) {
        const QByteArray time = sentence.split(',').value(1);
        if (time != lastTime) {
          lastTime = time;
          if (++epoch == epochs) return written;
          const int second = epoch % kDayEpochs;
          newTime = QString::asprintf("%02d%02d%02d.00", second / kSecondsPerHour,
                                      second / kSecondsPerMinute % kSecondsPerMinute, second % kSecondsPerMinute)
                        .toLatin1();
        }
      }
      written += out.write(timed ? withTime(sentence, newTime) : sentence);
    }
  }
}

// The window in a folder of its own with a recording of `epochs` written beside it.
struct ReplayBench {
  explicit ReplayBench(int epochs = kDayEpochs) {
    ensureApplication();
    registerMetaTypes();
    previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QDir().mkpath("Config");
    QDir().mkpath("database");
    dv_global::instance()->setConfigPath(folder.filePath("Config/Config.ini"));
    dv_global::instance()->setDatabasePath(folder.filePath("database/ DRAVO2-bench"));
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue("Geometry/non-goal", true);
    QFile out(folder.filePath("day.log"));
    if (out.open(QIODevice::WriteOnly)) size = writeEpochs(out, SimReceiver::played(QString::fromLatin1(kReplayCapture)), epochs);
    out.close();
    window = std::make_unique<MainWindow>();
    window->show();
  }
  ~ReplayBench() {
    window.reset();
    QDir::setCurrent(previousFolder);
  }

  // Starts the replay from the connection dialog's File page.
  void start(bool defaultMode, int speed) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<device_info*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      answer.stop();
      dialog->findChild<QLineEdit*>("lineEdit_FilePath")->setText(folder.filePath("day.log"));
      dialog->findChild<QRadioButton*>(defaultMode ? "radioButton_DefaultMode" : "radioButton_SpecializedMode")
          ->setChecked(true);
      dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    answer.start(kPollMs);
    window->replay()->speedBox()->setCurrentIndex(speed);
    window->replay()->playButton()->click();
  }

  QTemporaryDir folder;
  QString previousFolder;
  qint64 size = 0;
  std::unique_ptr<MainWindow> window;
};

// A recording of `epochs` replayed in Specialized Analysis Mode at "Max" and read back at its end.
void replayInAnalysisMode(benchmark::State& state, int epochs) {
  ReplayBench bench(epochs);
  auto* nmea = bench.window->findChild<Q_NMEA*>();
  auto* store = bench.window->findChild<QNMEAAPISender*>();
  auto* parser = bench.window->findChild<QParserCenter*>();
  std::atomic<qint64> parsed{0};
  QObject::connect(
      nmea, &Q_NMEA::nmeaFrameGet, nmea, [&parsed](nmea_s&) { parsed.fetch_add(1, std::memory_order_relaxed); },
      Qt::DirectConnection);
  qint64 handedOver = 0;
  qint64 emptyChunks = 0;
  bool ended = false;
  QObject::connect(bench.window->replay(), &ReplayBar::sendData2Parser, [&](const QByteArray& chunk) {
    handedOver += chunk.size();
    emptyChunks += chunk.isEmpty();
    ended = ended || chunk.isEmpty();
  });
  qint64 readBack = 0, leftOut = 0;
  double readBackMiB = 0;
  int lists = 0;
  QObject::connect(store, &QNMEAAPISender::recordingRead, [&](const EpochRecording& recording) {
    readBack += recording.size();
    leftOut += recording.epochsLeftOut();
    readBackMiB = static_cast<double>(recording.bytes()) / kBytesPerMiB;
    ++lists;
  });

  double endOfFile = 0, parseDone = 0, listDone = 0;
  qint64 p99 = 0;
  double emptyTicksPerSecond = 0;
  for (auto _ : state) {
    LatencyProbe probe;
    QElapsedTimer clock;
    clock.start();
    bench.start(false, kMaxSpeedIndex);
    qint64 lastParsed = -1;
    while (lists == 0 && clock.elapsed() < kGiveUpMs) {
      runEventLoopFor(kPollMs);
      if (ended && endOfFile == 0) endOfFile = clock.nsecsElapsed() / 1e9;
      if (ended && parseDone == 0 && parsed.load() == lastParsed && !parser->pendingBytes()) {
        parseDone = clock.nsecsElapsed() / 1e9;
      }
      lastParsed = parsed.load();
    }
    listDone = clock.nsecsElapsed() / 1e9;
    probe.stop();
    p99 = probe.percentile(0.99);
    state.SetIterationTime(listDone);
    // After the end the bar keeps ticking: how often, while the user looks at the result.
    const qint64 emptyBefore = emptyChunks;
    runEventLoopFor(kAfterEndMs);
    emptyTicksPerSecond = static_cast<double>(emptyChunks - emptyBefore) * 1000 / kAfterEndMs;
    bench.window->replay()->stopButton()->click();
  }
  state.counters["file_mib"] = static_cast<double>(bench.size) / kBytesPerMiB;
  state.counters["bytes_handed_over"] = static_cast<double>(handedOver);
  state.counters["bytes_in_file"] = static_cast<double>(bench.size);
  state.counters["parser_drops"] = static_cast<double>(parser->droppedChunks());
  state.counters["epochs_parsed"] = static_cast<double>(parsed.load());
  state.counters["epochs_read_back"] = static_cast<double>(readBack);
  state.counters["epochs_left_out"] = static_cast<double>(leftOut);
  state.counters["read_back_mib"] = readBackMiB;
  state.counters["read_back_lists"] = lists;
  state.counters["end_of_file_s"] = endOfFile;
  state.counters["parsed_s"] = parseDone;
  state.counters["written_and_read_back_s"] = listDone - parseDone;
  state.counters["empty_ticks_per_s_after_end"] = emptyTicksPerSecond;
  state.counters["peak_rss_mib"] = peakResidentMiB();
  state.counters["gui_p99_ms"] = static_cast<double>(p99);
}

void ReplayOfADayInAnalysisMode(benchmark::State& state) { replayInAnalysisMode(state, kDayEpochs); }
BENCHMARK(ReplayOfADayInAnalysisMode)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Six days of epochs, a file of about a gigabyte: more than one read-back holds by default.
void ReplayOfAGigabyteInAnalysisMode(benchmark::State& state) { replayInAnalysisMode(state, kGigabyteEpochs); }
BENCHMARK(ReplayOfAGigabyteInAnalysisMode)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void ReplayInDefaultMode(benchmark::State& state) {
  ReplayBench bench;
  qint64 handedOver = 0;
  QObject::connect(bench.window->replay(), &ReplayBar::sendData2Parser,
                   [&](const QByteArray& chunk) { handedOver += chunk.size(); });
  qint64 p99 = 0;
  double seconds = 0;
  for (auto _ : state) {
    LatencyProbe probe;
    QElapsedTimer clock;
    clock.start();
    bench.start(true, kDefaultSpeedIndex);
    runEventLoopFor(kDefaultModeMs);
    seconds = clock.nsecsElapsed() / 1e9;
    probe.stop();
    p99 = probe.percentile(0.99);
    state.SetIterationTime(seconds);
    bench.window->replay()->stopButton()->click();
  }
  state.counters["bytes_per_s"] = static_cast<double>(handedOver) / seconds;
  state.counters["peak_rss_mib"] = peakResidentMiB();
  state.counters["gui_p99_ms"] = static_cast<double>(p99);
}
BENCHMARK(ReplayInDefaultMode)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
