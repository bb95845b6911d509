// lumo's time routines: the core's time arithmetic over LUMO_TIME_S, the library's leap-second table and
// its process-wide clock offset.
#include "lumo_rtk_time.h"
#include "rtkcore/clock.hpp"
#include "rtkcore/time.hpp"

#include <atomic>

namespace {

constexpr int kGpsWeekRollover = 1024;  // 10-bit GPS week
constexpr int kBdtWeekRollover = 8192;  // 13-bit BeiDou week
constexpr int kMinGpsWeek = 1560;       // a computer clock earlier than this week is not believed
constexpr int kGpsWeekAtBdtEpoch = 1356;
constexpr int kMinBdtWeek = kMinGpsWeek - kGpsWeekAtBdtEpoch;

std::atomic<double> g_clock_offset{0.0};  // seconds added to the computer clock
thread_local char g_time_text[LUMO_TIME_STR_SIZE];

static_assert(LUMO_TIME_STR_SIZE == rtkcore::kTimeTextSize, "one size for time texts");

LUMO_TIME_S gps_now() {
  return rtkcore::utc2gpst(LUMO_timeget(), rtkcore::kLeapSeconds, rtkcore::kLeapRows);
}

}  // namespace

extern "C" {

LUMO_TIME_S LUMO_epoch2time(const double* ep) { return ep ? rtkcore::epoch2time<LUMO_TIME_S>(ep) : LUMO_TIME_S{}; }

void LUMO_time2epoch(LUMO_TIME_S t, double* ep) {
  if (ep) rtkcore::time2epoch(t, ep);
}

LUMO_TIME_S LUMO_timeadd(LUMO_TIME_S t, double sec) { return rtkcore::timeadd(t, sec); }

double LUMO_timediff(LUMO_TIME_S t1, LUMO_TIME_S t2) { return rtkcore::timediff(t1, t2); }

LUMO_TIME_S LUMO_gpst2time(int week, double sec) { return rtkcore::gpst2time<LUMO_TIME_S>(week, sec); }

double LUMO_time2gpst(LUMO_TIME_S t, int* week) { return rtkcore::time2gpst(t, week); }

LUMO_TIME_S LUMO_bdt2time(int week, double sec) { return rtkcore::bdt2time<LUMO_TIME_S>(week, sec); }

double LUMO_time2bdt(LUMO_TIME_S t, int* week) { return rtkcore::time2bdt(t, week); }

LUMO_TIME_S LUMO_gpst2bdt(LUMO_TIME_S t) { return rtkcore::gpst2bdt(t); }

LUMO_TIME_S LUMO_bdt2gpst(LUMO_TIME_S t) { return rtkcore::bdt2gpst(t); }

LUMO_TIME_S LUMO_gpst2utc(LUMO_TIME_S t) { return rtkcore::gpst2utc(t, rtkcore::kLeapSeconds, rtkcore::kLeapRows); }

LUMO_TIME_S LUMO_utc2gpst(LUMO_TIME_S t) { return rtkcore::utc2gpst(t, rtkcore::kLeapSeconds, rtkcore::kLeapRows); }

LUMO_TIME_S LUMO_timeget(void) {
  return rtkcore::clock_time<LUMO_TIME_S>(g_clock_offset.load(std::memory_order_relaxed));
}

void LUMO_timeset(LUMO_TIME_S t) {
  g_clock_offset.store(rtkcore::timediff(t, rtkcore::clock_time<LUMO_TIME_S>(0.0)), std::memory_order_relaxed);
}

void LUMO_timereset(void) { g_clock_offset.store(0.0, std::memory_order_relaxed); }

int LUMO_adjgpsweek(int week) {
  int now = 0;
  rtkcore::time2gpst(gps_now(), &now);
  return rtkcore::adjust_week(week, now, kMinGpsWeek, kGpsWeekRollover);
}

int LUMO_adjbdtweek(int week) {
  int now = 0;
  rtkcore::time2bdt(rtkcore::gpst2bdt(gps_now()), &now);
  return rtkcore::adjust_week(week, now, kMinBdtWeek, kBdtWeekRollover);
}

uint32_t LUMO_tickget(void) { return rtkcore::tick_ms(); }

void LUMO_sleepms(int ms) { rtkcore::sleep_ms(ms); }

int LUMO_time2str(LUMO_TIME_S t, char* s, int n) {
  return s ? rtkcore::time2str(t, s, LUMO_TIME_STR_SIZE, n) : 0;
}

char* LUMO_time_str(LUMO_TIME_S t, int n) {
  rtkcore::time2str(t, g_time_text, sizeof g_time_text, n);
  return g_time_text;
}

int LUMO_str2time(const char* s, int i, int n, LUMO_TIME_S* t) {
  return s && t ? rtkcore::str2time(s, i, n, t) : -1;
}

int LUMO_screent(LUMO_TIME_S t, LUMO_TIME_S ts, LUMO_TIME_S te, double tint) {
  return rtkcore::screent(t, ts, te, tint);
}

}  // extern "C"
