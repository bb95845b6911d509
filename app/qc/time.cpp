// The toolkit's time routines: the core's time arithmetic over the 32-bit gtime, with the toolkit's own
// leap-second table, override and clock offset.
#include "qc_time.h"

#include "rtkcore/atmosphere.hpp"
#include "rtkcore/clock.hpp"
#include "rtkcore/sun_moon.hpp"
#include "rtkcore/time.hpp"

#include <atomic>
#include <cstring>

namespace {

constexpr double kGstEpoch[rtkcore::kEpochFields] = {1999, 8, 22, 0, 0, 0};
constexpr int kGpsWeekRollover = 1024;  // 10-bit GPS week
constexpr int kMinGpsWeek = 1560;       // a computer clock earlier than this week is not believed

std::atomic<double> g_clock_offset{0.0};  // seconds added to the computer clock
char g_time_text[kQcTimeTextSize];

static_assert(kQcLeapColumns == rtkcore::kLeapColumns && kQcLeapRows > rtkcore::kLeapRows,
              "the table holds the built-in rows and room");
static_assert(kQcTimeTextSize == rtkcore::kTimeTextSize, "one size for time texts");

}  // namespace

extern "C" {

double leaps[kQcLeapRows][kQcLeapColumns];
double g_leap_seconds = 0.0;

}  // extern "C"

namespace {

// The built-in rows, copied before main runs; the rest of the table stays zero.
[[maybe_unused]] const bool g_leaps_filled = [] {
  std::memcpy(leaps, rtkcore::kLeapSeconds, sizeof rtkcore::kLeapSeconds);
  return true;
}();

}  // namespace

extern "C" {

// Calendar.

gtime epoch2time(const double* ep) { return ep ? rtkcore::epoch2time<gtime>(ep) : gtime{}; }

void time2epoch(gtime t, double* ep) {
  if (ep) rtkcore::time2epoch(t, ep);
}

double time2doy(gtime t) { return rtkcore::day_of_year(t); }

void time2str(gtime t, char* s, int n) {
  if (s) rtkcore::time2str(t, s, kQcTimeTextSize, n);
}

char* time_str(gtime t, int n) {
  rtkcore::time2str(t, g_time_text, sizeof g_time_text, n);
  return g_time_text;
}

int str2time(const char* s, int i, int n, gtime* t) { return s && t ? rtkcore::str2time(s, i, n, t) : -1; }

// Arithmetic in 32 bits.

gtime timeadd(gtime t, double sec) { return rtkcore::timeadd(t, sec); }

double timediff(gtime t1, gtime t2) { return rtkcore::timediff(t1, t2); }

int screent(gtime time, gtime ts, gtime te, double tint) { return rtkcore::screent(time, ts, te, tint); }

// Weeks and seconds of GPS, Galileo and BeiDou time.

gtime gpst2time(int week, double sec) { return rtkcore::gpst2time<gtime>(week, sec); }

gtime gst2time(int week, double sec) { return rtkcore::week2time<gtime>(kGstEpoch, week, sec); }

gtime bdt2time(int week, double sec) { return rtkcore::bdt2time<gtime>(week, sec); }

double time2gpst(gtime t, int* week) { return rtkcore::time2gpst(t, week); }

double time2gst(gtime t, int* week) { return rtkcore::time2week(kGstEpoch, t, week); }

double time2bdt(gtime t, int* week) { return rtkcore::time2bdt(t, week); }

// Time scales.

gtime gpst2bdt(gtime t) { return rtkcore::gpst2bdt(t); }

gtime bdt2gpst(gtime t) { return rtkcore::bdt2gpst(t); }

gtime gpst2utc(gtime t) {
  if (t.time == 0) return t;
  if (g_leap_seconds > 0.0) return rtkcore::timeadd(t, -g_leap_seconds);
  return rtkcore::gpst2utc(t, leaps, kQcLeapRows);
}

gtime utc2gpst(gtime t) {
  if (g_leap_seconds > 0.0) return rtkcore::timeadd(t, g_leap_seconds);
  return rtkcore::utc2gpst(t, leaps, kQcLeapRows);
}

double utc2gmst(gtime t, double ut1_utc) { return rtkcore::gmst(rtkcore::modified_julian_date(t), ut1_utc); }

// The computer's clock.

gtime timeget(void) { return rtkcore::clock_time<gtime>(g_clock_offset.load(std::memory_order_relaxed)); }

void timeset(gtime t) {
  g_clock_offset.store(rtkcore::timediff(t, rtkcore::clock_time<gtime>(0.0)), std::memory_order_relaxed);
}

void timereset(void) { g_clock_offset.store(0.0, std::memory_order_relaxed); }

int adjgpsweek(int week) {
  int now = 0;
  rtkcore::time2gpst(utc2gpst(timeget()), &now);
  return rtkcore::adjust_week(week, now, kMinGpsWeek, kGpsWeekRollover);
}

uint32_t tickget(void) { return rtkcore::tick_ms(); }

void sleepms(int ms) { rtkcore::sleep_ms(ms); }

}  // extern "C"
