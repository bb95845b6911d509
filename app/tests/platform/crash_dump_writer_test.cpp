#include "crash_dump_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ucontext.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

mode_t permissions(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 0777;
}

TEST(CrashDumpWriter, WritesOneReadableDumpIntoANewPrivateFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("dump/20250105090307");
  siginfo_t info{};
  info.si_signo = SIGSEGV;
  info.si_code = SEGV_MAPERR;
  info.si_addr = reinterpret_cast<void*>(0x10);
  ucontext_t context{};
  ASSERT_EQ(::getcontext(&context), 0);

  ASSERT_TRUE(dv::writeCrashDump(QFile::encodeName(folder).constData(), SIGSEGV, &info, &context));

  EXPECT_EQ(permissions(dir.filePath("dump")), dv::kDumpFolderMode);
  EXPECT_EQ(permissions(folder), dv::kDumpFolderMode);
  const QStringList dumps = QDir(folder).entryList(QDir::Files);
  ASSERT_EQ(dumps.size(), 1);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dmp$")
                  .match(dumps.first())
                  .hasMatch())
      << dumps.first().toStdString();
  const QString dump = QDir(folder).filePath(dumps.first());
  EXPECT_EQ(permissions(dump), dv::kDumpFileMode);

  QFile file(dump);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("DRAVO2 crash dump\nsignal: 11 (SIGSEGV)\ncode: 1\nfault address: 0x0000000000000010\n"));
  EXPECT_TRUE(text.contains(QRegularExpression("\n  rip 0x[0-9a-f]{16}\n")));
  // At least this test's own frame, symbolised, and the module map with this program in it.
  EXPECT_TRUE(text.contains(QRegularExpression("stack \\([1-9][0-9]* frames\\):\n.*\\[0x[0-9a-f]+\\]\n",
                                               QRegularExpression::DotMatchesEverythingOption)));
  EXPECT_TRUE(text.contains("modules:\n"));
  EXPECT_TRUE(text.contains("app_platform_tests"));

  // A second crash of the same run adds its own file.
  ASSERT_TRUE(dv::writeCrashDump(QFile::encodeName(folder).constData(), SIGSEGV, &info, &context));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(CrashDumpWriter, AFolderThatCannotBeMadeGivesNoDump) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("dump"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should go
  siginfo_t info{};
  ucontext_t context{};
  EXPECT_FALSE(dv::writeCrashDump(QFile::encodeName(dir.filePath("dump/x")).constData(), SIGABRT, &info, &context));
}

}  // namespace
