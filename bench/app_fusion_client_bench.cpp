// The FusionEngine client's RTCM 3 framer over real captures, one after the other and over again, fed in the
// pieces a serial port delivers: one CRC-24Q table lookup and one copy per byte.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>

#include "rtcm_framer.h"

namespace {

constexpr int kStreamBytes = 4 << 20;
constexpr int kPieceBytes = 4096;
constexpr size_t kFramerCapacity = 2048;
const char* const kFusionCaptures[] = {LUMO_TEST_DATA_DIR "/gpsd/rtcm3.log",
                                 LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log",
                                 LUMO_TEST_DATA_DIR "/pyrtcm/pygpsdata-MIXED-RTCM3.log",
                                 LUMO_TEST_DATA_DIR "/pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log"};

QByteArray captureStream() {
  QByteArray captures;
  for (const char* path : kFusionCaptures) {
    QFile file(QString::fromLatin1(path));
    if (file.open(QIODevice::ReadOnly)) captures += file.readAll();
  }
  QByteArray stream;
  while (!captures.isEmpty() && stream.size() < kStreamBytes) stream += captures;
  return stream;
}

void BM_RtcmFramerOverCaptures(benchmark::State& state) {
  const QByteArray stream = captureStream();
  if (stream.isEmpty()) {
    state.SkipWithError("the captures could not be read");
    return;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
  point_one::rtcm::RTCMFramer framer(nullptr, kFramerCapacity);
  size_t accepted = 0;
  for (auto _ : state) {
    for (int at = 0; at < stream.size(); at += kPieceBytes) {
      accepted += framer.OnData(bytes + at, static_cast<size_t>(std::min(kPieceBytes, stream.size() - at)));
    }
  }
  benchmark::DoNotOptimize(accepted);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
  state.counters["frames"] = framer.GetNumDecodedMessages();
  state.SetLabel("target >= 200 MB/s");
}
BENCHMARK(BM_RtcmFramerOverCaptures)->Unit(benchmark::kMillisecond);

}  // namespace
