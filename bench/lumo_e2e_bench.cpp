// E2E Profile 4 extraction over a stream of back-to-back frames, as the RTCM front end drives it.
#include "crc.hpp"
#include "lumo_e2e.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr size_t kPayload = 200;
constexpr size_t kFrames = 512;

std::vector<uint8_t> stream() {
  std::vector<uint8_t> out;
  for (size_t n = 0; n < kFrames; ++n) {
    std::vector<uint8_t> f = {0x0F, 0xF0, 0x5A, 0x03, 0, static_cast<uint8_t>(kPayload + 12), 0,
                              static_cast<uint8_t>(n), 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < kPayload; ++i) f.push_back(static_cast<uint8_t>(i * 7 + n));
    uint32_t reg = lumo::crc32p4_update(lumo::kCrc32P4Init, f.data() + 4, 8);
    reg = lumo::crc32p4_update(reg, f.data() + 16, kPayload);
    const uint32_t crc = lumo::crc32p4_final(reg);
    for (int i = 0; i < 4; ++i) f[12 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

void BM_E2EExtract(benchmark::State& state) {
  const auto bytes = stream();
  LUMO_E2E_StateMachine_T s;
  LUMO_Init_E2E_State(&s);
  size_t frames = 0;
  for (auto _ : state) {
    for (uint8_t b : bytes) {
      LUMO_E2E_Extract(&s, b);
      if (s.complete) {
        ++frames;
        LUMO_Reset_E2E_State(&s);
      }
    }
  }
  if (frames != state.iterations() * kFrames) state.SkipWithError("frames lost");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_E2EExtract);

}  // namespace
