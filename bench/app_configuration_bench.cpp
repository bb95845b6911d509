// Building the configuration window, which every start of the program pays: the form's setup and the
// window's own adjustments, offscreen.
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "configuration_all.h"

namespace {

void BM_ConfigurationWindowConstruction(benchmark::State& state) {
  ensureApplication();
  for (auto _ : state) {
    configurationAll window;
    benchmark::DoNotOptimize(&window);
  }
  state.SetLabel("target < 20 ms per window, all 53 pages built");
}
BENCHMARK(BM_ConfigurationWindowConstruction)->Unit(benchmark::kMillisecond);

}  // namespace
