// RBX extraction of a stream of IMU samples, each classified and parsed as the RBX front end does.
#include "lumo_rbx.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kRbxFrames = 1000;
constexpr size_t kImuPayload = 38;  // version 2 with the IMU index

std::vector<char> rbx_stream() {
  std::vector<char> out;
  for (size_t n = 0; n < kRbxFrames; ++n) {
    std::vector<char> f = {'D', 'V', 0x10, 0x01, static_cast<char>(kImuPayload), 0, 2, static_cast<char>(n % 2 + 1)};
    for (size_t i = 2; i < kImuPayload; ++i) f.push_back(static_cast<char>(i * 13 + n));
    const uint16_t sum = LUMO_Check_RBX(f.data() + 2, static_cast<unsigned>(f.size() - 2));
    f.push_back(static_cast<char>(sum >> 8));
    f.push_back(static_cast<char>(sum));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

void BM_RbxExtractAndParseImu(benchmark::State& state) {
  const auto bytes = rbx_stream();
  auto s = std::make_unique<LUMO_RBX_StateMachine_T>();
  auto base = std::make_unique<LUMO_RBX_MSG_Base>();
  auto imu = std::make_unique<LUMO_RBX_SEN_IMU>();
  LUMO_Init_RBX_State(s.get());
  size_t frames = 0;
  for (auto _ : state) {
    for (char b : bytes) {
      LUMO_RBX_Extract(s.get(), b);
      if (!s->complete) continue;
      LUMO_Get_RBX_Base(base.get(), reinterpret_cast<const char*>(s->frame), s->count);
      LUMO_Parser_RBX_1001(imu.get(), base.get(), reinterpret_cast<const char*>(s->frame), base->payload_length);
      ++frames;
    }
    benchmark::DoNotOptimize(imu->timestamp);
  }
  if (frames != state.iterations() * kRbxFrames) state.SkipWithError("frames lost");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RbxExtractAndParseImu);

void BM_RbxChecksum(benchmark::State& state) {
  const std::vector<char> data(LUMO_RBX_MAX_PAYLOAD + 4, 0x5A);
  for (auto _ : state) {
    benchmark::DoNotOptimize(LUMO_Check_RBX(data.data(), static_cast<unsigned>(data.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_RbxChecksum);

}  // namespace
