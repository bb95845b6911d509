// Time systems of the positioning base, checked against public values: the libc calendar, the GPS and
// BeiDou week counts of the simulated data set's navigation headers, and the published leap-second list.
#include "lumo_rtk_time.h"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace {

using reference::utc;

std::string text(LUMO_TIME_S t, int decimals) {
  char s[LUMO_TIME_STR_SIZE];
  const int n = LUMO_time2str(t, s, decimals);
  EXPECT_EQ(n, static_cast<int>(std::strlen(s)));
  return s;
}

int64_t libc_seconds(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return static_cast<int64_t>(timegm(&tm));
}

TEST(RtkTime, CalendarMatchesLibcAndRoundTripsTo2099) {
  const int dates[][5] = {{1, 1, 0, 0, 0}, {2, 28, 12, 0, 0}, {2, 29, 6, 30, 15}, {3, 1, 0, 0, 1},
                          {7, 1, 0, 0, 0}, {12, 31, 23, 59, 59}};
  for (int year = 1970; year <= 2099; ++year) {
    for (const auto& d : dates) {
      if (d[0] == 2 && d[1] == 29 && year % 4 != 0) continue;
      const LUMO_TIME_S t = utc(year, d[0], d[1], d[2], d[3], d[4] + 0.999);
      ASSERT_EQ(t.time, libc_seconds(year, d[0], d[1], d[2], d[3], d[4])) << year << "-" << d[0] << "-" << d[1];
      EXPECT_NEAR(t.sec, 0.999, 1e-9);
      double ep[6];
      LUMO_time2epoch(t, ep);
      const LUMO_TIME_S back = LUMO_epoch2time(ep);
      EXPECT_EQ(back.time, t.time);
      EXPECT_NEAR(back.sec, t.sec, 1e-9);
    }
  }
  EXPECT_EQ(utc(1980, 1, 6).time, 315964800);
  EXPECT_EQ(utc(2099, 12, 31, 23, 59, 59.999).time, libc_seconds(2099, 12, 31, 23, 59, 59));
}

TEST(RtkTime, EpochOutOfRangeGivesTheZeroTime) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cases[][6] = {{2100, 1, 1, 0, 0, 0}, {1969, 12, 31, 23, 59, 59}, {2023, 13, 1, 0, 0, 0},
                             {2023, 0, 1, 0, 0, 0},  {nan, 1, 1, 0, 0, 0},        {2023, 1, 1, 0, 0, nan},
                             {2023, 1, 2e9, 0, 0, 0}, {2023, 1, 1, 0, 0, 1e300}};
  for (const auto& ep : cases) {
    const LUMO_TIME_S t = LUMO_epoch2time(ep);
    EXPECT_EQ(t.time, 0) << ep[0] << " " << ep[1] << " " << ep[2] << " " << ep[5];
    EXPECT_EQ(t.sec, 0.0);
  }
  EXPECT_EQ(LUMO_epoch2time(nullptr).time, 0);
}

TEST(RtkTime, AdditionAndDifferenceKeepTheFraction) {
  const LUMO_TIME_S t = utc(2023, 1, 8, 12);
  EXPECT_EQ(LUMO_timediff(t, LUMO_timeadd(t, 1.0)), -1.0);
  EXPECT_EQ(LUMO_timediff(LUMO_timeadd(t, 1.0), t), 1.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(LUMO_timeadd(t, 0.75), LUMO_timeadd(t, 1.25)), -0.5);
  const LUMO_TIME_S u = LUMO_timeadd(LUMO_timeadd(t, 0.6), 0.6);
  EXPECT_EQ(u.time, t.time + 1);
  EXPECT_NEAR(u.sec, 0.2, 1e-12);
  const LUMO_TIME_S back = LUMO_timeadd(t, -0.25);
  EXPECT_EQ(back.time, t.time - 1);
  EXPECT_DOUBLE_EQ(back.sec, 0.75);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    const LUMO_TIME_S same = LUMO_timeadd(t, bad);
    EXPECT_EQ(same.time, t.time);
    EXPECT_EQ(same.sec, t.sec);
  }
}

