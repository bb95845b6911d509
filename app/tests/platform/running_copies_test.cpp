#include "running_copies.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct FakeProcess {
  const char* entry;
  const char* exeTarget;  // null: no readable executable link
  const char* comm;       // null: no command name either
};

void makeProcess(const QDir& root, const FakeProcess& process) {
  ASSERT_TRUE(root.mkpath(process.entry));
  const QString dir = root.filePath(process.entry);
  if (process.exeTarget != nullptr) {
    ASSERT_TRUE(QFile::link(process.exeTarget, dir + "/exe"));
  }
  if (process.comm != nullptr) {
    QFile comm(dir + "/comm");
    ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
    comm.write(process.comm);
  }
}

TEST(RunningCopies, CountsImageNamesHoldingTheProgramName) {
  QTemporaryDir proc;
  const FakeProcess processes[] = {
      {"101", "/opt/a/DRAVO2", nullptr},            // by its executable
      {"102", "/opt/b/DRAVO2 (deleted)", nullptr},  // replaced on disk while running
      {"103", nullptr, "DRAVO2\n"},                 // another user's process: command name only
      {"104", "/usr/bin/dravo2", nullptr},          // other case
      {"105", "/opt/c/DRAVO2-DRAVO2", nullptr},     // every occurrence counts
      {"106", "/usr/bin/bash", "DRAVO2"},           // the executable wins over the command name
      {"107", nullptr, nullptr},                    // vanished while being read
      {"self", "/opt/a/DRAVO2", nullptr},           // not a process number
  };
  for (const FakeProcess& process : processes) makeProcess(QDir(proc.path()), process);
  EXPECT_EQ(dv::countRunningCopies("DRAVO2", proc.path()), 5);
}

TEST(RunningCopies, ThisProcessCountsItself) {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_GE(dv::countRunningCopies(name), 1);
}

}  // namespace
