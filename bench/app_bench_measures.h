// What the desktop program's long benchmarks measure besides their own figures: how late the GUI thread runs
// its events (a repeating 10 ms timer) and the process's resident memory; and a wait that keeps the event
// loop running.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <malloc.h>
#include <vector>

constexpr int kProbeMs = 10;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

// How late a repeating timer fires on the GUI thread.
class LatencyProbe {
 public:
  LatencyProbe() {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kProbeMs);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      lateness.push_back(now - last - kProbeMs);
      last = now;
    });
    clock.start();
    timer.start();
  }
  void stop() { timer.stop(); }
  qint64 worst() const { return lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end()); }
  qint64 percentile(double share) {
    if (lateness.empty()) return 0;
    std::vector<qint64> sorted = lateness;
    const auto at = sorted.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(sorted.size() - 1));
    std::nth_element(sorted.begin(), at, sorted.end());
    return *at;
  }

 private:
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0;
  std::vector<qint64> lateness;
};

// A memory figure of the kernel's status of this process ("VmRSS:", "VmHWM:"), in MiB.
inline double processStatusMiB(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toDouble() * 1024 / kBytesPerMiB;
  }
  return 0;
}

// The process's resident memory now, and the most it has held.
inline double residentMiB() { return processStatusMiB("VmRSS:"); }
// What the program's allocations hold now, whatever the allocator keeps beside them: jemalloc's count where the
// program runs on it, glibc's otherwise.
inline double heapInUseMiB() {
  using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
  static const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
  if (control != nullptr) {
    std::uint64_t epoch = 1;
    std::size_t size = sizeof epoch;
    control("epoch", &epoch, &size, &epoch, sizeof epoch);  // its statistics are refreshed on request
    std::size_t allocated = 0;
    size = sizeof allocated;
    if (control("stats.allocated", &allocated, &size, nullptr, 0) == 0) return static_cast<double>(allocated) / kBytesPerMiB;
  }
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / kBytesPerMiB;
}
inline double peakResidentMiB() { return processStatusMiB("VmHWM:"); }

inline void runEventLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}
