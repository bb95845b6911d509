#include "advisory_lock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using dv::AdvisoryLock;

TEST(AdvisoryLock, AnotherHolderIsRefusedUntilTheFirstLetsGo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("copy.lock");
  AdvisoryLock first;
  ASSERT_EQ(first.tryLock(path), AdvisoryLock::Result::Locked);
  {
    AdvisoryLock second;  // its own open file, so it competes like another process
    EXPECT_EQ(second.tryLock(path), AdvisoryLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.isLocked());
  }
  AdvisoryLock moved = std::move(first);
  EXPECT_TRUE(moved.isLocked());
  EXPECT_FALSE(first.isLocked());
  moved = AdvisoryLock();
  AdvisoryLock third;
  EXPECT_EQ(third.tryLock(path), AdvisoryLock::Result::Locked);
}

TEST(AdvisoryLock, ALockFileNoLongerNeededIsRemoved) {
  QTemporaryDir dir;
  const QString path = dir.filePath(" DRAVO2-05090307.lock");
  AdvisoryLock lock;
  ASSERT_EQ(lock.tryLock(path), AdvisoryLock::Result::Locked);
  lock.removeAndRelease();
  EXPECT_FALSE(lock.isLocked());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(AdvisoryLock, FirstFreeSkipsNumbersHeldElsewhere) {
  QTemporaryDir dir;
  const auto pathOf = [&dir](int number) { return dir.filePath(QString("DRAVO(%1).lock").arg(number)); };
  AdvisoryLock one, two;
  ASSERT_EQ(one.tryLock(pathOf(1)), AdvisoryLock::Result::Locked);
  ASSERT_EQ(two.tryLock(pathOf(2)), AdvisoryLock::Result::Locked);

  dv::NumberedLock claimed = dv::lockFirstFree(1, pathOf);
  EXPECT_EQ(claimed.number, 3);
  EXPECT_TRUE(claimed.lock.isLocked());
  EXPECT_EQ(dv::lockFirstFree(1, pathOf).number, 4);  // 3 is now held by `claimed`
}

TEST(AdvisoryLock, WithoutAWritableFolderTheFirstNumberIsUsedUnlocked) {
  QTemporaryDir dir;
  const auto pathOf = [&dir](int number) { return dir.filePath(QString("missing/%1.lock").arg(number)); };
  dv::NumberedLock claimed = dv::lockFirstFree(7, pathOf);
  EXPECT_EQ(claimed.number, 7);
  EXPECT_FALSE(claimed.lock.isLocked());
}

}  // namespace
