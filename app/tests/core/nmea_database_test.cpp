// The epoch store on a real DuckDB file: rows written, NULLs, row ids, read-back, file life, bad states, and
// the database thread with its live and catch-up modes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <thread>
#include <tuple>
#include <vector>

#include "database/qduckdb.h"
#include "database/qnmeaapi.h"
#include "database/qnmeaapisender.h"
#include "dv_global.h"
#include "private_data.h"
#include "stored_epoch_checks.h"
#include "wait_for.h"

namespace {

using stored_epoch::expectSameEpoch;
using stored_epoch::expectSameTables;

sig_satinfo_s satSystem(int sys, std::initializer_list<int> sats, std::initializer_list<int> signalIds, bool used) {
  sig_satinfo_s entry{sys, {}};
  for (const int sat : sats) {
    sat_entry_s& s = entry.sats[sat];
    s.used = used;
    for (const int sig : signalIds)
      s.sigs[sig] = satliteinfo_s{{true, true, sat % 90}, {true, true, 3 * sat}, {sig != 6, true, 40}};
  }
  return entry;
}

// An epoch with every stored field set, satellites on both antennas; `n` makes it distinct.
nmea_s fullEpoch(int n) {
  nmea_s e;
  e.utc_time = QTime(9, 27, 50, 120).addSecs(n);
  e.nmea_date = QDate(2011, 5, 28);
  e.status = true;
  e.nmea_source = nmea_s::source_nmea;
  e.current_sentence = nmea_s::RMC;
  e.head_sentence = nmea_s::RMC;
  e.fixmode = 3;
  e.nav_status = 'V';
  e.gnss_quality = 4;
  int i = 0;
  for (auto* v : {&e.latitude, &e.longitude, &e.altitude, &e.speed, &e.cog, &e.mag, &e.pdop, &e.hdop, &e.vdop, &e.sep,
                  &e.diffage}) {
    *v = {true, true, n + 0.25 * ++i};
  }
  e.diffid = {true, true, 1234};
  e.total_epochs = n;
  e.fixed_epochs = n - 1;
  e.rtk_fixed = 7;
  e.rtk_float = 5;
  e.ttff_send_time = QDateTime(QDate(2011, 5, 28), QTime(9, 27, 0), Qt::UTC);
  e.ttff_receive_time = e.ttff_send_time.addSecs(1);
  e.ttff_fix_time = e.ttff_send_time.addMSecs(31500);
  e.ttff_ttffstate = 1;
  e.sat_tables[0] = {satSystem(1, {5, 7, 30}, {1, 6}, true), satSystem(4, {70}, {1}, false)};
  e.sat_tables[1] = {satSystem(32, {12, 19}, {1, 5}, true)};
  return e;
}

// Four systems of 60 satellites with 15 signals each on the first antenna.
nmea_s epochWithManySignals(int n) {
  nmea_s big = fullEpoch(n);
  const std::initializer_list<int> many = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int sys : {1, 4, 8, 32}) {
    sig_satinfo_s entry{sys, {}};
    for (int sat = 1; sat <= 60; ++sat) entry.sats[sat] = satSystem(sys, {sat}, many, sat % 2).sats[sat];
    big.sat_tables[0].append(entry);
  }
  return big;
}

// Nothing valid and no satellites: every nullable column is NULL.
nmea_s emptyEpoch() {
  nmea_s e;
  e.status = false;
  return e;
}

int signalCount(const nmea_s& e) {
  int count = 0;
  for (const auto& table : e.sat_tables) {
    for (const sig_satinfo_s& entry : table) {
      for (const sat_entry_s& sat : entry.sats) count += sat.sigs.size();
    }
  }
  return count;
}