TEST(RtkTime, GpsAndBeidouWeeksOfTheSimulatedDataSet) {
  // The navigation headers state GPS week 2244 and BeiDou week 888 for 2023-01-08.
  const LUMO_TIME_S gps = utc(2023, 1, 8, 10);
  int week = 0;
  EXPECT_EQ(LUMO_time2gpst(gps, &week), 36000.0);
  EXPECT_EQ(week, 2244);
  EXPECT_EQ(LUMO_time2gpst(gps, nullptr), 36000.0);
  EXPECT_EQ(LUMO_gpst2time(2244, 36000).time, gps.time);

  const LUMO_TIME_S bdt = LUMO_bdt2time(888, 36000);  // 10:00:00 BeiDou time of that day
  EXPECT_EQ(bdt.time, gps.time);
  EXPECT_EQ(LUMO_timediff(LUMO_bdt2gpst(bdt), gps), 14.0);
  EXPECT_EQ(LUMO_time2bdt(LUMO_gpst2bdt(LUMO_timeadd(gps, 14.0)), &week), 36000.0);
  EXPECT_EQ(week, 888);

  EXPECT_EQ(LUMO_gpst2time(2048, 0).time, utc(2019, 4, 7).time);  // the second rollover
  EXPECT_EQ(LUMO_gpst2time(0, 0).time, 315964800);
  EXPECT_EQ(LUMO_bdt2time(0, 0).time, utc(2006, 1, 1).time);
  EXPECT_DOUBLE_EQ(LUMO_timediff(LUMO_gpst2time(2244, -1.5), LUMO_gpst2time(2244, 0)), -1.5);
  EXPECT_EQ(LUMO_gpst2time(2244, 2e9).time, LUMO_gpst2time(2244, 0).time);  // beyond 1e9 counts as 0
  EXPECT_EQ(LUMO_gpst2time(2244, std::nan("")).time, LUMO_gpst2time(2244, 0).time);
  EXPECT_EQ(LUMO_time2gpst(LUMO_gpst2time(2244, 604799.5), &week), 604799.5);
  EXPECT_EQ(week, 2244);
}

TEST(RtkTime, LeapSecondsFollowThePublishedList) {
  // IERS Bulletin C: TAI - UTC from each date on; GPS - UTC = TAI - UTC - 19.
  const struct {
    int year, month, tai_utc;
  } list[] = {{1981, 7, 20}, {1982, 7, 21}, {1983, 7, 22}, {1985, 7, 23}, {1988, 1, 24}, {1990, 1, 25},
              {1991, 1, 26}, {1992, 7, 27}, {1993, 7, 28}, {1994, 7, 29}, {1996, 1, 30}, {1997, 7, 31},
              {1999, 1, 32}, {2006, 1, 33}, {2009, 1, 34}, {2012, 7, 35}, {2015, 7, 36}, {2017, 1, 37}};
  for (const auto& row : list) {
    const LUMO_TIME_S start = utc(row.year, row.month, 1);
    const double gps_utc = row.tai_utc - 19;
    const LUMO_TIME_S before = LUMO_timeadd(start, -1.0);
    EXPECT_EQ(LUMO_timediff(LUMO_utc2gpst(start), start), gps_utc) << row.year << "-" << row.month;
    EXPECT_EQ(LUMO_timediff(LUMO_utc2gpst(before), before), gps_utc - 1) << row.year << "-" << row.month;
    const LUMO_TIME_S gps = LUMO_utc2gpst(start);
    EXPECT_EQ(LUMO_gpst2utc(gps).time, start.time);
    // The leap second itself has no UTC label of its own: the GPS second before the date maps to it too.
    EXPECT_EQ(LUMO_gpst2utc(LUMO_timeadd(gps, -1.0)).time, start.time);
    EXPECT_EQ(LUMO_gpst2utc(LUMO_timeadd(gps, -2.0)).time, before.time);
  }
  // Around the last leap second both 00:00:17 and 00:00:18 GPS map to midnight UTC.
  EXPECT_EQ(LUMO_gpst2utc(utc(2017, 1, 1, 0, 0, 18)).time, utc(2017, 1, 1).time);
  EXPECT_EQ(LUMO_gpst2utc(utc(2017, 1, 1, 0, 0, 17)).time, utc(2017, 1, 1).time);
  EXPECT_EQ(LUMO_utc2gpst(utc(1981, 6, 30, 23, 59, 59)).time, utc(1981, 6, 30, 23, 59, 59).time);
  EXPECT_EQ(LUMO_utc2gpst(utc(1981, 7, 1)).time, utc(1981, 7, 1).time + 1);
  EXPECT_EQ(LUMO_gpst2utc(LUMO_TIME_S{}).time, 0);
}

