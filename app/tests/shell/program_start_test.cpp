// Runs copies of the real program, started from another folder, as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "private_data.h"
#include "qt_printers.h"
#include "running_copy.h"

namespace dv::test {
namespace {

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
  // store's first open loads; nor GL, which the test's environment keeps out.
  for (const char* library : {"libxlsxwriter.so", "libcrypto.so", "libdravo_epoch_tables.so", "libduckdb.so"}) {
    EXPECT_FALSE(first.hasLoaded(QString::fromLatin1(library))) << library;
  }
  EXPECT_EQ(first.glObjects(), QStringList());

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
}  // namespace dv::test
