// Runs copies of the real program, started from another folder, as a user would.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

#include "private_data.h"

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(60);  // a sanitized start on a busy machine
constexpr auto kExitTimeout = std::chrono::seconds(20);
constexpr unsigned long kPollMs = 20;

// A copy of the program in a folder of its own, with the libraries it loads from beside itself.
QString installCopy(const QDir& target) {
  const QFileInfo program(DRAVO_PROGRAM);
  const QDir source = program.dir();
  for (const QString& library : source.entryList({"*.so", "*.so.*"}, QDir::Files)) {
    EXPECT_TRUE(QFile::copy(source.filePath(library), target.filePath(library))) << library.toStdString();
  }
  const QString copy = target.filePath(program.fileName());
  EXPECT_TRUE(QFile::copy(program.filePath(), copy));
  return copy;
}

// The offscreen platform's screen objects outlive the program; a sanitizer build must not count them.
std::vector<QByteArray> childEnvironment() {
  std::vector<QByteArray> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!QByteArray(*entry).startsWith("LSAN_OPTIONS=")) environment.emplace_back(*entry);
  }
  environment.emplace_back("LSAN_OPTIONS=suppressions=" DRAVO_TEST_DATA_DIR "/offscreen.supp");
  return environment;
}

// A started copy, which the test ends as it likes. It runs in a process group of its own with everything it
// starts, and its output goes to a file, not to the test's: a copy or a child of it still running when the
// test stops (or dies) is killed then and holds nothing of the test runner's. The output is shown when the
// test failed.
class RunningCopy {
 public:
  RunningCopy(const QString& program, const QString& workingFolder);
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
  // What it wrote to standard output and standard error so far.
  QByteArray written() { return output.seek(0) ? output.readAll() : QByteArray(); }
  // Its wait status, or -1 when it did not end in time (it is then killed).
  int waitExit();

 private:
  QTemporaryFile output;
  pid_t pid = -1;
};