// A store whose configured database file lives in a fresh folder.
class EpochStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    path = folder.filePath("GNSS");
    dv_global::instance()->setDatabasePath(path);
  }

  // The single number a query of the store's own connection gives.
  qint64 number(const std::string& sql) {
    const auto result = store->database()->query(sql);
    EXPECT_TRUE(result && !result->HasError()) << sql;
    return result && !result->HasError() ? result->GetValue(0, 0).GetValue<int64_t>() : -1;
  }
  std::string text(const std::string& sql) {
    const auto result = store->database()->query(sql);
    EXPECT_TRUE(result && !result->HasError()) << sql;
    return result && !result->HasError() ? result->GetValue(0, 0).ToString() : std::string();
  }
  void write(const std::vector<nmea_s>& epochs) {
    for (const nmea_s& e : epochs) store->push(e);
    store->writePending();
  }

  QTemporaryDir folder;
  QString path;
  std::unique_ptr<QNMEAAPI> store = std::make_unique<QNMEAAPI>();
};

TEST_F(EpochStore, RowsEqualTheEpochsAndReadBackAsAList) {
  ASSERT_TRUE(store->open(path));
  EXPECT_TRUE(store->isOpen());
  EXPECT_TRUE(QFileInfo::exists(path));
  const std::vector<nmea_s> epochs{fullEpoch(1), emptyEpoch(), fullEpoch(2)};
  write(epochs);

  EXPECT_EQ(number("SELECT count(*) FROM nmea_s"), 3);
  EXPECT_EQ(number("SELECT max(row_id) FROM nmea_s"), 3);
  EXPECT_EQ(number("SELECT count(*) FROM sat_info"), 2 * signalCount(epochs[0]));
  EXPECT_EQ(number("SELECT min(row_id) FROM sat_info"), 1);
  EXPECT_EQ(number("SELECT max(row_id) FROM sat_info"), 2 * signalCount(epochs[0]));
  EXPECT_EQ(number("SELECT count(*) FROM sat_info WHERE nmea_row_id = 2"), 0);
  EXPECT_EQ(number("SELECT min(row_id) FROM sat_info WHERE nmea_row_id = 3"), signalCount(epochs[0]) + 1);
  EXPECT_EQ(number("SELECT count(*) FROM sat_info WHERE antenna_id = 1"), 2 * 4);
  EXPECT_EQ(text("SELECT utc_time FROM nmea_s WHERE row_id = 1"), "092751.120");
  EXPECT_EQ(number("SELECT nmea_date FROM nmea_s WHERE row_id = 1"), 20110528);
  EXPECT_EQ(number("SELECT ttff_fix_time FROM nmea_s WHERE row_id = 1"), epochs[0].ttff_fix_time.toMSecsSinceEpoch());
  EXPECT_EQ(number("SELECT sum(status) FROM nmea_s"), 2);
  EXPECT_EQ(number("SELECT count(*) FROM nmea_s WHERE row_id = 2 AND utc_time IS NULL AND nmea_date IS NULL AND "
                   "latitude IS NULL AND diffage IS NULL AND diffid IS NULL AND ttff_send_time IS NULL AND "
                   "ttff_receive_time IS NULL AND ttff_fix_time IS NULL"),
            1);
  EXPECT_EQ(number("SELECT count(*) FROM sat_info WHERE snr IS NULL"), 2 * 3);  // signal 6 of the GPS satellites
  EXPECT_EQ(number("SELECT count(DISTINCT used) FROM sat_info"), 2);

  const QList<nmea_s> read = store->readBack();
  ASSERT_EQ(read.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectSameEpoch(read[i], epochs[i]);
  }
  EXPECT_TRUE(store->readBack().isEmpty());

  store->close();
  EXPECT_FALSE(store->isOpen());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(path + ".wal"));
}

