#include "device_change_notifier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "wait_bound.h"

namespace {

using dravo_test::kWaitMs;
constexpr int kBurstFiles = 5;

void touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

TEST(DeviceChangeNotifier, ReportsABurstOnceAndWatchesAFolderThatAppearsLater) {
  QTemporaryDir dev;
  const QString byId = dev.filePath("serial/by-id");
  DeviceChangeNotifier notifier({dev.path(), byId});
  QSignalSpy changes(&notifier, &DeviceChangeNotifier::changed);

  for (int i = 0; i < kBurstFiles; ++i) touch(dev.filePath(QString("ttyUSB%1").arg(i)));
  ASSERT_TRUE(changes.wait(kWaitMs));
  QTest::qWait(2 * DeviceChangeNotifier::kSettleMs);
  EXPECT_EQ(changes.count(), 1);

  ASSERT_TRUE(QDir().mkpath(byId));
  ASSERT_TRUE(changes.wait(kWaitMs));
  changes.clear();
  QFile::link("../../ttyUSB0", byId + "/usb-Maker_Adapter-if00-port0");
  EXPECT_TRUE(changes.wait(kWaitMs));
}

}  // namespace