RunningCopy::RunningCopy(const QString& program, const QString& workingFolder) {
  if (!output.open()) return;
  const QByteArray path = QFile::encodeName(program);
  const QByteArray folder = QFile::encodeName(workingFolder);
  std::vector<QByteArray> environment = childEnvironment();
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
QStringList programLogs(const QDir& folder) {
  static const QRegularExpression name(QStringLiteral("^DRAVO\\([1-9][0-9]*\\)\\.log$"));
  return folder.entryList({QStringLiteral("DRAVO(*).log")}, QDir::Files).filter(name);
}

template <typename Condition>
bool pollUntil(Condition condition, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

int RunningCopy::waitExit() {
  int status = 0;
  const bool ended = pollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, kExitTimeout);
  // What it started goes with it; its group lives on as long as any of that does.
  ::kill(-pid, SIGKILL);
  if (!ended) ::waitpid(pid, &status, 0);
  pid = 0;
  return ended ? status : -1;
}

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProgramStart, TwoCopiesGetTheirOwnLogsAndACrashLeavesOneDump) {
  QTemporaryDir programFolder, startFolder;
  const QDir program(programFolder.path()), started(startFolder.path());
  const QString copy = installCopy(program);
  // A log folder of an earlier version, readable by everyone.
  ASSERT_TRUE(program.mkdir("logFile"));
  ASSERT_EQ(::chmod(QFile::encodeName(program.filePath("logFile")).constData(), 0755), 0);

  const QDir logs(program.filePath("logFile"));
  QStringList logNames;

  RunningCopy first(copy, started.path());
  ASSERT_TRUE(pollUntil([&] { return (logNames = programLogs(logs)).size() == 1; }, kStartTimeout));
  const QString firstLog = logs.filePath(logNames.first());

  EXPECT_TRUE(started.exists("logFile"));
  EXPECT_TRUE(started.exists("AGNSS_File"));
  EXPECT_TRUE(program.exists("AGNSS_File"));
  EXPECT_TRUE(program.exists("Config/ModeInfo.json"));
  EXPECT_FALSE(started.exists("Config"));
  // The program's own data is for its user alone.
  for (const QString& own : {program.filePath("Config"), program.filePath("logFile"), program.filePath("database"),
                             program.filePath("AGNSS_File"), started.filePath("logFile"),
                             started.filePath("AGNSS_File")}) {
    EXPECT_EQ(dv::test::notPrivate(own), QStringList()) << own.toStdString();
  }
  const QStringList databases = QDir(program.filePath("database")).entryList(QDir::Files);
  ASSERT_FALSE(databases.isEmpty());
  EXPECT_TRUE(QRegularExpression("^ DRAVO2-[0-9]{8}\\.lock$").match(databases.first()).hasMatch())
      << databases.first().toStdString();

  // The second copy gets a log of its own beside the first one's.
  RunningCopy second(copy, started.path());
  ASSERT_TRUE(pollUntil([&] { return (logNames = programLogs(logs)).size() == 2; }, kStartTimeout));

  // What it prints at start reaches its output file while it runs, not only when it ends.
  EXPECT_TRUE(pollUntil([&] { return second.written().contains("Single screen setup detected.\n"); }, kStartTimeout))
      << second.written().toStdString();
  ASSERT_TRUE(second.signal(SIGSEGV));
  const int crashed = second.waitExit();
  ASSERT_TRUE(WIFSIGNALED(crashed));
  EXPECT_EQ(WTERMSIG(crashed), SIGSEGV);

  const QDir dumps(program.filePath("dump"));
  EXPECT_EQ(dv::test::modeOf(dumps.path()), 0700u);
  const QStringList runs = dumps.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(QRegularExpression("^[0-9]{14}$").match(runs.first()).hasMatch()) << runs.first().toStdString();
  const QDir run(dumps.filePath(runs.first()));
  const QStringList files = run.entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files.first().endsWith(".dmp"));
  EXPECT_EQ(dv::test::modeOf(run.filePath(files.first())), 0600u);
  const QString dump = readAll(run.filePath(files.first()));
  EXPECT_TRUE(dump.startsWith("DRAVO2 crash dump\nsignal: 11 (SIGSEGV)\n")) << dump.left(200).toStdString();
  EXPECT_TRUE(dump.contains(QString("sent by process: %1\n").arg(::getpid())));
  EXPECT_TRUE(dump.contains(QRegularExpression("stack \\([1-9][0-9]* frames\\):\n.*DRAVO2\\(main\\+0x[0-9a-f]+\\)",
                                               QRegularExpression::DotMatchesEverythingOption)))
      << dump.toStdString();

  // Its window has shown and it has run a while without the workbook writer and the crypto library below it,
  // which the first saved report loads, and without the epoch store's tables and DuckDB below them, which the
  // store's first open loads.
  for (const char* library : {"libxlsxwriter.so", "libcrypto.so", "libdravo_epoch_tables.so", "libduckdb.so"}) {
    EXPECT_FALSE(first.hasLoaded(QString::fromLatin1(library))) << library;
  }

  // A termination request closes the program normally: no dump, the request in its log, and its database
  // name free again.
  ASSERT_TRUE(first.signal(SIGTERM));
  const int ended = first.waitExit();
  ASSERT_TRUE(WIFEXITED(ended)) << ended;
  EXPECT_EQ(WEXITSTATUS(ended), 0);
  EXPECT_EQ(run.entryList(QDir::Files).size(), 1);
  EXPECT_FALSE(QDir(program.filePath("database")).exists(databases.first()));
  // Every image the program draws is there: nothing says it could not load one.
  EXPECT_FALSE(first.written().contains("qt.svg")) << first.written().toStdString();
  EXPECT_FALSE(readAll(firstLog).contains("qt.svg"));
  EXPECT_TRUE(readAll(firstLog).contains(
      QRegularExpression("^\\[[-0-9: .]+\\] \\[DRAVO2\\] \\[info\\] Termination signal 15: closing\\.$",
                         QRegularExpression::MultilineOption)))
      << readAll(firstLog).toStdString();
}

}  // namespace
