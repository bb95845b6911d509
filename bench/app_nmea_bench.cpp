// NMEA bytes through the front end to finished epochs, over the ZED-F9P capture: extraction, parsing and the
// epoch builder, with the finished epochs taken by a receiver as the converter does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "q_nmea.h"

namespace {

std::string capture() {
  std::ifstream in(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void NmeaBytesToEpochs(benchmark::State& state) {
  const std::string bytes = capture();
  auto nmea = std::make_unique<Q_NMEA>();
  std::int64_t epochs = 0;
  QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameGet, [&epochs](nmea_s& epoch) {
    benchmark::DoNotOptimize(epoch.total_epochs);
    ++epochs;
  });
  // A receiver of every epoch in progress too, as the main window has.
  if (state.range(0) != 0) {
    QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameChanged,
                     [](nmea_s epoch) { benchmark::DoNotOptimize(epoch.total_epochs); });
  }
  for (auto _ : state) {
    for (const char byte : bytes) nmea->input(byte);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}

BENCHMARK(NmeaBytesToEpochs)->ArgName("frame_changed_receiver")->Arg(0)->Arg(1);

}  // namespace
