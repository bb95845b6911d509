// Runs copies of the real program, started from another folder, as a user would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <vector>

#include "running_copies.h"

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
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

// Started in `workingFolder`; with `errorFile`, its standard error goes there.
pid_t start(const QString& program, const QString& workingFolder, const QString& errorFile = QString()) {
  const QByteArray path = QFile::encodeName(program);
  const QByteArray folder = QFile::encodeName(workingFolder);
  const QByteArray errors = QFile::encodeName(errorFile);
  std::vector<QByteArray> environment = childEnvironment();
  std::vector<char*> envp;
  for (QByteArray& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.constData()) != 0) ::_exit(127);
    if (!errors.isEmpty()) {
      const int error = ::open(errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (error < 0 || ::dup2(error, STDERR_FILENO) < 0) ::_exit(127);
    }
    ::execve(path.constData(), argv, envp.data());
    ::_exit(127);
  }
  return pid;
}

template <typename Condition>
bool waitFor(Condition condition, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

// The wait status of `pid`, or -1 when it did not end in time (it is then killed).
int waitExit(pid_t pid) {
  int status = 0;
  if (waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, kExitTimeout)) return status;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

mode_t permissions(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 0777;
}

TEST(ProgramStart, TwoCopiesGetTheirOwnLogsAndACrashLeavesOneDump) {
  QTemporaryDir programFolder, startFolder;
  const QDir program(programFolder.path()), started(startFolder.path());
  const QString copy = installCopy(program);
  const int running = dv::countRunningCopies("DRAVO2");

  const QString firstErrors = started.filePath("first-stderr.txt");
  const pid_t first = start(copy, started.path(), firstErrors);
  const QString firstLog = program.filePath(QString("logFile/DRAVO(%1).log").arg(running + 1));
  ASSERT_TRUE(waitFor([&] { return QFile::exists(firstLog); }, kStartTimeout)) << firstLog.toStdString();

  EXPECT_TRUE(started.exists("logFile"));
  EXPECT_TRUE(started.exists("AGNSS_File"));
  EXPECT_TRUE(program.exists("AGNSS_File"));
  EXPECT_TRUE(program.exists("Config/ModeInfo.json"));
  EXPECT_FALSE(started.exists("Config"));
  const QStringList databases = QDir(program.filePath("database")).entryList(QDir::Files);
  ASSERT_FALSE(databases.isEmpty());
  EXPECT_TRUE(QRegularExpression("^ DRAVO2-[0-9]{8}\\.lock$").match(databases.first()).hasMatch())
      << databases.first().toStdString();

  const pid_t second = start(copy, started.path());
  const QString secondLog = program.filePath(QString("logFile/DRAVO(%1).log").arg(running + 2));
  ASSERT_TRUE(waitFor([&] { return QFile::exists(secondLog); }, kStartTimeout)) << secondLog.toStdString();

  ASSERT_EQ(::kill(second, SIGSEGV), 0);
  const int crashed = waitExit(second);
  ASSERT_TRUE(WIFSIGNALED(crashed));
  EXPECT_EQ(WTERMSIG(crashed), SIGSEGV);

  const QDir dumps(program.filePath("dump"));
  EXPECT_EQ(permissions(dumps.path()), 0700u);
  const QStringList runs = dumps.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(QRegularExpression("^[0-9]{14}$").match(runs.first()).hasMatch()) << runs.first().toStdString();
  const QDir run(dumps.filePath(runs.first()));
  const QStringList files = run.entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files.first().endsWith(".dmp"));
  EXPECT_EQ(permissions(run.filePath(files.first())), 0600u);
  const QString dump = readAll(run.filePath(files.first()));
  EXPECT_TRUE(dump.startsWith("DRAVO2 crash dump\nsignal: 11 (SIGSEGV)\n")) << dump.left(200).toStdString();
  EXPECT_TRUE(dump.contains(QString("sent by process: %1\n").arg(::getpid())));
  EXPECT_TRUE(dump.contains(QRegularExpression("stack \\([1-9][0-9]* frames\\):\n.*DRAVO2\\(main\\+0x[0-9a-f]+\\)",
                                               QRegularExpression::DotMatchesEverythingOption)))
      << dump.toStdString();

  // A termination request closes the program normally: no dump, the request in its log, and its database
  // name free again.
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  const int ended = waitExit(first);
  ASSERT_TRUE(WIFEXITED(ended)) << ended;
  EXPECT_EQ(WEXITSTATUS(ended), 0);
  EXPECT_EQ(run.entryList(QDir::Files).size(), 1);
  EXPECT_FALSE(QDir(program.filePath("database")).exists(databases.first()));
  // Every image the program draws is there: nothing says it could not load one.
  EXPECT_FALSE(readAll(firstErrors).contains("qt.svg")) << readAll(firstErrors).toStdString();
  EXPECT_FALSE(readAll(firstLog).contains("qt.svg"));
  EXPECT_TRUE(readAll(firstLog).contains(
      QRegularExpression("^\\[[-0-9: .]+\\] \\[DRAVO2\\] \\[info\\] Termination signal 15: closing\\.$",
                         QRegularExpression::MultilineOption)))
      << readAll(firstLog).toStdString();
}

}  // namespace
