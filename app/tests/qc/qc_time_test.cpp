// The toolkit's 32-bit time record: calendar range, wrapping arithmetic, leap seconds and their files, texts,
// the screen and the computer's clock.
#include "qc_test_time.hpp"
#include "qc_time.h"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using test_files::TempFolder;
using test_files::write_file;

using qc_test::at;

std::string text(gtime t, int n) {
  char s[kQcTimeTextSize];
  time2str(t, s, n);
  return s;
}

// Tests that change the leap table or its override put them back.
class QcLeapSeconds : public testing::Test {
 protected:
  void SetUp() override { std::memcpy(saved_, leaps, sizeof leaps); }
  void TearDown() override {
    std::memcpy(leaps, saved_, sizeof leaps);
    g_leap_seconds = 0.0;
  }

 private:
  double saved_[kQcLeapRows][kQcLeapColumns];
};

TEST(QcTime, CalendarRangeOf1970To2099) {
  const struct {
    double ep[6];
    uint32_t time;
  } cases[] = {
      {{1980, 1, 6, 0, 0, 0}, 315964800u},
      {{2099, 12, 31, 23, 59, 59}, 4102444799u},
      {{2038, 1, 19, 3, 14, 8}, 0x80000000u},  // beyond signed 32 bits
      {{2100, 1, 1, 0, 0, 0}, 0u},
      {{1969, 12, 31, 0, 0, 0}, 0u},
      {{2025, 13, 1, 0, 0, 0}, 0u},
  };
  for (const auto& c : cases) {
    const gtime t = epoch2time(c.ep);
    EXPECT_EQ(t.time, c.time) << c.ep[0] << "-" << c.ep[1];
    if (c.time == 0) continue;
    double back[6];
    time2epoch(t, back);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], c.ep[i]) << c.ep[0] << " field " << i;
  }
  double back[6];
  time2epoch(at(2024, 2, 29, 12, 34, 56.25), back);
  const double leap_day[6] = {2024, 2, 29, 12, 34, 56.25};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], leap_day[i]);
}

TEST(QcTime, SumsWrapAndDifferencesAreSigned32Bit) {
  const gtime last{0xFFFFFFFFu, 0.5};
  const gtime wrapped = timeadd(last, 1.0);
  EXPECT_EQ(wrapped.time, 0u);
  EXPECT_EQ(wrapped.sec, 0.5);
  EXPECT_EQ(timediff(wrapped, last), 1.0);
  EXPECT_EQ(timediff(last, wrapped), -1.0);
  const gtime t = at(2025, 3, 11, 12, 0, 0.75);
  EXPECT_EQ(timediff(t, timeadd(t, 1.0)), -1.0);
  EXPECT_EQ(timediff(timeadd(t, 1.0), t), 1.0);
  EXPECT_EQ(timediff(t, at(2025, 3, 11, 12, 0, 1.25)), -0.5);
}

TEST(QcTime, WeeksOfGpsGalileoAndBeiDou) {
  int week = -1;
  EXPECT_EQ(time2gpst(at(2023, 1, 8, 10), &week), 36000.0);
  EXPECT_EQ(week, 2244);
  EXPECT_EQ(gst2time(0, 0.0).time, at(1999, 8, 22).time);
  EXPECT_EQ(time2gst(at(2023, 1, 8, 10), &week), 36000.0);
  EXPECT_EQ(week, 2244 - 1024);  // the Galileo weeks start 1024 GPS weeks later
  EXPECT_EQ(time2bdt(gpst2bdt(at(2023, 1, 8, 10, 0, 14)), &week), 36000.0);
  EXPECT_EQ(week, 888);
  EXPECT_EQ(bdt2gpst(bdt2time(888, 36000.0)).time, at(2023, 1, 8, 10, 0, 14).time);
  EXPECT_EQ(gpst2time(2244, -0.25).sec, -0.25);  // a negative fraction is kept
  EXPECT_EQ(gpst2time(2244, 2e9).time, gpst2time(2244, 0.0).time);
  EXPECT_DOUBLE_EQ(time2doy(at(2024, 3, 1, 12)), 61.5);
}