TEST_F(EpochStore, ReadBackRebuildsTablesAcrossChunks) {
  ASSERT_TRUE(store->open(path));
  // A system that comes back after another forms an entry of its own; neighbours of one system merge.
  nmea_s returning = fullEpoch(1);
  returning.sat_tables[0] = {satSystem(1, {3}, {1}, true), satSystem(4, {70}, {1}, true),
                             satSystem(1, {5}, {1}, false)};
  nmea_s merging = fullEpoch(2);
  merging.sat_tables[0] = {satSystem(8, {3}, {1}, true), satSystem(8, {5}, {7}, false)};
  // Thousands of signals an epoch: the groups span the result's chunks.
  std::vector<nmea_s> epochs{returning};
  for (int n = 3; n < 6; ++n) epochs.push_back(epochWithManySignals(n));
  epochs.push_back(merging);
  write(epochs);
  ASSERT_GT(number("SELECT count(*) FROM sat_info"), 3 * 2048);

  const QList<nmea_s> read = store->readBack();
  ASSERT_EQ(read.size(), static_cast<int>(epochs.size()));
  for (std::size_t i = 0; i + 1 < epochs.size(); ++i) {
    SCOPED_TRACE(i);
    expectSameTables(read[static_cast<int>(i)], epochs[i]);
  }
  const QVector<sig_satinfo_s>& merged = read.back().sat_tables[0];
  ASSERT_EQ(merged.size(), 1);
  EXPECT_EQ(merged[0].sats.keys(), (QList<int>{3, 5}));
}

// A backlog larger than one live list comes back in bounded lists that together hold every epoch once, in order.
TEST_F(EpochStore, ABacklogReadsBackInBoundedListsWithoutLosingAnEpoch) {
  ASSERT_TRUE(store->open(path));
  constexpr int kEpochs = 2 * static_cast<int>(QNMEAAPI::kLiveListEpochs) + 3;
  std::vector<nmea_s> epochs;
  for (int n = 1; n <= kEpochs; ++n) epochs.push_back(fullEpoch(n));
  write(epochs);

  std::vector<quint64> ids;
  for (QList<nmea_s> list = store->readBack(); !list.isEmpty(); list = store->readBack()) {
    EXPECT_LE(static_cast<quint64>(list.size()), QNMEAAPI::kLiveListEpochs);
    for (const nmea_s& e : list) ids.push_back(e.total_epochs);
    ASSERT_LE(ids.size(), epochs.size());
  }
  std::vector<quint64> expected(kEpochs);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(ids, expected);
}

// A catch-up holds no more than the read-back limit: the first epochs that fit, whole, and a count of the rest,
// which are not read back later either.
TEST_F(EpochStore, ACatchUpHoldsWhatTheReadBackLimitAllowsAndCountsTheRest) {
  constexpr int kEpochs = 60;
  constexpr int kLimitMiB = 1;
  const QString previous = dv_global::instance()->configPath();
  dv_global::instance()->setConfigPath(folder.filePath("Config.ini"));
  std::vector<nmea_s> epochs;
  for (int n = 1; n <= kEpochs; ++n) epochs.push_back(epochWithManySignals(n));
  for (const bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "limited" : "default limit");
    {
      QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
      settings.clear();
      if (limited) settings.setValue("DataBase/ReadBackLimitMB", kLimitMiB);
    }
    ASSERT_TRUE(store->open(path));
    write(epochs);
    const EpochRecording recording = store->readRecording();
    if (limited) {
      ASSERT_GT(recording.size(), 0);
      EXPECT_LT(recording.size(), kEpochs);
      EXPECT_LE(recording.bytes(), std::size_t{kLimitMiB} << 20);
    } else {
      ASSERT_EQ(recording.size(), kEpochs);
    }
    EXPECT_EQ(recording.size() + recording.epochsLeftOut(), kEpochs);
    for (int i = 0; i < recording.size(); ++i) {
      SCOPED_TRACE(i);
      expectSameEpoch(recording.at(i), epochs[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(store->readBack().isEmpty());
  }
  dv_global::instance()->setConfigPath(previous);
}

TEST_F(EpochStore, OpeningAgainStartsWithEmptyTablesAndRowOne) {
  ASSERT_TRUE(store->open(path));
  write({fullEpoch(1), fullEpoch(2)});
  ASSERT_TRUE(store->open(path));
  EXPECT_EQ(number("SELECT count(*) FROM nmea_s"), 0);
  write({fullEpoch(3)});
  EXPECT_EQ(number("SELECT min(row_id) FROM nmea_s"), 1);
  EXPECT_EQ(number("SELECT min(row_id) FROM sat_info"), 1);
  EXPECT_EQ(number("SELECT min(nmea_row_id) FROM sat_info"), 1);
}

// A store that never opened has no tables yet; its close still deletes what an earlier run left of the
// configured database, and nothing else.
TEST_F(EpochStore, ACloseBeforeAnyOpenDeletesTheConfiguredFilesOnly) {
  const QString other = folder.filePath("GNSS.keep");
  for (const QString& file : {path, path + ".wal", other}) {
    QFile leftover(file);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)) << file.toStdString();
  }
  store->close();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(path + ".wal"));
  EXPECT_TRUE(QFileInfo::exists(other));
  EXPECT_FALSE(store->isOpen());
}

