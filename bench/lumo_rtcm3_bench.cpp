// RTCM 3 extraction and parsing over recorded streams, as a stream reader does it: every byte through the
// extractor, every complete frame classified and parsed by its message number (MSM lists freed after each
// frame), beside a bare memchr scan of the same bytes; and the per-satellite regrouping of MSM7 records on its own.
#include "lumo_rtcm3.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"
#include "lumo_scan_baseline.h"
#include "rtcm3_stream.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kMixedCapture = "pyrtcm/pygpsdata-MIXED-RTCM3.log";
constexpr const char* kNetworkCapture = "pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log";
constexpr const char* kBaseStationCapture = "gpsd/ublox-zed-f9t-rtcm3.log";

constexpr uint32_t kMsm4Kind = 4;  // last digit of an MSM message number
constexpr uint32_t kMsm7Kind = 7;
constexpr uint32_t kMsmNumbering = 10;

Bytes read_file(const std::string& name) {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Rtcm3Records {
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_RTCM3_MSG_1005_T m1005;
  LUMO_RTCM3_MSG_1006_T m1006;
  LUMO_RTCM3_MSG_1013_T m1013;
  LUMO_RTCM3_MSG_1019_T m1019;
  LUMO_RTCM3_MSG_1020_T m1020;
  LUMO_RTCM3_MSG_1029_T m1029;
  LUMO_RTCM3_MSG_1042_T m1042;
  LUMO_RTCM3_MSG_1045_T m1045;
  LUMO_RTCM3_MSG_1046_T m1046;
  LUMO_RTCM3_MSG_MSM4_T msm4;
  LUMO_RTCM3_MSG_MSM7_T msm7;
};

void parse_frame(Rtcm3Records& r, const LUMO_RTCM3_StateMachine_T& s) {
  LUMO_Get_RTCM3_Base(&r.base, s.frame, s.frame_length);
  const LUMO_RTCM3_MSG_Base_T* b = &r.base;
  const uint8_t* f = s.frame;
  const uint16_t n = s.frame_length;
  switch (b->msg_num) {
    case 1005: LUMO_Parser_RTCM3_1005(&r.m1005, b, f, n); return;
    case 1006: LUMO_Parser_RTCM3_1006(&r.m1006, b, f, n); return;
    case 1013: LUMO_Parser_RTCM3_1013(&r.m1013, b, f, n); return;
    case 1019: LUMO_Parser_RTCM3_1019(&r.m1019, b, f, n); return;
    case 1020: LUMO_Parser_RTCM3_1020(&r.m1020, b, f, n); return;
    case 1029: LUMO_Parser_RTCM3_1029(&r.m1029, b, f, n); return;
    case 1042: LUMO_Parser_RTCM3_1042(&r.m1042, b, f, n); return;
    case 1045: LUMO_Parser_RTCM3_1045(&r.m1045, b, f, n); return;
    case 1046: LUMO_Parser_RTCM3_1046(&r.m1046, b, f, n); return;
    default: break;
  }
  if (LUMO_GetRTCMMSMSYS(b->msg_num) == LUMO_RTCM3_SYS_NONE) return;
  if (b->msg_num % kMsmNumbering == kMsm4Kind) {
    LUMO_Parser_RTCM3_MSM4(&r.msm4, b, f, n);
    LUMO_RTCM3_MSM4_Clear(&r.msm4);
  } else if (b->msg_num % kMsmNumbering == kMsm7Kind) {
    LUMO_Parser_RTCM3_MSM7(&r.msm7, b, f, n);
    LUMO_RTCM3_MSM7_Clear(&r.msm7);
  }
}

// Extract + parse over the stream, looped; reports frames/s, bytes/s and the time as a multiple of the scan.
void run_stream(benchmark::State& state, const Bytes& bytes) {
  static Rtcm3Records records;
  lumo::rtcm3::StreamReader reader;
  size_t frames = 0;
  scan_baseline::run_against_scan(state, bytes.data(), bytes.size(), scan_baseline::kRtcm3Preamble, [&] {
    reader.feed(
        bytes.data(), bytes.size(),
        [&](const LUMO_RTCM3_StateMachine_T& s) {
          parse_frame(records, s);
          ++frames;
        });
  });
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// Only the MSM7 frames of the recordings, back to back.
Bytes msm7_frames() {
  Bytes out;
  for (const char* name : {kNetworkCapture, kMixedCapture, kBaseStationCapture}) {
    const Bytes bytes = read_file(name);
    lumo::rtcm3::StreamReader reader;
    reader.feed(
        bytes.data(), bytes.size(),
        [&](const LUMO_RTCM3_StateMachine_T& s) {
          const uint32_t msg = LUMO_Get_Bit_U(s.frame, 24, 12);
          if (LUMO_GetRTCMMSMSYS(msg) != LUMO_RTCM3_SYS_NONE && msg % kMsmNumbering == kMsm7Kind) {
            out.insert(out.end(), s.frame, s.frame + s.frame_length);
          }
        });
  }
  return out;
}

void BM_Rtcm3MixedStream(benchmark::State& state) { run_stream(state, read_file(kMixedCapture)); }
BENCHMARK(BM_Rtcm3MixedStream)->UseManualTime();

void BM_Rtcm3NtripStream(benchmark::State& state) { run_stream(state, read_file(kNetworkCapture)); }
BENCHMARK(BM_Rtcm3NtripStream)->UseManualTime();

void BM_Rtcm3BaseStationStream(benchmark::State& state) { run_stream(state, read_file(kBaseStationCapture)); }
BENCHMARK(BM_Rtcm3BaseStationStream)->UseManualTime();

void BM_Rtcm3Msm7Frames(benchmark::State& state) { run_stream(state, msm7_frames()); }
BENCHMARK(BM_Rtcm3Msm7Frames)->UseManualTime();

void BM_Rtcm3ScanMemchr(benchmark::State& state, const char* name) {
  const Bytes bytes = read_file(name);
  scan_baseline::run_scan(state, bytes.data(), bytes.size(), scan_baseline::kRtcm3Preamble);
}
BENCHMARK_CAPTURE(BM_Rtcm3ScanMemchr, ntrip, kNetworkCapture);
BENCHMARK_CAPTURE(BM_Rtcm3ScanMemchr, base_station, kBaseStationCapture);

// Per-satellite regrouping and its clear, as the console does it for every MSM7 frame it shows.
void BM_Rtcm3Msm7RegroupPerSatellite(benchmark::State& state) {
  const Bytes bytes = msm7_frames();
  std::vector<LUMO_RTCM3_MSG_MSM7_T> records;
  lumo::rtcm3::StreamReader reader;
  reader.feed(
      bytes.data(), bytes.size(),
      [&](const LUMO_RTCM3_StateMachine_T& s) {
        LUMO_RTCM3_MSG_Base_T base;
        LUMO_Get_RTCM3_Base(&base, s.frame, s.frame_length);
        records.emplace_back();
        LUMO_Parser_RTCM3_MSM7(&records.back(), &base, s.frame, s.frame_length);
      });
  static LUMO_RTCM3_MSM7_SAT_SIG_T per_sat[LUMO_RTCM3_MSM_MAX_SATS];
  for (auto _ : state) {
    for (const auto& r : records) {
      uint8_t sats = 0;
      LUMO_Transform_RTCM3_MSM72SAT_SIG(&r, per_sat, LUMO_RTCM3_MSM_MAX_SATS, &sats);
      LUMO_RTCM3_MSM7_SAT_SIG_Clear(per_sat, sats);
    }
  }
  for (auto& r : records) LUMO_RTCM3_MSM7_Clear(&r);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * records.size()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rtcm3Msm7RegroupPerSatellite);

}  // namespace
