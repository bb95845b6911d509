// Bytes through the parser centre: chunks handed over as the main window does, fed byte by byte on the
// worker thread to a front end that only counts them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app_application.h"
#include "qparsercenter.h"

namespace {

// Counts in a plain member and publishes the count every kPublishStep bytes, so that the benchmark thread
// waiting on it (the count on a cache line of its own) does not slow the worker down.
constexpr std::uint64_t kPublishStep = 4096;
constexpr std::size_t kCacheLine = 64;
constexpr std::chrono::microseconds kPollInterval{10};

class CountingFrontEnd : public Q_Procotol_Base {
 public:
  void input(char) override {
    if (++count % kPublishStep == 0) fed.store(count, std::memory_order_release);
  }
  void reset() override {}
  alignas(kCacheLine) std::atomic<std::uint64_t> fed{0};

 private:
  alignas(kCacheLine) std::uint64_t count = 0;
};

void ParserCentreThroughput(benchmark::State& state) {
  ensureApplication();
  const int chunkSize = static_cast<int>(state.range(0));
  // Far below the ring's capacity, so nothing is dropped; every round is a whole number of publish steps.
  constexpr int kChunksPerRound = 256;
  const QByteArray chunk(chunkSize, '$');

  CountingFrontEnd frontEnd;
  QParserCenter centre;
  centre.registerParser(dv_global::NMEA, &frontEnd);
  std::uint64_t expected = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChunksPerRound; ++i) {
      centre.inputData(dv_global::Read, dv_global::Uart, chunk, dv_global::NMEA);
    }
    expected += static_cast<std::uint64_t>(kChunksPerRound) * chunkSize;
    // Sleeping rather than spinning leaves the core to the worker.
    while (frontEnd.fed.load(std::memory_order_acquire) < expected) std::this_thread::sleep_for(kPollInterval);
  }
  state.SetBytesProcessed(static_cast<int64_t>(expected));
  state.counters["dropped"] = static_cast<double>(centre.droppedChunks());
}

BENCHMARK(ParserCentreThroughput)->Arg(64)->Arg(512)->Arg(4096)->Arg(65536)->UseRealTime();

}  // namespace