TEST_F(EpochStore, EpochsOutsideAnOpenStoreAreNeverWritten) {
  store->push(fullEpoch(1));
  ASSERT_TRUE(store->open(path));
  store->push(fullEpoch(2));
  ASSERT_TRUE(store->open(path));  // closes first: the waiting epoch goes
  write({});
  EXPECT_EQ(number("SELECT count(*) FROM nmea_s"), 0);
  EXPECT_EQ(store->ringDrops() + store->writeDrops(), 0u);
}

TEST_F(EpochStore, FullRingDropsAndCountsTheEpoch) {
  ASSERT_TRUE(store->open(path));
  const nmea_s epoch = emptyEpoch();
  for (std::size_t i = 0; i <= QNMEAAPI::kRingCapacity; ++i) store->push(epoch);
  EXPECT_EQ(store->ringDrops(), 1u);
  store->writePending();
  EXPECT_EQ(number("SELECT count(*) FROM nmea_s"), static_cast<qint64>(QNMEAAPI::kRingCapacity));
}

TEST_F(EpochStore, TheDatabaseTakesTheMemoryAndThreadsTheSettingsAllow) {
  struct Case {
    QVariant memoryLimitMB, threads;
    std::string memoryLimit;
    qint64 threadCount;
  };
  // A value that is no positive whole number, or one out of reach, gives the default.
  const Case cases[] = {{{}, {}, "64.0 MiB", 1},
                        {256, 2, "256.0 MiB", 2},
                        {0, -3, "64.0 MiB", 1},
                        {"lots", "2.5", "64.0 MiB", 1},
                        {QVariant::fromValue(std::numeric_limits<qulonglong>::max()), 100000, "64.0 MiB", 1}};
  const QString previous = dv_global::instance()->configPath();
  dv_global::instance()->setConfigPath(folder.filePath("Config.ini"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryLimit);
    {
      QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
      settings.clear();
      if (c.memoryLimitMB.isValid()) settings.setValue("DataBase/MemoryLimitMB", c.memoryLimitMB);
      if (c.threads.isValid()) settings.setValue("DataBase/Threads", c.threads);
    }
    ASSERT_TRUE(store->open(path));
    EXPECT_EQ(text("SELECT current_setting('memory_limit')"), c.memoryLimit);
    EXPECT_EQ(number("SELECT current_setting('threads')"), c.threadCount);
  }
  dv_global::instance()->setConfigPath(previous);
}

TEST_F(EpochStore, EveryFileOfTheDatabaseIsPrivateAndStaysOutOfChildren) {
  ASSERT_TRUE(store->open(path));
  write({fullEpoch(1)});
  EXPECT_EQ(dv::test::openFilesUnder(folder.path()).size(), 2);  // the database and its write-ahead log
  EXPECT_EQ(dv::test::inheritableUnder(folder.path()), QStringList());
  EXPECT_EQ(dv::test::notPrivate(folder.path()), QStringList());
}

