// Receive soak: 256 MiB pushed through a pseudo-terminal as fast as it takes them, drained by readyRead/readAll
// on an event loop as the main window does, every byte checked. Reports the sustained rate, the bytes lost and
// the receive thread's share of one core.
#include "../app/tests/core/stream_pattern.h"
#include "app_bench_application.h"
#include "quart.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kSoakBytes = std::uint64_t{256} << 20;
// The stream repeats a prime-length block, so a lost, doubled or reordered byte never lines up again.
constexpr std::size_t kPatternLength = 1000003;
constexpr std::size_t kModuleChunk = 64 * 1024;
constexpr int kSoakLimitMs = 300000;
constexpr char kReceiveThreadName[] = "quart-rx";

const std::vector<char>& pattern() {
  static const std::vector<char> bytes = [] {
    std::vector<char> block(kPatternLength);
    dv::test::fillStreamPattern(block.data(), block.size());
    return block;
  }();
  return bytes;
}

// Calls visit(data, size) for the stream bytes [offset, offset + size), split where the pattern wraps.
template <typename Visit>
void forEachPatternPiece(std::uint64_t offset, std::size_t size, Visit visit) {
  while (size > 0) {
    const std::size_t at = static_cast<std::size_t>(offset % kPatternLength);
    const std::size_t piece = std::min(size, kPatternLength - at);
    visit(pattern().data() + at, piece);
    offset += piece;
    size -= piece;
  }
}

// CPU time of this process's thread with the given name, in seconds (-1 when there is none).
double threadCpuSeconds(const std::string& name) {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  double seconds = -1;
  while (const dirent* task = ::readdir(tasks)) {
    const std::string folder = std::string("/proc/self/task/") + task->d_name;
    std::string comm;
    std::getline(std::ifstream(folder + "/comm"), comm);
    if (comm != name) continue;
    std::uint64_t runNs = 0;
    std::ifstream(folder + "/schedstat") >> runNs;
    seconds = static_cast<double>(runNs) / 1e9;
    break;
  }
  ::closedir(tasks);
  return seconds;
}

void BM_QUartReceiveSoak(benchmark::State& state) {
  ensureApplication();
  for (auto _ : state) {
    int module = -1;
    int slave = -1;
    char path[64] = {};
    if (::openpty(&module, &slave, path, nullptr, nullptr) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    QUart uart;
    uart.setPortName(QString::fromLocal8Bit(path));
    uart.setBaudRate(921600);
    if (!uart.open()) {
      state.SkipWithError("open failed");
      return;
    }

    QEventLoop loop;
    std::uint64_t received = 0;
    std::uint64_t mismatched = 0;
    QObject::connect(&uart, &QUart::readyRead, &loop, [&] {
      const QByteArray bytes = uart.readAll();
      const char* at = bytes.constData();
      forEachPatternPiece(received, static_cast<std::size_t>(bytes.size()), [&](const char* expected, std::size_t n) {
        if (std::memcmp(at, expected, n) != 0) ++mismatched;
        at += n;
      });
      received += static_cast<std::uint64_t>(bytes.size());
      if (received >= kSoakBytes) loop.quit();
    });
    QTimer::singleShot(kSoakLimitMs, &loop, &QEventLoop::quit);

    const double cpuBefore = threadCpuSeconds(kReceiveThreadName);
    const auto start = std::chrono::steady_clock::now();
    std::thread writer([&] {
      for (std::uint64_t sent = 0; sent < kSoakBytes; sent += kModuleChunk) {
        forEachPatternPiece(sent, kModuleChunk, [&](const char* data, std::size_t n) {
          while (n > 0) {
            const ssize_t written = ::write(module, data, n);
            if (written <= 0) return;
            data += written;
            n -= static_cast<std::size_t>(written);
          }
        });
      }
    });
    loop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = threadCpuSeconds(kReceiveThreadName) - cpuBefore;
    writer.join();
    uart.close();
    ::close(module);
    ::close(slave);

    state.SetIterationTime(seconds);
    state.counters["MB_per_s"] = static_cast<double>(received) / seconds / 1e6;
    state.counters["lost_bytes"] = static_cast<double>(kSoakBytes - std::min(received, kSoakBytes));
    state.counters["mismatched_reads"] = static_cast<double>(mismatched);
    state.counters["rx_thread_cpu_share"] = cpu / seconds;
    if (received != kSoakBytes || mismatched != 0) {
      state.SkipWithError("bytes lost or altered");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(kSoakBytes) * state.iterations());
}

BENCHMARK(BM_QUartReceiveSoak)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