TEST_F(QcLeapSeconds, GpsAndUtcThroughTheTable) {
  const struct {
    gtime gps, utc;
    bool back;  // utc2gpst returns the GPS time
  } cases[] = {
      {at(2017, 1, 1, 0, 0, 18), at(2017, 1, 1), true},
      {at(2017, 1, 1, 0, 0, 17), at(2017, 1, 1), false},  // the -18 row would go before its date: -17 applies
      {at(2016, 12, 31, 23, 59, 59), at(2016, 12, 31, 23, 59, 42), true},
      {at(1981, 7, 1, 0, 0, 1), at(1981, 7, 1), true},
      {at(1981, 6, 30, 23, 59, 59), at(1981, 6, 30, 23, 59, 59), true},  // before every row
      {gtime{}, gtime{}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gpst2utc(c.gps).time, c.utc.time) << text(c.gps, 0);
    if (c.back) {
      EXPECT_EQ(utc2gpst(c.utc).time, c.gps.time) << text(c.utc, 0);
    }
  }
  g_leap_seconds = 18.0;
  for (const gtime t : {at(1975, 5, 5), at(2017, 1, 1, 0, 0, 17), at(2090, 1, 1)}) {
    EXPECT_EQ(timediff(t, gpst2utc(t)), 18.0) << text(t, 0);
    EXPECT_EQ(timediff(utc2gpst(t), t), 18.0) << text(t, 0);
  }
}

TEST_F(QcLeapSeconds, PlainFileRowsNewestFirst) {
  TempFolder dir;
  std::string file = "# year month day hour minute second utc-gps\nnot a row\n";
  for (int i = 0; i < 25; ++i) {
    file += std::to_string(2060 - i) + " 1 1 0 0 0 " + std::to_string(-40 + i) + "  # row " + std::to_string(i) + "\n";
  }
  write_file(dir / "leaps.txt", file);
  ASSERT_EQ(read_leaps((dir / "leaps.txt").c_str()), 1);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(leaps[i][0], 2060 - i) << i;
    EXPECT_EQ(leaps[i][6], -40 + i) << i;
  }
  for (int c = 0; c < kQcLeapColumns; ++c) EXPECT_EQ(leaps[19][c], 0.0);  // the end mark
  EXPECT_EQ(timediff(at(2060, 1, 1), gpst2utc(at(2060, 1, 1, 0, 0, 40))), 0.0);
}

TEST_F(QcLeapSeconds, PublishedListSince1980) {
  double builtin[kQcLeapRows][kQcLeapColumns];
  std::memcpy(builtin, leaps, sizeof leaps);
  std::memset(leaps, 0, sizeof leaps);
  ASSERT_EQ(read_leaps(DRAVO_TEST_DATA_DIR "/qc/tai-utc.dat"), 1);
  // 2017 ... 1981-07-01 as the built-in rows, then the 1980 row of offset 0 and the end mark.
  for (int i = 0; i < 18; ++i) {
    for (int c = 0; c < kQcLeapColumns; ++c) EXPECT_EQ(leaps[i][c], builtin[i][c]) << i << " " << c;
  }
  const double row1980[kQcLeapColumns] = {1980, 1, 1, 0, 0, 0, 0};
  for (int c = 0; c < kQcLeapColumns; ++c) EXPECT_EQ(leaps[18][c], row1980[c]);
  for (int c = 0; c < kQcLeapColumns; ++c) EXPECT_EQ(leaps[19][c], 0.0);
}

TEST_F(QcLeapSeconds, FilesWithoutRowsKeepTheTable) {
  TempFolder dir;
  double builtin[kQcLeapRows][kQcLeapColumns];
  std::memcpy(builtin, leaps, sizeof leaps);
  write_file(dir / "none.txt", "2017 1 1 0 0 -18\n 1979 JAN  1 =JD 2443874.5  TAI-UTC=  18.0 S\n 2017 J 1 =JD 1\n");
  EXPECT_EQ(read_leaps((dir / "none.txt").c_str()), 0);
  EXPECT_EQ(read_leaps((dir / "missing.txt").c_str()), 0);
  EXPECT_EQ(read_leaps(nullptr), 0);
  EXPECT_EQ(std::memcmp(builtin, leaps, sizeof leaps), 0);
}

