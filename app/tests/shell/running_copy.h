// Copies of the real program, started from another folder as a user would, and what the tests read of them.
#pragma once

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

#include "gl_kept_out.h"
#include "wait_bound.h"

namespace dv::test {

// A sanitized start or close (with its leak check) on a busy machine.
constexpr auto kStartTimeout = std::chrono::milliseconds(dravo_test::kWaitMs);
constexpr auto kExitTimeout = std::chrono::milliseconds(dravo_test::kWaitMs);
constexpr unsigned long kPollMs = 20;

// A copy of the program in a folder of its own, with the libraries it loads from beside itself.
inline QString installCopy(const QDir& target) {
  const QFileInfo program(DRAVO_PROGRAM);
  const QDir source = program.dir();
  for (const QString& library : source.entryList({"*.so", "*.so.*"}, QDir::Files)) {
    EXPECT_TRUE(QFile::copy(source.filePath(library), target.filePath(library))) << library.toStdString();
  }
  const QString copy = target.filePath(program.fileName());
  EXPECT_TRUE(QFile::copy(program.filePath(), copy));
  return copy;
}

// The test's environment without the variables named in `dropped`, with the entries ("NAME=value") of `added`.
inline std::vector<QByteArray> copyEnvironment(const QByteArrayList& dropped, const QByteArrayList& added) {
  std::vector<QByteArray> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const QByteArray text(*entry);
    if (!dropped.contains(text.left(text.indexOf('=')))) environment.push_back(text);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

// The offscreen platform's screen objects outlive the program; a sanitizer build must not count them.
inline std::vector<QByteArray> offscreenCopyEnvironment() {
  return copyEnvironment({"LSAN_OPTIONS"}, {"LSAN_OPTIONS=suppressions=" DRAVO_TEST_DATA_DIR "/offscreen.supp"});
}

// On the X server `display`, and without the web engine's sandbox switches that the test's own environment may
// hold: they would hide the case. The X libraries keep allocations until exit, and the keyboard library's string
// copy reads past its buffer, which a sanitizer build must not count. The entries of `added` join them.
inline std::vector<QByteArray> displayCopyEnvironment(const QString& display, QByteArrayList added = {}) {
  QByteArray addressOptions = qgetenv("ASAN_OPTIONS");
  addressOptions += QByteArray(addressOptions.isEmpty() ? "" : ":") + "intercept_strndup=0";
  added << "QT_QPA_PLATFORM=xcb" << "DISPLAY=" + display.toLatin1()
        << "LSAN_OPTIONS=suppressions=" DRAVO_TEST_DATA_DIR "/x11.supp" << "ASAN_OPTIONS=" + addressOptions;
  return copyEnvironment({"QT_QPA_PLATFORM", "DISPLAY", "QT_FONT_DPI", "QT_SCALE_FACTOR", "QTWEBENGINE_DISABLE_SANDBOX",
                          "QTWEBENGINE_CHROMIUM_FLAGS", "LSAN_OPTIONS", "ASAN_OPTIONS"},
                         added);
}

// A started copy, which the test ends as it likes. It runs in a process group of its own with everything it
// starts, and its output goes to a file, not to the test's: a copy or a child of it still running when the
// test stops (or dies) is killed then and holds nothing of the test runner's. The output is shown when the
// test failed.
class RunningCopy {
 public:
  RunningCopy(const QString& program, const QString& workingFolder,
              std::vector<QByteArray> environment = offscreenCopyEnvironment());
  ~RunningCopy() {
    if (pid > 0) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (::testing::Test::HasFailure()) std::fprintf(stderr, "Output of the copy:\n%s\n", written().constData());
  }
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Sent to the copy's main thread, as a fault there would raise it: a signal sent to the process may land on any
  // of its threads, and the dump's stack then shows a worker's instead of the main function.
  bool signal(int number) const { return ::syscall(SYS_tgkill, pid, pid, number) == 0; }
  // Whether a library file whose name begins with `name` is mapped in it.
  bool hasLoaded(const QString& name) const {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName("/" + name));
  }
  // The GL objects mapped in it: none while it runs with the test's environment, which keeps GL out.
  QStringList glObjects() const { return mappedGlObjects(QString::number(pid)); }
  // What it wrote to standard output and standard error so far.
  QByteArray written() { return output.seek(0) ? output.readAll() : QByteArray(); }
  // Whether it has not ended yet; an ended copy is left to `waitExit` with its status.
  bool running() const {
    siginfo_t info{};
    return pid > 0 && ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }
  // Its wait status, or -1 when it did not end in time (it is then killed).
  int waitExit();

 private:
  QTemporaryFile output;
  pid_t pid = -1;
};

inline RunningCopy::RunningCopy(const QString& program, const QString& workingFolder,
                                std::vector<QByteArray> environment) {
  if (!output.open()) return;
  const QByteArray path = QFile::encodeName(program);
  const QByteArray folder = QFile::encodeName(workingFolder);
  std::vector<char*> envp;
  for (QByteArray& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
  const pid_t test = ::getpid();
  pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    // Ends with the test, even when the test is killed.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != test) ::_exit(127);
    ::dup2(output.handle(), STDOUT_FILENO);
    ::dup2(output.handle(), STDERR_FILENO);
    if (::chdir(folder.constData()) != 0) ::_exit(127);
    ::execve(path.constData(), argv, envp.data());
    ::_exit(127);
  }
  // Also here, so that no signal of the test can reach the copy before it has its group.
  if (pid > 0) ::setpgid(pid, pid);
}

// The program logs in `folder`, "DRAVO(<n>).log". Each copy numbers its log by the copies running on the
// machine, which other test runs start too: only the names' form and their number are known here.
inline QStringList programLogs(const QDir& folder) {
  static const QRegularExpression name(QStringLiteral("^DRAVO\\([1-9][0-9]*\\)\\.log$"));
  return folder.entryList({QStringLiteral("DRAVO(*).log")}, QDir::Files).filter(name);
}

template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

inline int RunningCopy::waitExit() {
  int status = 0;
  const bool ended = pollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, kExitTimeout);
  // What it started goes with it; its group lives on as long as any of that does.
  ::kill(-pid, SIGKILL);
  if (!ended) ::waitpid(pid, &status, 0);
  pid = 0;
  return ended ? status : -1;
}

inline QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace dv::test
