// The floor a stream decoder is measured against: a bare memchr scan of the same bytes for the byte that starts
// each frame ('$' for NMEA, the preamble 0xD3 for RTCM 3). It reads every byte once and does nothing else, so it
// runs at about the speed of memory; a decoder's time is reported as a multiple of it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scan_baseline {

constexpr uint8_t kNmeaStart = '$';
constexpr uint8_t kRtcm3Preamble = 0xD3;

// How often `start` occurs in the buffer, found with memchr alone.
inline size_t count_starts(const uint8_t* data, size_t size, uint8_t start) {
  size_t found = 0;
  const uint8_t* const end = data + size;
  for (const uint8_t* p = data; p < end; ++found) {
    const void* hit = std::memchr(p, start, static_cast<size_t>(end - p));
    if (!hit) break;
    p = static_cast<const uint8_t*>(hit) + 1;
  }
  return found;
}

// The scan on its own: its bytes/s is the memory limit the decoders are held to.
inline void run_scan(benchmark::State& state, const uint8_t* data, size_t size, uint8_t start) {
  if (size == 0) state.SkipWithError("capture missing");
  for (auto _ : state) benchmark::DoNotOptimize(count_starts(data, size, start));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Times decode() over the buffer as the benchmark's own (manual) time and the scan of the same bytes beside it
// in every iteration, so both see the same machine load; "x_scan" is the decoder's time as a multiple of the
// scan's. Register with ->UseManualTime().
template <typename Decode>
void run_against_scan(benchmark::State& state, const uint8_t* data, size_t size, uint8_t start, Decode&& decode) {
  using Clock = std::chrono::steady_clock;
  if (size == 0) state.SkipWithError("capture missing");
  std::chrono::duration<double> decode_time{0};
  std::chrono::duration<double> scan_time{0};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    decode();
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(count_starts(data, size, start));
    const auto t2 = Clock::now();
    decode_time += t1 - t0;
    scan_time += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  if (scan_time.count() > 0) state.counters["x_scan"] = decode_time.count() / scan_time.count();
}

}  // namespace scan_baseline