TEST(RtkTime, TextCarriesARoundedFractionIntoTheNextSecond) {
  const LUMO_TIME_S t = utc(2025, 3, 11, 15, 52, 9.75);
  const struct {
    LUMO_TIME_S time;
    int decimals;
    const char* text;
  } cases[] = {
      {t, 3, "2025/03/11 15:52:09.750"},
      {t, 0, "2025/03/11 15:52:10"},
      {t, -4, "2025/03/11 15:52:10"},
      {t, 1, "2025/03/11 15:52:09.8"},
      {t, 99, "2025/03/11 15:52:09.750000000000"},
      {utc(2025, 12, 31, 23, 59, 59.9996), 3, "2026/01/01 00:00:00.000"},
      {utc(2025, 12, 31, 23, 59, 59.9994), 3, "2025/12/31 23:59:59.999"},
      {utc(2099, 12, 31, 23, 59, 59.999), 3, "2099/12/31 23:59:59.999"},
      {LUMO_TIME_S{}, 0, "1970/01/01 00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.time, c.decimals), c.text);
  EXPECT_STREQ(LUMO_time_str(t, 3), "2025/03/11 15:52:09.750");
  EXPECT_EQ(LUMO_time2str(t, nullptr, 3), 0);
  // Any 64-bit time fits the documented buffer.
  for (int64_t extreme : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    EXPECT_LT(text(LUMO_TIME_S{extreme, 0.5}, 12).size(), static_cast<size_t>(LUMO_TIME_STR_SIZE));
  }
}

TEST(RtkTime, TextColumnsToTime) {
  const struct {
    const char* s;
    int i, n, result;
    double ep[6];
  } cases[] = {
      {"25 3 11 15 52 9.5", 0, 40, 0, {2025, 3, 11, 15, 52, 9.5}},
      {"85 1 1 0 0 0", 0, 40, 0, {1985, 1, 1, 0, 0, 0}},
      {"79 12 31 23 59 59", 0, 40, 0, {2079, 12, 31, 23, 59, 59}},
      {"> 2023 01 08 10 00  0.0000000  0 12", 2, 27, 0, {2023, 1, 8, 10, 0, 0}},
      {"23 1 8 10 0 1.5D+01", 0, 40, 0, {2023, 1, 8, 10, 0, 15}},  // D is an exponent letter here too
      {"2023 01 08 10 00 30", 0, 16, -1, {}},  // the sixth number lies beyond the columns
      {"25 3 11 15 52", 0, 40, -1, {}},
      {"25 3 11 15 52 9", 20, 5, -1, {}},   // start beyond the text
      {"25 3 11 15 52 9", -1, 5, -1, {}},
      {"25 3 11 15 52 9", 0, 256, -1, {}},
  };
  for (const auto& c : cases) {
    LUMO_TIME_S t{7, 0.5};
    EXPECT_EQ(LUMO_str2time(c.s, c.i, c.n, &t), c.result) << c.s;
    if (c.result == 0) {
      const LUMO_TIME_S want = LUMO_epoch2time(c.ep);
      EXPECT_EQ(t.time, want.time) << c.s;
      EXPECT_EQ(t.sec, want.sec) << c.s;
    } else {
      EXPECT_EQ(t.time, 7) << c.s;
    }
  }
  const std::string long_text(300, ' ');
  LUMO_TIME_S t{};
  EXPECT_EQ(LUMO_str2time(long_text.c_str(), 256, 10, &t), -1);
  EXPECT_EQ(LUMO_str2time(nullptr, 0, 10, &t), -1);
  EXPECT_EQ(LUMO_str2time("25 3 11 15 52 9", 0, 20, nullptr), -1);
}

TEST(RtkTime, ScreenKeepsEpochsWithin25Milliseconds) {
  const LUMO_TIME_S noon = LUMO_gpst2time(2244, 43200);
  const LUMO_TIME_S none{};
  const struct {
    double offset, interval;
    LUMO_TIME_S start, end;
    int kept;
  } cases[] = {
      {0.020, 1.0, none, none, 1},
      {0.030, 1.0, none, none, 0},
      {-0.020, 1.0, none, none, 1},
      {0.5, 0.0, none, none, 1},
      {0.5, -1.0, none, none, 1},
      {0.5, 30.0, none, none, 0},
      {-0.024, 0.0, noon, none, 1},
      {-0.026, 0.0, noon, none, 0},
      {0.024, 0.0, none, noon, 1},
      {0.025, 0.0, none, noon, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LUMO_screent(LUMO_timeadd(noon, c.offset), c.start, c.end, c.interval), c.kept)
        << c.offset << " " << c.interval;
  }
}

TEST(RtkTime, PinnedClockResolvesTruncatedWeeks) {
  const LUMO_TIME_S pinned = utc(2023, 1, 8, 10);
  LUMO_timeset(pinned);
  const double drift = LUMO_timediff(LUMO_timeget(), pinned);
  EXPECT_GE(drift, 0.0);
  EXPECT_LT(drift, 5.0);
  EXPECT_EQ(LUMO_adjgpsweek(196), 2244);
  EXPECT_EQ(LUMO_adjgpsweek(2244 % 1024), 2244);
  EXPECT_EQ(LUMO_adjbdtweek(888), 888);
  LUMO_timeset(utc(2000, 1, 1));  // a clock before week 1560 is not believed
  EXPECT_EQ(LUMO_adjgpsweek(0), 1024);
  LUMO_timereset();
  EXPECT_LT(std::fabs(LUMO_timediff(LUMO_timeget(), LUMO_TIME_S{std::time(nullptr), 0.0})), 5.0);
}

TEST(RtkTime, TickAdvancesAcrossASleep) {
  const uint32_t before = LUMO_tickget();
  LUMO_sleepms(10);
  EXPECT_GE(static_cast<uint32_t>(LUMO_tickget() - before), 10u);
}

}  // namespace
