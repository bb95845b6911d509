#include "private_files.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "private_data.h"

namespace {

using namespace dv::test;

TEST(PrivateFiles, FoldersAreMadeOrNarrowedForTheUserAloneAndKeepTheirContent) {
  QTemporaryDir dir;
  const QDir base(dir.path());
  ASSERT_TRUE(base.mkdir("shared"));
  ASSERT_EQ(::chmod(QFile::encodeName(base.filePath("shared")).constData(), 0755), 0);
  QFile kept(base.filePath("shared/kept"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.close();
  QFile inTheWay(base.filePath("file"));
  ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));

  EXPECT_TRUE(dv::makePrivateFolder(base.filePath("new")));
  EXPECT_TRUE(dv::makePrivateFolder(base.filePath("shared")));
  EXPECT_FALSE(dv::makePrivateFolder(base.filePath("file")));
  EXPECT_FALSE(dv::makePrivateFolder(base.filePath("missing/new")));
  EXPECT_EQ(modeOf(base.filePath("new")), dv::kPrivateFolderMode);
  EXPECT_EQ(modeOf(base.filePath("shared")), dv::kPrivateFolderMode);
  EXPECT_TRUE(base.exists("shared/kept"));

  dv::narrowPrivateFolder(base.filePath("absent"));
  EXPECT_FALSE(base.exists("absent"));
}

// A new file and one left readable by an earlier run: both private, and no child inherits the descriptor.
TEST(PrivateFiles, LogFilesOfTheLoggingLibraryArePrivateAndStayOutOfChildren) {
  QTemporaryDir dir;
  QFile earlier(dir.filePath("earlier.log"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.close();
  ASSERT_EQ(::chmod(QFile::encodeName(earlier.fileName()).constData(), 0644), 0);

  std::vector<std::shared_ptr<spdlog::sinks::basic_file_sink_mt>> sinks;
  for (const char* name : {"new.log", "earlier.log"}) {
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(
        QFile::encodeName(dir.filePath(name)).toStdString(), false, dv::privateLogFileEvents()));
  }
  EXPECT_EQ(openFilesUnder(dir.path()).size(), 2);
  EXPECT_EQ(inheritableUnder(dir.path()), QStringList());
  EXPECT_EQ(notPrivate(dir.path()), QStringList());
}

}  // namespace
