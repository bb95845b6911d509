// The RTCM monitor on a correction stream: decoding each chunk as the client hands it over, and the Basic Data
// view's refresh with everything a real station sends.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QFile>
#include <memory>

#include "app_bench_application.h"
#include "monitor_dialog.h"

namespace {

// One frame of each of 35 message types of a reference station.
const char kStationStream[] = LUMO_TEST_DATA_DIR "/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log";
constexpr int kStreamBytesPerSecond = 92160;
constexpr int kChunk = 1460;  // one TCP segment

QByteArray oneSecondOfStream() {
  QFile file(QString::fromLatin1(kStationStream));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray frames = file.readAll();
  QByteArray second;
  while (second.size() < kStreamBytesPerSecond) second += frames;
  return second.left(kStreamBytesPerSecond);
}

void BM_MonitorDecodesAChunk(benchmark::State& state) {
  ensureApplication();
  const QByteArray second = oneSecondOfStream();
  auto monitor = std::make_unique<Monitor_Dialog>();
  int offset = 0;
  for (auto _ : state) {
    monitor->parseData(second.mid(offset, kChunk));
    offset = (offset + kChunk) % (second.size() - kChunk);
  }
  state.SetBytesProcessed(state.iterations() * kChunk);
}
BENCHMARK(BM_MonitorDecodesAChunk)->Unit(benchmark::kMicrosecond);

void BM_MonitorBasicDataRefresh(benchmark::State& state) {
  ensureApplication();
  auto monitor = std::make_unique<Monitor_Dialog>();
  monitor->parseData(oneSecondOfStream());
  monitor->setGGA(QStringLiteral("$GPGGA,120000.00,3327.0000,S,07041.0000,W,1,12,0.8,570.000,M,0.0,M,,*00\r\n"));
  monitor->show();
  for (auto _ : state) monitor->refresh_UI();
}
BENCHMARK(BM_MonitorBasicDataRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
