// Reading RINEX files through LUMO_readrnxt, looped over page-cached files: the simulated static observation
// file (satellite records, epochs and bytes per second) and its Galileo navigation file (ephemerides per
// second).
#include "lumo_rinex.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string data_path(const char* name) { return std::string(LUMO_TEST_DATA_DIR) + "/" + name; }

long file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long>(in.tellg());
}

void BM_RinexObservationFile(benchmark::State& state) {
  const std::string path = data_path("sim-static/Iono-none_tropo-none/Spirent_RINEX_MO.obs");
  constexpr double kEpochs = 49.0;
  int64_t records = 0;
  for (auto _ : state) {
    LUMO_OBS_S obs{};
    LUMO_STA_S sta{};
    LUMO_readrnxt(path.c_str(), 1, {}, {}, 0.0, "", &obs, nullptr, &sta);
    records += obs.n;
    std::free(obs.data);
  }
  state.SetBytesProcessed(state.iterations() * file_bytes(path));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  state.counters["epochs/s"] =
      benchmark::Counter(kEpochs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RinexObservationFile)->Unit(benchmark::kMillisecond);

void BM_RinexGalileoNavigationFile(benchmark::State& state) {
  const std::string path = data_path("sim-static/Spirent_RINEX_EN.23L");
  auto nav = std::make_unique<LUMO_NAV_S>();
  int64_t ephemerides = 0;
  for (auto _ : state) {
    LUMO_readrnxt(path.c_str(), 1, {}, {}, 0.0, "", nullptr, nav.get(), nullptr);
    ephemerides += nav->n;
    std::free(nav->eph);
    nav->eph = nullptr;
    nav->n = nav->nmax = 0;
  }
  state.SetBytesProcessed(state.iterations() * file_bytes(path));
  state.counters["ephemerides/s"] = benchmark::Counter(static_cast<double>(ephemerides), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RinexGalileoNavigationFile)->Unit(benchmark::kMillisecond);

}  // namespace
