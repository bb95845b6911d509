// Throughput of the checksums every received frame passes through.
#include "crc.hpp"
#include "lumo_base.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr size_t kBlock = 64 * 1024;

std::vector<uint8_t> block() {
  std::vector<uint8_t> data(kBlock);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
  return data;
}

void BM_Crc24q(benchmark::State& state) {
  const auto data = block();
  for (auto _ : state) benchmark::DoNotOptimize(LUMO_CRC24q(data.data(), static_cast<int>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc24q);

void BM_Crc32(benchmark::State& state) {
  const auto data = block();
  for (auto _ : state) benchmark::DoNotOptimize(LUMO_CRC32(0, data.data(), static_cast<uint32_t>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc32);

void BM_Crc32P4(benchmark::State& state) {
  const auto data = block();
  for (auto _ : state) benchmark::DoNotOptimize(lumo::crc32p4(data.data(), data.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc32P4);

}  // namespace
