// RTCM 3 bytes through the front end to the RTCM-to-NMEA text: the GPS records of the simulated static data set
// encoded as a receiver sends them (1005, then 1019 and MSM7 per epoch), framed, parsed, decoded, solved by
// the single-point engine and written. Each pass starts from a reset front end; items are epochs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "q_rtcm3.h"
#include "rtcm_decoder_fixture.hpp"
#include "sim_static_rtcm.h"

namespace {

void RtcmEpochsToNmeaText(benchmark::State& state) {
  const rtcm3_test::PinnedClock clock(rtcm3_test::utc(2023, 1, 8, 12));
  const rtcm3_streams::Bytes bytes = sim_static_rtcm::gpsStream().bytes();
  auto rtcm = std::make_unique<Q_RTCM3>();
  std::int64_t epochs = 0;
  QObject::connect(rtcm.get(), &Q_RTCM3::frameGet, [&epochs](const char* text) {
    benchmark::DoNotOptimize(text);
    epochs += std::strncmp(text, "\n[OBS", 5) == 0;
  });
  for (auto _ : state) {
    rtcm->reset();
    for (const uint8_t byte : bytes) rtcm->input(static_cast<char>(byte));
  }
  if (epochs != sim_static_rtcm::kEpochs * static_cast<std::int64_t>(state.iterations())) {
    state.SkipWithError("an epoch gave no text");
  }
  state.SetItemsProcessed(epochs);
}
BENCHMARK(RtcmEpochsToNmeaText);

}  // namespace
