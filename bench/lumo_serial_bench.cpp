// lumo's serial port on a pseudo-terminal: bulk transfer in each direction with every byte checked, and a
// device paced like a 921,600-baud line with the worker's CPU time and the delivery latency.
#include "lumo_serial.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBulkBytes = size_t{256} << 20;
constexpr uint32_t kRingSize = 1u << 20;
constexpr size_t kDeviceChunk = 65536;
constexpr int kWriteWaitMs = 100;
constexpr double kLineBytesPerSecond = 92160;  // 921,600 baud, 10 bits a byte
constexpr int kPacedSeconds = 30;
constexpr auto kSettleStep = std::chrono::milliseconds(1);  // while the last bytes come through
constexpr char kWorkerName[] = "lumo-serial";

// Byte i of every stream; a period that no chunk size divides shows shifted or repeated data.
constexpr size_t kPatternPeriod = 65521;
const std::vector<uint8_t>& pattern() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> p(kPatternPeriod + kDeviceChunk + LUMO_SP_CHUNK_SIZE);
    uint32_t x = 7;
    for (size_t i = 0; i < kPatternPeriod; ++i) {
      x = x * 1103515245u + 12345u;
      p[i] = static_cast<uint8_t>(x >> 16);
    }
    std::copy_n(p.begin(), p.size() - kPatternPeriod, p.begin() + kPatternPeriod);  // runs on unbroken
    return p;
  }();
  return bytes;
}
const uint8_t* pattern_at(size_t offset) { return pattern().data() + offset % kPatternPeriod; }

// A pseudo-terminal whose master side plays the device.
struct Device {
  Device() {
    termios raw{};
    cfmakeraw(&raw);
    char name[64] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) == 0) path = name;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Device() {
    close(master);
    close(slave);
  }
  void wait(short events) const {
    pollfd watched{master, events, 0};
    poll(&watched, 1, kWriteWaitMs);
  }
  bool send(const uint8_t* data, size_t size) const {
    while (size > 0) {
      const ssize_t n = write(master, data, size);
      if (n > 0) {
        data += n;
        size -= static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN) {
        return false;
      } else {
        wait(POLLOUT);
      }
    }
    return true;
  }
  int master = -1;
  int slave = -1;
  std::string path;
};

// What the read-ready callback has taken and checked.
struct Receiver {
  std::mutex lock;
  std::condition_variable progressed;
  std::atomic<size_t> received{0};
  std::atomic<bool> corrupt{false};
  // Paced run: when the count first reached each value.
  std::vector<std::pair<Clock::time_point, size_t>> arrivals;
  bool record_arrivals = false;

  static void on_read(LUMO_SP_T* port, void* self_pointer) {
    auto* self = static_cast<Receiver*>(self_pointer);
    uint8_t buffer[LUMO_SP_CHUNK_SIZE];
    size_t at = self->received.load();
    for (int64_t n; (n = LUMO_SP_ReadData(port, buffer, sizeof buffer)) > 0; at += static_cast<size_t>(n)) {
      if (std::memcmp(buffer, pattern_at(at), static_cast<size_t>(n)) != 0) self->corrupt = true;
    }
    if (self->record_arrivals) self->arrivals.emplace_back(Clock::now(), at);
    bool reached;
    {
      std::lock_guard<std::mutex> guard(self->lock);
      self->received = at;
      reached = at >= self->target;
    }
    if (reached) self->progressed.notify_all();  // the waiting thread wakes once, not at every read
  }

  bool wait_for(size_t total, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> guard(lock);
    target = total;
    return progressed.wait_for(guard, limit, [&] { return received.load() >= total; });
  }

  size_t target = SIZE_MAX;  // under lock
};

LUMO_SP_T* open_port(const Device& device, Receiver* receiver) {
  LUMO_SP_T* port = nullptr;
  if (LUMO_SP_New(&port, kRingSize, receiver) != LUMO_OK) return nullptr;
  if (receiver) LUMO_SP_SetReadReady_CB(port, &Receiver::on_read);
  LUMO_SP_SetPortName(port, device.path.c_str());
  LUMO_SP_SetBaudRate(port, 921600);
  if (LUMO_SP_Open(port) != LUMO_OK) {
    LUMO_SP_Free(port);
    return nullptr;
  }
  return port;
}

