// A day of 1 Hz NMEA into a KML track: the ZED-F9P capture looped to 86,400 epochs with the times shifted to
// each second of the day, from the log on disk to the KML file beside it, as "Generate" runs it. Beside it the
// parsing of the same log alone, for the share of the time the parser takes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kml_track_converter.h"
#include "kml_writer.h"

namespace {

constexpr int kEpochsPerDay = 86400;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;
constexpr double kKiBPerMiB = 1024.0;

// The capture's sentences, grouped into epochs that each start with an RMC, with the epoch's time text.
struct Epoch {
  QByteArray time;
  QList<QByteArray> bodies;  // between '$' and '*'
};

QList<Epoch> captureEpochs() {
  QFile capture(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log"));
  capture.open(QIODevice::ReadOnly);
  QList<Epoch> epochs;
  for (const QByteArray& line : capture.readAll().split('\n')) {
    if (!line.startsWith('$') || !line.contains('*')) continue;
    const QByteArray body = line.mid(1, line.indexOf('*') - 1);
    if (body.mid(2, 3) == "RMC") epochs.append({body.split(',').value(1), {}});
    if (!epochs.isEmpty()) epochs.last().bodies << body;
  }
  return epochs;
}

QByteArray sentence(const QByteArray& body) {
  char sum = 0;
  for (const char c : body) sum ^= c;
  return '$' + body + '*' + QByteArray::number(static_cast<uchar>(sum), 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// Writes the day's log, second by second, without holding it in memory.
void writeDay(const QString& path) {
  const QList<Epoch> epochs = captureEpochs();
  QFile day(path);
  day.open(QIODevice::WriteOnly);
  for (int second = 0; second < kEpochsPerDay; ++second) {
    const Epoch& epoch = epochs[second % epochs.size()];
    const QByteArray time = QByteArray::number(second / kSecondsPerHour).rightJustified(2, '0') +
                            QByteArray::number(second % kSecondsPerHour / kSecondsPerMinute).rightJustified(2, '0') +
                            QByteArray::number(second % kSecondsPerMinute).rightJustified(2, '0') + ".00";
    for (QByteArray body : epoch.bodies) day.write(sentence(body.replace(epoch.time, time)));
  }
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / kKiBPerMiB;
}

class NmeaDay : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    if (!log.isEmpty()) return;
    log = folder.filePath(QStringLiteral("day.log"));
    writeDay(log);
  }

 protected:
  QTemporaryDir folder;
  QString log;
};

BENCHMARK_DEFINE_F(NmeaDay, GenerateKml)(benchmark::State& state) {
  KmlTrackConverter converter;
  for (auto _ : state) {
    converter.convert(log, QStringLiteral("#ff0000ff"), [](int) { QCoreApplication::processEvents(); });
  }
  state.counters["epochs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kEpochsPerDay, benchmark::Counter::kIsRate);
  state.counters["log_MiB"] = QFileInfo(log).size() / kBytesPerMiB;
  state.counters["kml_MiB"] = QFileInfo(kmlPathFor(log)).size() / kBytesPerMiB;
  state.counters["peak_MiB"] = peakMiB();
}

BENCHMARK_DEFINE_F(NmeaDay, ParseOnly)(benchmark::State& state) {
  Q_NMEA parser;
  std::int64_t epochs = 0;
  QObject::connect(&parser, &Q_NMEA::nmeaFrameGet, [&epochs](nmea_s&) { ++epochs; });
  for (auto _ : state) {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    for (QByteArray piece; !(piece = file.read(1 << 20)).isEmpty();) {
      for (const char byte : piece) parser.input(byte);
    }
  }
  state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}

BENCHMARK_REGISTER_F(NmeaDay, GenerateKml)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_REGISTER_F(NmeaDay, ParseOnly)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
