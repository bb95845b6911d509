#include "nmea_s.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kStart(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

TEST(NmeaRecord, DefaultIsAFreshEpoch) {
  const nmea_s r;
  EXPECT_EQ(r.epoch_end_types, (QVector<int>{0, 1, 5, 6, 2}));
  EXPECT_EQ(r.total_epochs + r.fixed_epochs + r.rtk_fixed + r.rtk_float, 0u);
  EXPECT_EQ(r.ttff_ttffstate, 0);
  EXPECT_TRUE(r.new_epoch);
  EXPECT_EQ(r.current_sentence, -1);
  EXPECT_FALSE(r.latitude.valid);
  EXPECT_TRUE(r.latitude.defaulted);
}

TEST(NmeaRecord, ClearResetsTheRunButKeepsStatus) {
  nmea_s r;
  r.status = true;
  r.latitude = {true, false, 51.5};
  r.sep = {true, false, 47.0};
  r.diffid = {true, false, 12};
  r.total_epochs = 9;
  r.gnss_quality = 4;
  r.av_status = 0;
  r.sat_tables[1].append(sig_satinfo_s{1, {}});
  r.sys_order[0].append(1);
  r.sentence_counts.insert(nmea_s::GGA, 1);
  r.epoch_end_types = {nmea_s::GGA};
  r.update_ttff(kStart, nmea_s::send_time);

  r.clear(nmea_s::source_rtcm);
  EXPECT_TRUE(r.status);
  EXPECT_EQ(r.nmea_source, 1);
  EXPECT_FALSE(r.latitude.valid);
  EXPECT_EQ(r.latitude.value, 0);
  EXPECT_FALSE(r.sep.valid);
  EXPECT_FALSE(r.diffid.valid);
  EXPECT_EQ(r.total_epochs, 0u);
  EXPECT_EQ(r.gnss_quality, -1);
  EXPECT_EQ(r.av_status, 1);
  EXPECT_TRUE(r.sat_tables[1].isEmpty());
  EXPECT_TRUE(r.sys_order[0].isEmpty());
  EXPECT_TRUE(r.sentence_counts.isEmpty());
  EXPECT_FALSE(r.ttff_send_time.isValid());
  EXPECT_EQ(r.epoch_end_types, (QVector<int>{nmea_s::GGA}));
}

struct TtffStep {
  nmea_s::ttff_time_type type;
  qint64 offsetMs;  // from kStart; negative: an invalid time
};

struct TtffCase {
  const char* legend;
  std::vector<TtffStep> steps;
  qint64 fixOffsetMs;  // -1: no fix recorded
};

TEST(NmeaRecord, TtffCountsOnlyAFixWellAfterTheStart) {
  using T = nmea_s;
  const TtffCase cases[] = {
      {"fix too soon after send", {{T::send_time, 0}, {T::fix_time, 1499}}, -1},
      {"fix 1500 ms after send", {{T::send_time, 0}, {T::fix_time, 1499}, {T::fix_time, 1500}}, 1500},
      {"first fix kept", {{T::send_time, 0}, {T::fix_time, 1500}, {T::fix_time, 5000}}, 1500},
      {"against receive time", {{T::receive_time, 0}, {T::fix_time, 2000}}, 2000},
      {"send preferred over receive", {{T::send_time, 0}, {T::receive_time, 1000}, {T::fix_time, 1600}}, 1600},
      {"no reference", {{T::fix_time, 2000}, {T::fix_time, 9000}}, -1},
      {"invalid times change nothing",
       {{T::send_time, 0}, {T::fix_time, 1500}, {T::send_time, -1}, {T::receive_time, -1}},
       1500},
      {"new send restarts", {{T::send_time, 0}, {T::fix_time, 1500}, {T::send_time, 3000}, {T::fix_time, 4000}},
       -1},
  };
  for (const TtffCase& c : cases) {
    nmea_s r;
    for (const TtffStep& s : c.steps) r.update_ttff(s.offsetMs < 0 ? QDateTime() : kStart.addMSecs(s.offsetMs), s.type);
    if (c.fixOffsetMs < 0) {
      EXPECT_FALSE(r.ttff_fix_time.isValid()) << c.legend;
      EXPECT_EQ(r.ttff_ttffstate, 0) << c.legend;
    } else {
      EXPECT_EQ(r.ttff_fix_time, kStart.addMSecs(c.fixOffsetMs)) << c.legend;
      EXPECT_EQ(r.ttff_ttffstate, 1) << c.legend;
    }
  }
}

TEST(NmeaRecord, EpochEndsWhenAnEndTypeComesAgain) {
  nmea_s r;
  EXPECT_FALSE(r.isEpochEnd(nmea_s::RMC));
  EXPECT_FALSE(r.isEpochEnd(nmea_s::GSV));
  EXPECT_FALSE(r.isEpochEnd(nmea_s::GSV));  // GSV never ends an epoch
  EXPECT_FALSE(r.isEpochEnd(nmea_s::GGA));
  EXPECT_EQ(r.sentence_counts.value(nmea_s::GSV), 2u);
  EXPECT_TRUE(r.isEpochEnd(nmea_s::RMC));
  EXPECT_EQ(r.sentence_counts, (QMap<int, quint64>{{nmea_s::RMC, 1}}));

  r.new_epoch = false;
  r.current_sentence = nmea_s::RMC;
  r.total_epochs = 3;
  r.sat_tables[0].append(sig_satinfo_s{1, {}});
  r.sys_order[0].append(1);
  r.startEpoch();
  EXPECT_TRUE(r.new_epoch);
  EXPECT_EQ(r.current_sentence, -1);
  EXPECT_TRUE(r.sat_tables[0].isEmpty());
  EXPECT_EQ(r.sys_order[0], QVector<int>{1});
  EXPECT_EQ(r.total_epochs, 3u);
}

}  // namespace
