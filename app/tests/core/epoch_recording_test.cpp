// The compact list of stored epochs: every stored field and signal comes back as it went in, whatever its
// magnitude; cutting keeps the first epochs; copies share the epochs until one of them changes.
#include <gtest/gtest.h>

#include <limits>

#include "epoch_recording.h"
#include "stored_epoch_checks.h"

namespace {

constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
constexpr qint64 kHighest = std::numeric_limits<qint64>::max();

satliteinfo_s levels(qint64 elevation, qint64 azimuth, qint64 snr, bool snrValid = true) {
  return satliteinfo_s{{true, true, elevation}, {true, true, azimuth}, {snrValid, true, snr}};
}

nmea_s epochWith(QVector<sig_satinfo_s> first, QVector<sig_satinfo_s> second = {}) {
  nmea_s epoch;
  epoch.utc_time = QTime(23, 59, 59, 999);
  epoch.nmea_date = QDate(2024, 2, 29);
  epoch.status = true;
  epoch.fixmode = 3;
  epoch.latitude = {true, true, -45.877591500};
  epoch.diffid = {true, true, kLowest};
  epoch.total_epochs = 0xFFFFFFFFu;
  epoch.ttff_fix_time = QDateTime::fromMSecsSinceEpoch(kHighest / 4, Qt::UTC);
  epoch.sat_tables = {std::move(first), std::move(second)};
  return epoch;
}

sig_satinfo_s entry(int sys, int sat, bool used, QMap<int, satliteinfo_s> sigs) {
  sig_satinfo_s table{sys, {}};
  table.sats[sat] = sat_entry_s{used, std::move(sigs)};
  return table;
}

TEST(EpochRecording, EveryStoredFieldAndSignalComesBackWhateverItsMagnitude) {
  const struct Case {
    const char* what;
    nmea_s epoch;
  } cases[] = {
      {"nothing valid, no satellites", nmea_s()},
      {"extreme levels and numbers",
       epochWith({entry(255, -1, true, {{0, levels(kLowest, kHighest, -1)}, {63, levels(64, 359, 0, false)}}),
                  entry(-1, std::numeric_limits<int>::max(), false,
                        {{std::numeric_limits<int>::min(), levels(-90, 0, 99)}})})},
      {"both antennas, a system that comes back",
       epochWith({entry(1, 5, true, {{1, levels(45, 120, 40)}}), entry(4, 70, false, {{1, levels(10, 20, 30)}}),
                  entry(1, 7, true, {{6, levels(1, 2, 3)}})},
                 {entry(32, 12, true, {{1, levels(80, 300, 50)}, {5, levels(80, 300, 48)}})})},
  };
  EpochRecording recording;
  for (const Case& c : cases) recording.append(c.epoch);
  ASSERT_EQ(recording.size(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < recording.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    stored_epoch::expectSameEpoch(recording.at(i), cases[i].epoch);
    for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
      EXPECT_EQ(recording.hasSatellites(i, antenna), !cases[i].epoch.sat_tables[antenna].isEmpty()) << antenna;
    }
  }
}

TEST(EpochRecording, CuttingKeepsTheFirstEpochsAndCopiesShareUntilOneChanges) {
  constexpr int kEpochs = 5000;  // more than one chunk of epochs and block of signals
  EpochRecording recording;
  for (int n = 0; n < kEpochs; ++n) {
    QMap<int, satliteinfo_s> sigs;
    for (int sig = 1; sig <= 40; ++sig) sigs[sig] = levels(n % 90, sig, n);
    nmea_s epoch = epochWith({entry(8, n % 36 + 1, n % 2 == 0, sigs)});
    epoch.total_epochs = static_cast<quint64>(n);
    recording.append(epoch);
  }
  const EpochRecording copy = recording;
  const std::size_t whole = recording.bytes();
  recording.truncate(3);
  EXPECT_LT(recording.bytes(), whole);
  ASSERT_EQ(recording.size(), 3);
  EXPECT_EQ(recording.at(2).total_epochs, 2u);
  EXPECT_EQ(recording.at(2).sat_tables[0][0].sats.keys(), QList<int>{3});
  ASSERT_EQ(copy.size(), kEpochs);
  EXPECT_EQ(copy.bytes(), whole);
  const nmea_s last = copy.at(kEpochs - 1);
  EXPECT_EQ(last.total_epochs, static_cast<quint64>(kEpochs - 1));
  EXPECT_EQ(last.sat_tables[0][0].sats.first().sigs[40].snr.value, kEpochs - 1);
}

}  // namespace
