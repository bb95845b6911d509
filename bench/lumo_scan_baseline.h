// The floor a stream decoder is measured against: a bare memchr scan of the same bytes for the byte that starts
// each frame ('$' for NMEA, the preamble 0xD3 for RTCM 3). It reads every byte once and does nothing else, so it
// runs at about the speed of memory; a decoder's time is reported as a multiple of it.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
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

// The thread's own processor time in seconds: on a shared machine, time spent waiting for a core is left out.
inline double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The scan is repeated over about this many bytes per timing, so the clock's own cost stays small beside it.
constexpr size_t kScanBytesPerTiming = size_t{256} << 10;

// Times decode() over the buffer as the benchmark's own (manual) time and the scan of the same bytes beside it
// in every iteration, both in the thread's processor time, so both see the same machine; "x_scan" is the
// decoder's time as a multiple of the scan's. Register with ->UseManualTime().
template <typename Decode>
void run_against_scan(benchmark::State& state, const uint8_t* data, size_t size, uint8_t start, Decode&& decode) {
  if (size == 0) state.SkipWithError("capture missing");
  const size_t scans = size ? std::max<size_t>(1, kScanBytesPerTiming / size) : 1;
  double decode_time = 0.0;
  double scan_time = 0.0;
  for (auto _ : state) {
    const double t0 = thread_seconds();
    decode();
    const double t1 = thread_seconds();
    for (size_t i = 0; i < scans; ++i) benchmark::DoNotOptimize(count_starts(data, size, start));
    const double t2 = thread_seconds();
    decode_time += t1 - t0;
    scan_time += (t2 - t1) / static_cast<double>(scans);
    state.SetIterationTime(t1 - t0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  if (scan_time > 0) state.counters["x_scan"] = decode_time / scan_time;
}

}  // namespace scan_baseline
