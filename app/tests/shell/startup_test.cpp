#include "startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QMap>
#include <QSettings>
#include <QMetaType>
#include <QTemporaryDir>
#include <QVariant>

#include "dv_global.h"
#include "private_data.h"
#include "sat_records.h"

namespace {

const QDateTime kStart(QDate(2025, 3, 5), QTime(9, 3, 7));

TEST(Startup, RunNamesKeepEveryLeadingZero) {
  EXPECT_EQ(databasePath("/opt/d", "DRAVO2", kStart), "/opt/d/database/ DRAVO2-05090307");
  EXPECT_EQ(databasePath("/opt/d", "DRAVO2", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))),
            "/opt/d/database/ DRAVO2-31235958");
  EXPECT_EQ(dumpFolder("/opt/d", kStart), "/opt/d/dump/20250305090307");
  EXPECT_EQ(versionedTitle(), "DRAVO V2.1");
}

TEST(Startup, MissingFoldersAreMadeAndExistingOnesKept) {
  QTemporaryDir dir;
  QDir base(dir.path());
  ASSERT_TRUE(base.mkdir("logFile"));
  QFile keep(base.filePath("logFile/DRAVO(1).log"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  createMissingFolders(base, startFolders());
  EXPECT_TRUE(base.exists("AGNSS_File"));
  EXPECT_TRUE(base.exists("logFile/DRAVO(1).log"));
}

// Folders of an earlier run (or version) readable by everyone are narrowed; the settings written afterwards
// stay private.
TEST(Startup, TheProgramsOwnDataIsMadePrivateAndStaysSo) {
  QTemporaryDir dir;
  const QDir base(dir.path());
  for (const char* folder : {"logFile", "dump"}) {
    ASSERT_TRUE(base.mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(base.filePath(folder)).constData(), 0755), 0);
  }
  dv_global* global = dv_global::instance();
  const QString previous = global->configPath();
  global->setConfigPath(base.filePath("Config/Config.ini"));

  preparePrivateData(dir.path());
  QSettings(global->configPath(), QSettings::IniFormat).setValue("COMPORT/SelectedCOM", 0);

  global->setConfigPath(previous);
  for (const char* folder : {"Config", "logFile", "AGNSS_File", "database", "dump"}) {
    EXPECT_EQ(dv::test::modeOf(base.filePath(folder)), 0700u) << folder;
  }
  EXPECT_EQ(dv::test::modeOf(base.filePath("Config/Config.ini")), 0600u);
  EXPECT_EQ(dv::test::notPrivate(base.filePath("Config")), QStringList());
}

TEST(Startup, ACopyStartedInTheSameSecondGetsItsOwnDatabase) {
  QTemporaryDir dir;
  const QString path = dir.filePath(" DRAVO2-05090307");
  ClaimedPath first = claimDatabasePath(path);
  EXPECT_EQ(first.path, path);
  ClaimedPath second = claimDatabasePath(path);
  EXPECT_EQ(second.path, path + "-2");
  EXPECT_EQ(claimDatabasePath(path).path, path + "-3");
  first.lock = {};
  EXPECT_EQ(claimDatabasePath(path).path, path);
}

TEST(Startup, ALogNumberHeldByARunningCopyIsSkipped) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  ASSERT_TRUE(QDir().mkdir("logFile"));
  {
    dv::NumberedLock running = claimProgramLogNumber(1);
    EXPECT_EQ(running.number, 1);
    EXPECT_EQ(claimProgramLogNumber(1).number, 2);
    EXPECT_EQ(claimProgramLogNumber(4).number, 4);
  }
  EXPECT_EQ(claimProgramLogNumber(1).number, 1);
  QDir::setCurrent(previous);
}

TEST(Startup, RecordTypesAreKnownByTheirNames) {
  registerMetaTypes();
  for (const char* name : {"valid_value_s<double_t>", "valid_value_s<qint64>", "satliteinfo_s", "sig_satinfo_s",
                           "nmea_s", "prvl_s", "pstm_s"}) {
    EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
  }
  QMap<int, sig_satinfo_s> systems;
  systems[1].sys_id = 1;
  systems[4].sys_id = 4;
  const QVariant held = QVariant::fromValue(systems);
  ASSERT_TRUE(QMetaType::hasRegisteredConverterFunction(held.userType(),
                                                        qMetaTypeId<QtMetaTypePrivate::QAssociativeIterableImpl>()));
  const QAssociativeIterable iterable = held.value<QAssociativeIterable>();
  EXPECT_EQ(iterable.size(), 2);
  EXPECT_EQ(iterable.value(4).value<sig_satinfo_s>().sys_id, 4);
}

}  // namespace