TEST_F(EpochStore, UnwritableFolderLeavesTheStoreInert) {
  QSignalSpy errors(store->database(), &QDuckDB::errorChanged);
  EXPECT_FALSE(store->open(folder.filePath("missing/GNSS")));
  EXPECT_EQ(errors.count(), 1);
  EXPECT_FALSE(store->isOpen());
  store->push(fullEpoch(1));
  store->writePending();
  EXPECT_TRUE(store->readBack().isEmpty());
  EXPECT_EQ(store->database()->query("SELECT 1"), nullptr);
  store->close();
}

TEST_F(EpochStore, DuplicateKeysDropTheBatchAndWritingGoesOn) {
  // A file other than the configured one survives close, tables and rows included.
  const QString other = folder.filePath("other.db");
  ASSERT_TRUE(store->open(other));
  write({fullEpoch(1), fullEpoch(2)});
  store->close();
  ASSERT_TRUE(QFileInfo::exists(other));

  QSignalSpy errors(store->database(), &QDuckDB::errorChanged);
  ASSERT_TRUE(store->open(other));
  EXPECT_EQ(errors.count(), 2);         // both tables exist
  write({fullEpoch(3), fullEpoch(4)});  // rows 1 and 2 again
  EXPECT_EQ(store->writeDrops(), 2u);
  EXPECT_GT(errors.count(), 2);
  write({fullEpoch(5)});
  EXPECT_EQ(store->writeDrops(), 2u);
  EXPECT_EQ(number("SELECT count(*) FROM nmea_s"), 3);
  EXPECT_EQ(number("SELECT total_epochs FROM nmea_s WHERE row_id = 3"), 5);
  store->close();
}

// Values at the edges of the narrower column types: one that fits is stored as it is; one that does not is
// refused with its epoch's rows, and writing goes on.
TEST_F(EpochStore, AValueItsColumnCannotHoldDropsItsEpochOnly) {
  constexpr qint64 kInt32Max = std::numeric_limits<std::int32_t>::max();
  constexpr qint64 kInt32Min = std::numeric_limits<std::int32_t>::min();
  constexpr quint64 kUInt32Max = std::numeric_limits<std::uint32_t>::max();
  const std::string lastEpoch = " FROM nmea_s ORDER BY row_id DESC LIMIT 1";
  const std::string firstSignalOfLastEpoch =
      " FROM sat_info WHERE nmea_row_id = (SELECT max(row_id) FROM nmea_s) ORDER BY row_id LIMIT 1";
  const auto firstSignal = [](nmea_s& e) -> satliteinfo_s& { return e.sat_tables[0][0].sats.first().sigs.first(); };
  struct Case {
    const char* name;
    std::function<void(nmea_s&)> set;
    std::string stored;  // empty: refused
    std::string query;
  };
  const std::vector<Case> cases{
      {"counter at its largest", [&](nmea_s& e) { e.total_epochs = kUInt32Max; }, "4294967295",
       "SELECT total_epochs" + lastEpoch},
      {"counter past it", [&](nmea_s& e) { e.rtk_float = kUInt32Max + 1; }, "", ""},
      {"station id at its smallest", [&](nmea_s& e) { e.diffid.value = kInt32Min; }, "-2147483648",
       "SELECT diffid" + lastEpoch},
      {"station id past its largest", [&](nmea_s& e) { e.diffid.value = kInt32Max + 1; }, "", ""},
      {"SNR at its largest", [&](nmea_s& e) { firstSignal(e).snr.value = kInt32Max; }, "2147483647",
       "SELECT snr" + firstSignalOfLastEpoch},
      {"elevation at its smallest", [&](nmea_s& e) { firstSignal(e).elevation.value = kInt32Min; }, "-2147483648",
       "SELECT elevation" + firstSignalOfLastEpoch},
      {"TTFF state below zero", [&](nmea_s& e) { e.ttff_ttffstate = -1; }, "", ""},
      {"TTFF instant before 1970",
       [&](nmea_s& e) { e.ttff_fix_time = QDateTime(QDate(1969, 12, 31), QTime(23, 59), Qt::UTC); }, "", ""},
      {"last moment of a day", [&](nmea_s& e) { e.utc_time = QTime(23, 59, 59, 999); }, "235959.999",
       "SELECT utc_time" + lastEpoch},
      {"midnight", [&](nmea_s& e) { e.utc_time = QTime(0, 0); }, "000000.000", "SELECT utc_time" + lastEpoch},
  };
  ASSERT_TRUE(store->open(path));
  quint64 drops = 0;
  qint64 rows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nmea_s e = fullEpoch(1);
    c.set(e);
    write({e});
    const bool refused = c.stored.empty();
    drops += refused ? 1 : 0;
    rows += refused ? 0 : 1;
    EXPECT_EQ(store->writeDrops(), drops);
    EXPECT_EQ(number("SELECT count(*) FROM nmea_s"), rows);
    EXPECT_EQ(number("SELECT count(*) FROM sat_info"), rows * signalCount(e));
    if (!refused) {
      EXPECT_EQ(text(c.query), c.stored);
    }
  }
  store->close();
}

