// CPU time of this process and of the web engine's helper processes it started (through the engine's zygotes),
// read from the kernel's per-process figures. Other children (a virtual X server, a simulated receiver) stand
// for what is outside the program and are not counted. A helper that ends within a measured stretch takes its
// time with it; the web engine's helpers live as long as the page.
#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>

namespace process_tree_cpu_detail {

struct ProcessStat {
  qint64 parent = 0;
  double seconds = 0;  // user and system, all threads
  QByteArray name;
};

inline bool readStat(qint64 pid, ProcessStat* stat) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = file.readAll();
  // The command name in parentheses may hold blanks; the fields after it are numbered from the state on.
  const int nameEnd = line.lastIndexOf(')');
  const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
  constexpr int kParent = 1, kUserTicks = 11, kSystemTicks = 12;
  if (nameEnd < 0 || fields.size() <= kSystemTicks) return false;
  static const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
  stat->parent = fields[kParent].toLongLong();
  const qint64 ticks = fields[kUserTicks].toLongLong() + fields[kSystemTicks].toLongLong();
  stat->seconds = static_cast<double>(ticks) / ticksPerSecond;
  stat->name = line.mid(line.indexOf('(') + 1, nameEnd - line.indexOf('(') - 1);
  return true;
}

}  // namespace process_tree_cpu_detail

// CPU seconds of this process and of each web engine helper below it, by process id.
struct ProgramCpu {
  double own = 0;
  QMap<qint64, double> helpers;
};

inline ProgramCpu programCpu() {
  using process_tree_cpu_detail::ProcessStat;
  QMap<qint64, QList<qint64>> children;
  QMap<qint64, ProcessStat> stats;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    ProcessStat stat;
    if (!isPid || !process_tree_cpu_detail::readStat(pid, &stat)) continue;
    children[stat.parent] << pid;
    stats[pid] = stat;
  }
  ProgramCpu cpu;
  cpu.own = stats.value(::getpid()).seconds;
  QList<qint64> waiting = children.value(::getpid());
  while (!waiting.isEmpty()) {
    const qint64 pid = waiting.takeLast();
    // The kernel keeps the first 15 characters of a program's name.
    if (!stats.value(pid).name.startsWith("QtWebEngine")) continue;
    cpu.helpers[pid] = stats.value(pid).seconds;
    waiting += children.value(pid);
  }
  return cpu;
}

// What the program spent between two readings, in its own process and in the web engine's helpers.
struct ProgramCpuSpent {
  double own = 0;
  double helpers = 0;
};
inline ProgramCpuSpent cpuSpentBetween(const ProgramCpu& before, const ProgramCpu& after) {
  ProgramCpuSpent spent{after.own - before.own, 0};
  for (auto helper = after.helpers.cbegin(); helper != after.helpers.cend(); ++helper) {
    spent.helpers += helper.value() - before.helpers.value(helper.key());
  }
  return spent;
}
