// Crashes on purpose, in a child process of the test whose crash handler writes into a given folder.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <chrono>

#include "crash_dump_handler.h"
#include "private_data.h"
#include "wait_bound.h"

namespace dv::test {

// A child still running then hangs.
constexpr auto kCrashEndBound = std::chrono::milliseconds(dravo_test::kWaitMs);

// Runs `crash` in a child process with the crash handler installed on `dumpFolder` and no core file; the
// child's wait status, or -1 when it had not ended by the bound (it is killed then).
template <typename Crash>
int crashInChild(const QString& dumpFolder, Crash crash) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    CrashDumpHandler::instance().setDumpPath(dumpFolder);
    crash();
    ::_exit(0);
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + kCrashEndBound;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    QThread::msleep(10);
  }
  return status;
}

inline QStringList dumpsIn(const QString& folder) { return QDir(folder).entryList({"*.dmp"}, QDir::Files); }

}  // namespace dv::test