// CPU time of this process's thread with the given name, in nanoseconds; -1 when there is none.
int64_t thread_cpu_ns(const char* name) {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int64_t ns = -1;
  while (const dirent* task = readdir(tasks)) {
    const std::string folder = std::string("/proc/self/task/") + task->d_name;
    std::string comm;
    std::getline(std::ifstream(folder + "/comm"), comm);
    if (comm != name) continue;
    std::ifstream(folder + "/schedstat") >> ns;  // first field: time on the CPU
    break;
  }
  closedir(tasks);
  return ns;
}

// Device to caller: master -> worker -> read-ready callback -> LUMO_SP_ReadData.
void BM_SerialReceiveBulk(benchmark::State& state) {
  for (auto _ : state) {
    Device device;
    Receiver receiver;
    LUMO_SP_T* port = open_port(device, &receiver);
    if (!port) return state.SkipWithError("cannot open the port");
    const int64_t cpu_before = thread_cpu_ns(kWorkerName);
    const auto start = Clock::now();
    std::thread sender([&device] {
      for (size_t sent = 0; sent < kBulkBytes; sent += kDeviceChunk) device.send(pattern_at(sent), kDeviceChunk);
    });
    const bool complete = receiver.wait_for(kBulkBytes, std::chrono::seconds(120));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["worker_cpu_s"] = static_cast<double>(thread_cpu_ns(kWorkerName) - cpu_before) / 1e9;
    sender.join();
    LUMO_SP_Free(port);
    if (!complete || receiver.received != kBulkBytes) return state.SkipWithError("bytes lost");
    if (receiver.corrupt) return state.SkipWithError("bytes corrupted");
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBulkBytes));
}
BENCHMARK(BM_SerialReceiveBulk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Caller to device: LUMO_SP_WriteData -> worker -> master.
void BM_SerialSendBulk(benchmark::State& state) {
  for (auto _ : state) {
    Device device;
    LUMO_SP_T* port = open_port(device, nullptr);
    if (!port) return state.SkipWithError("cannot open the port");
    std::atomic<bool> corrupt{false};
    std::atomic<size_t> arrived{0};
    const int64_t cpu_before = thread_cpu_ns(kWorkerName);
    const auto start = Clock::now();
    std::thread reader([&] {
      std::vector<uint8_t> buffer(kDeviceChunk);
      const auto limit = Clock::now() + std::chrono::seconds(120);
      size_t at = 0;
      while (at < kBulkBytes && Clock::now() < limit) {
        const ssize_t n = read(device.master, buffer.data(), buffer.size());
        if (n <= 0) {
          device.wait(POLLIN);
          continue;
        }
        if (std::memcmp(buffer.data(), pattern_at(at), static_cast<size_t>(n)) != 0) corrupt = true;
        at += static_cast<size_t>(n);
      }
      arrived = at;
    });
    for (size_t queued = 0; queued < kBulkBytes;) {
      const size_t piece = std::min<size_t>(kDeviceChunk, kBulkBytes - queued);
      const int64_t n = LUMO_SP_WriteData(port, pattern_at(queued), piece);
      if (n > 0) queued += static_cast<size_t>(n);
      if (n < static_cast<int64_t>(piece)) LUMO_SP_WaitForBytesWritten(port, kWriteWaitMs);
    }
    reader.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["worker_cpu_s"] = static_cast<double>(thread_cpu_ns(kWorkerName) - cpu_before) / 1e9;
    LUMO_SP_Free(port);
    if (arrived != kBulkBytes) return state.SkipWithError("bytes lost");
    if (corrupt) return state.SkipWithError("bytes corrupted");
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBulkBytes));
}
BENCHMARK(BM_SerialSendBulk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Plays a 921,600-baud line for kPacedSeconds, one slice every `tick`, and calls wrote(time, bytes sent so
// far) after each write. Returns the bytes sent.
template <typename Wrote>
size_t pace(const Device& device, std::chrono::milliseconds tick, Wrote wrote) {
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(kPacedSeconds);
  size_t sent = 0;
  for (auto next = start + tick; next <= end; next += tick) {
    std::this_thread::sleep_until(next);
    const double due_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto due = static_cast<size_t>(std::min<double>(due_seconds, kPacedSeconds) * kLineBytesPerSecond);
    if (due <= sent) continue;
    const auto at = Clock::now();
    device.send(pattern_at(sent), due - sent);
    sent = due;
    wrote(at, sent);
  }
  return sent;
}

constexpr double kPacedWallNs = kPacedSeconds * 1e9;

// A device that talks at a 921,600-baud line's rate, a slice every tick_ms: every byte must arrive, the worker
// must stay nearly idle, and the delay from a device write to its read-ready callback is reported.
void BM_SerialPacedLine(benchmark::State& state) {
  const std::chrono::milliseconds tick(state.range(0));
  for (auto _ : state) {
    Device device;
    Receiver receiver;
    receiver.record_arrivals = true;
    receiver.arrivals.reserve(kPacedSeconds * 2000);
    LUMO_SP_T* port = open_port(device, &receiver);
    if (!port) return state.SkipWithError("cannot open the port");
    const int64_t cpu_before = thread_cpu_ns(kWorkerName);
    std::vector<std::pair<Clock::time_point, size_t>> writes;  // when, and the count once that write arrived
    writes.reserve(kPacedSeconds * 1000);
    const size_t sent = pace(device, tick, [&writes](Clock::time_point at, size_t total) { writes.emplace_back(at, total); });
    const bool complete = receiver.wait_for(sent, std::chrono::seconds(10));
    const int64_t cpu_after = thread_cpu_ns(kWorkerName);
    LUMO_SP_Free(port);
    if (!complete || receiver.received != sent) return state.SkipWithError("bytes lost");
    if (receiver.corrupt) return state.SkipWithError("bytes corrupted");

    std::vector<double> latencies_us;
    size_t a = 0;
    for (const auto& [when, count] : writes) {
      while (a < receiver.arrivals.size() && receiver.arrivals[a].second < count) ++a;
      if (a == receiver.arrivals.size()) break;
      latencies_us.push_back(std::chrono::duration<double, std::micro>(receiver.arrivals[a].first - when).count());
    }
    state.counters["worker_cpu_%"] = 100.0 * static_cast<double>(cpu_after - cpu_before) / kPacedWallNs;
    state.counters["latency_p50_us"] = percentile(latencies_us, 0.50);
    state.counters["latency_p99_us"] = percentile(latencies_us, 0.99);
    state.counters["bytes"] = static_cast<double>(sent);
  }
}
BENCHMARK(BM_SerialPacedLine)->ArgName("tick_ms")->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

// The floor under any reader of the same line: a thread that does nothing but poll and read, to set the
// worker's share against what each wake-up costs on this machine.
void BM_PtyPacedPollReadFloor(benchmark::State& state) {
  const std::chrono::milliseconds tick(state.range(0));
  for (auto _ : state) {
    Device device;
    const int fd = open(device.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    std::atomic<bool> done{false};
    std::atomic<size_t> received{0};
    int64_t cpu_ns = 0;
    std::thread reader([&] {
      uint8_t buffer[LUMO_SP_CHUNK_SIZE];
      timespec begin{}, finish{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
      while (!done) {
        pollfd watched{fd, POLLIN, 0};
        poll(&watched, 1, kWriteWaitMs);
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) received += static_cast<size_t>(n);
      }
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &finish);
      cpu_ns = (finish.tv_sec - begin.tv_sec) * 1000000000LL + (finish.tv_nsec - begin.tv_nsec);
    });
    const size_t sent = pace(device, tick, [](Clock::time_point, size_t) {});
    for (const auto limit = Clock::now() + std::chrono::seconds(10); received < sent && Clock::now() < limit;) {
      std::this_thread::sleep_for(kSettleStep);
    }
    done = true;
    reader.join();
    close(fd);
    if (received != sent) return state.SkipWithError("bytes lost");
    state.counters["reader_cpu_%"] = 100.0 * static_cast<double>(cpu_ns) / kPacedWallNs;
  }
}
BENCHMARK(BM_PtyPacedPollReadFloor)->ArgName("tick_ms")->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