// A tick of three epochs in which DuckDB refuses a row, mid-tick or at the flush: the epochs counted as dropped
// (all up to the refused row, or the whole tick) leave no row in either table, the rest keep every row, and the
// next tick writes as usual.
TEST_F(EpochStore, ADroppedEpochLeavesNoRowInEitherTable) {
  constexpr qint64 kPastInt32 = qint64{std::numeric_limits<std::int32_t>::max()} + 1;
  constexpr quint64 kPastUInt32 = quint64{std::numeric_limits<std::uint32_t>::max()} + 1;
  const int signalRows = signalCount(fullEpoch(1));
  struct Case {
    const char* name;
    std::function<void(nmea_s&)> spoilSecond;  // empty: the second epoch is sound
    const char* takenTable;                    // a row id taken before the tick, in this table
    qint64 takenRowId;
    quint64 drops;
    std::string keptRowIds;  // nmea_s after this tick and the next
  };
  const std::vector<Case> cases{
      {"signal value its column cannot hold",
       [](nmea_s& e) { e.sat_tables[0][0].sats.first().sigs.first().elevation.value = kPastInt32; }, nullptr, 0, 2,
       "3,4"},
      {"epoch value its column cannot hold", [](nmea_s& e) { e.rtk_float = kPastUInt32; }, nullptr, 0, 2, "3,4"},
      {"signal row id taken", {}, "sat_info", signalRows + 1, 3, "4"},
      {"epoch row id taken", {}, "nmea_s", 2, 3, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(store->open(path));
    const quint64 dropsBefore = store->writeDrops();
    const std::string takenRowId = std::to_string(c.takenRowId);
    if (c.takenTable) {
      store->database()->query(std::string("INSERT INTO ") + c.takenTable + " (row_id) VALUES (" + takenRowId + ")");
    }
    nmea_s second = fullEpoch(2);
    if (c.spoilSecond) c.spoilSecond(second);
    write({fullEpoch(1), second, fullEpoch(3)});
    EXPECT_EQ(store->writeDrops() - dropsBefore, c.drops);
    if (c.takenTable) {
      store->database()->query(std::string("DELETE FROM ") + c.takenTable + " WHERE row_id = " + takenRowId);
    }
    write({fullEpoch(4)});
    EXPECT_EQ(store->writeDrops() - dropsBefore, c.drops);
    EXPECT_EQ(text("SELECT string_agg(row_id::VARCHAR, ',' ORDER BY row_id) FROM nmea_s"), c.keptRowIds);
    EXPECT_EQ(number("SELECT count(*) FROM sat_info"), number("SELECT count(*) FROM nmea_s") * signalRows);
    EXPECT_EQ(number("SELECT count(*) FROM sat_info WHERE nmea_row_id NOT IN (SELECT row_id FROM nmea_s)"), 0);
    store->close();
  }
}

void pause(int ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  waitFor([&] { return elapsed.hasExpired(ms); });
}

TEST_F(EpochStore, SenderDeliversLiveThenCatchesUpWhenTheParserIsIdle) {
  dv_global::instance()->setParserBusy(false);
  QNMEAAPISender sender;
  std::vector<QList<nmea_s>> lists;
  QObject::connect(&sender, &QNMEAAPISender::qNMEAChanged, [&lists](QList<nmea_s> epochs) { lists.push_back(epochs); });
  QObject::connect(&sender, &QNMEAAPISender::recordingRead,
                   [&lists](const EpochRecording& recording) { lists.push_back(recording.toList()); });
  const auto epochsDelivered = [&lists] {
    std::vector<quint64> ids;
    for (const auto& list : lists) {
      for (const nmea_s& e : list) ids.push_back(e.total_epochs);
    }
    return ids;
  };

  emit sender.open(path);
  ASSERT_TRUE(waitFor([&] { return sender.isOpen(); }));
  for (int n = 1; n <= 3; ++n) emit sender.push(fullEpoch(n));
  ASSERT_TRUE(waitFor([&] { return epochsDelivered().size() == 3; }));
  EXPECT_EQ(epochsDelivered(), (std::vector<quint64>{1, 2, 3}));
  // With nothing new, every tick still delivers an empty list.
  const std::size_t listsSoFar = lists.size();
  ASSERT_TRUE(waitFor([&] { return lists.size() > listsSoFar; }));
  EXPECT_TRUE(lists.back().isEmpty());

  emit sender.changeGet(false);
  for (int n = 4; n <= 6; ++n) emit sender.push(fullEpoch(n));
  dv_global::instance()->setParserBusy(true);
  emit sender.changeGet(true);
  // Once the store has taken the new epochs it has also taken the switch sent before them: whatever it read back
  // until then is already posted here, and goes before the count starts, however late the ticks come.
  ASSERT_TRUE(waitFor([&] { return sender.epochsTaken() == 6; }));
  QCoreApplication::processEvents();
  lists.clear();
  pause(2 * QNMEAAPI::kTickMs);
  EXPECT_TRUE(lists.empty());  // nothing at all while the parser is busy

  dv_global::instance()->setParserBusy(false);
  ASSERT_TRUE(waitFor([&] { return !lists.empty(); }));
  EXPECT_EQ(lists.front().size(), 3);
  EXPECT_EQ(epochsDelivered(), (std::vector<quint64>{4, 5, 6}));
  expectSameEpoch(lists.front().back(), fullEpoch(6));

  emit sender.close();
  ASSERT_TRUE(waitFor([&] { return !sender.isOpen(); }));
  EXPECT_FALSE(QFileInfo::exists(path));
}

// A catch-up belongs to the file it was due for: opened again with reading back on, the store reads the new
// file's epochs back live, and never as a catch-up. The parser stays busy throughout, so that a catch-up could
// not come however the ticks fall.
TEST_F(EpochStore, OpenedAgainWithReadingBackOnTheStoreReadsTheNewFileLive) {
  dv_global::instance()->setParserBusy(true);
  QNMEAAPISender sender;
  std::vector<quint64> live;
  int lists = 0, catchUps = 0;
  QObject::connect(&sender, &QNMEAAPISender::qNMEAChanged, [&](const QList<nmea_s>& epochs) {
    ++lists;
    for (const nmea_s& e : epochs) live.push_back(e.total_epochs);
  });
  QObject::connect(&sender, &QNMEAAPISender::recordingRead, [&](const EpochRecording&) { ++catchUps; });
  emit sender.changeGet(false);
  emit sender.open(path);
  for (int n = 1; n <= 3; ++n) emit sender.push(fullEpoch(n));
  emit sender.changeGet(true);  // the catch-up of epochs 1 to 3 is due, held back by the busy parser
  emit sender.open(path);
  for (int n = 4; n <= 6; ++n) emit sender.push(fullEpoch(n));
  // Step by step as a busy machine lets the store open (twice), write and read.
  const auto progress = [&] { return std::make_tuple(sender.isOpen(), sender.epochsTaken(), lists); };
  EXPECT_TRUE(waitForSteps([&] { return live.size() == 3; }, progress)) << live.size();
  EXPECT_EQ(live, (std::vector<quint64>{4, 5, 6}));
  dv_global::instance()->setParserBusy(false);
  const int seen = lists;
  ASSERT_TRUE(waitFor([&] { return lists >= seen + 2; }));  // ticks in which a catch-up would come
  EXPECT_EQ(catchUps, 0);
}

// A producer faster than the ticks: reserving before each push makes it wait instead of overrunning the ring,
// however slowly the machine lets the store write.
TEST_F(EpochStore, AProducerThatReservesRoomLosesNoEpoch) {
  QNMEAAPISender sender;
  qint64 delivered = 0;
  QObject::connect(&sender, &QNMEAAPISender::qNMEAChanged, [&](QList<nmea_s> epochs) { delivered += epochs.size(); });
  emit sender.open(path);
  ASSERT_TRUE(waitFor([&] { return sender.isOpen(); }));
  constexpr qint64 kEpochs = 3 * QNMEAAPI::kRingCapacity;
  std::thread producer([&sender] {
    const nmea_s epoch = emptyEpoch();
    for (qint64 i = 0; i < kEpochs; ++i) {
      sender.reserveRoom();
      emit sender.push(epoch);
    }
  });
  const bool allStored = waitForSteps([&] { return delivered == kEpochs; }, [&] { return delivered; });
  producer.join();
  EXPECT_TRUE(allStored) << delivered << " of " << kEpochs;
}

// The store says it is caught up only once every epoch given to it is written and its read-back posted, live
// or held for a catch-up; what it has read back by then holds them all.
TEST_F(EpochStore, CaughtUpOnlyOnceEveryEpochPushedIsReadBack) {
  dv_global::instance()->setParserBusy(false);
  QNMEAAPISender sender;
  qint64 live = 0, caughtUpLater = 0;
  QObject::connect(&sender, &QNMEAAPISender::qNMEAChanged, [&](const QList<nmea_s>& epochs) { live += epochs.size(); });
  QObject::connect(&sender, &QNMEAAPISender::recordingRead,
                   [&](const EpochRecording& recording) { caughtUpLater += recording.size(); });
  constexpr int kEpochs = 3;
  const auto pushEpochs = [&sender] {
    for (int n = 1; n <= kEpochs; ++n) {
      sender.reserveRoom();
      emit sender.push(fullEpoch(n));
    }
  };
  emit sender.open(path);
  ASSERT_TRUE(waitFor([&] { return sender.isOpen(); }));

  pushEpochs();
  ASSERT_TRUE(waitFor([&] { return sender.caughtUp(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(live, kEpochs);

  emit sender.changeGet(false);
  pushEpochs();
  pause(3 * QNMEAAPI::kTickMs);
  EXPECT_FALSE(sender.caughtUp());  // written, but not yet read back
  emit sender.changeGet(true);
  ASSERT_TRUE(waitFor([&] { return sender.caughtUp(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(caughtUpLater, kEpochs);
  EXPECT_EQ(live, kEpochs);
  EXPECT_EQ(sender.droppedEpochs(), 0u);
}

// A closed store, and one whose thread is about to end, hold no producer up: more reservations than the ring
// holds all return. Nothing is pushed, so only that can end the wait.
TEST_F(EpochStore, AClosedOrEndingStoreHoldsNoProducerUp) {
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "ending" : "closed");
    store = std::make_unique<QNMEAAPI>();
    if (open) {
      ASSERT_TRUE(store->open(path));
    }
    std::atomic<bool> returned{false};
    std::thread producer([&] {
      for (std::size_t i = 0; i <= QNMEAAPI::kRingCapacity; ++i) store->reserveRoom();
      returned = true;
    });
    if (open) store->releaseProducers();
    EXPECT_TRUE(waitFor([&] { return returned.load(); }));
    // A producer still waiting is let go, so that the test ends.
    store->releaseProducers();
    store->close();
    producer.join();
  }
}

}  // namespace
