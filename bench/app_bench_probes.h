// What the desktop program's benchmarks measure around the GUI thread: how late a repeating timer fires on it,
// the event loop run for a while, and the process's resident memory.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <vector>

inline void runEventLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// A value of the kernel's status of this process ("VmRSS:", "VmHWM:"), in MiB.
inline double processStatusMiB(const char* field) {
  constexpr double kKiBPerMiB = 1024.0;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (line.startsWith(field)) return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').first().toDouble() / kKiBPerMiB;
  }
  return 0;
}

// How late a repeating timer fires on the GUI thread.
class LatencyProbe {
 public:
  static constexpr int kProbeMs = 10;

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