TEST(QcTime, TextCarriesIntoTheNextSecond) {
  EXPECT_EQ(text(at(2025, 3, 11, 23, 59, 59.9996), 3), "2025/03/12 00:00:00.000");
  EXPECT_STREQ(time_str(at(2099, 12, 31, 23, 59, 59.25), 2), "2099/12/31 23:59:59.25");
}

TEST(QcTime, TimesFromText) {
  const std::string long_text(300, '1');
  const struct {
    const char* s;
    int i, n;
    int result;
    gtime time;
  } cases[] = {
      {"25 3 11 15 52 9.5", 0, 17, 0, at(2025, 3, 11, 15, 52, 9.5)},
      {"85 1 1 0 0 0", 0, 12, 0, at(1985, 1, 1)},
      {"xx2023 01 08 10 00 00", 2, 19, 0, at(2023, 1, 8, 10)},
      {"25 3 11 15 52", 0, 13, -1, {}},
      {"25 3 11 15 52 9", 0, 10, -1, {}},  // the count cuts the text to four numbers
      {"2150 1 1 0 0 0", 0, 14, 0, {}},    // outside the calendar: the zero record
      {"25 3 11 15 52 9", 20, 5, -1, {}},
      {long_text.c_str(), 0, 300, -1, {}},
      {long_text.c_str(), 256, 5, -1, {}},
  };
  for (const auto& c : cases) {
    gtime t{7, 0.5};
    ASSERT_EQ(str2time(c.s, c.i, c.n, &t), c.result) << c.s;
    if (c.result == 0) {
      EXPECT_EQ(t.time, c.time.time) << c.s;
      EXPECT_EQ(t.sec, c.time.sec) << c.s;
    } else {
      EXPECT_EQ(t.time, 7u) << c.s;
    }
  }
}

TEST(QcTime, ScreenKeepsEpochsWithin25Milliseconds) {
  const gtime noon = at(2025, 3, 11, 12);
  const struct {
    double offset;
    gtime ts, te;
    double interval;
    int keep;
  } cases[] = {
      {0.020, {}, {}, 1.0, 1},
      {0.030, {}, {}, 1.0, 0},
      {-0.020, {}, {}, 1.0, 1},
      {0.5, {}, {}, 0.0, 1},
      {0.0, timeadd(noon, 0.024), {}, 0.0, 1},
      {0.0, timeadd(noon, 0.026), {}, 0.0, 0},
      {0.0, {}, timeadd(noon, -0.024), 0.0, 1},
      {0.0, {}, timeadd(noon, -0.025), 0.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(screent(timeadd(noon, c.offset), c.ts, c.te, c.interval), c.keep) << c.offset;
}

TEST(QcTime, SiderealTimeAtJ2000) {
  EXPECT_NEAR(utc2gmst(at(2000, 1, 1, 12), 0.0), 4.894961212823059, 1e-9);  // 18h 41m 50.54841s
  EXPECT_NEAR(utc2gmst(at(2000, 1, 1, 11, 59, 59.5), 0.5), 4.894961212823059, 1e-9);
}

TEST(QcTime, ClockOffsetAndWeekRollover) {
  timeset(at(2025, 3, 15, 12));  // GPS week 2357
  EXPECT_LT(std::fabs(timediff(timeget(), at(2025, 3, 15, 12))), 60.0);
  EXPECT_EQ(adjgpsweek(200), 2248);
  EXPECT_EQ(adjgpsweek(2357 % 1024), 2357);
  timeset(at(2005, 1, 1));  // a clock before week 1560 counts as week 1560
  EXPECT_EQ(adjgpsweek(536), 1560);
  timereset();
  EXPECT_GT(timeget().time, at(2025, 1, 1).time);
}

}  // namespace
