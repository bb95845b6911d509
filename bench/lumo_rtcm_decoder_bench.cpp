// The positioning base's byte-wise RTCM 3 decoder over recorded streams, looped: framing, decoding and the
// observation store of every byte as LUMO_input_rtcm3 takes them.
#include "lumo_rtk.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> read_capture(const std::string& name) {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(benchmark::State& state, const char* name) {
  const std::vector<uint8_t> bytes = read_capture(name);
  auto* rtcm = static_cast<LUMO_RTCM_S*>(std::calloc(1, sizeof(LUMO_RTCM_S)));
  LUMO_init_rtcm(rtcm);
  int64_t epochs = 0;
  for (auto _ : state) {
    for (uint8_t b : bytes) epochs += LUMO_input_rtcm3(rtcm, b) == 1;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
  LUMO_free_rtcm(rtcm);
  std::free(rtcm);
}

void BM_InputRtcm3NtripStream(benchmark::State& state) { run(state, "pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log"); }
BENCHMARK(BM_InputRtcm3NtripStream);

void BM_InputRtcm3BaseStationStream(benchmark::State& state) { run(state, "gpsd/ublox-zed-f9t-rtcm3.log"); }
BENCHMARK(BM_InputRtcm3BaseStationStream);

}  // namespace
