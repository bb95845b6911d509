// Time systems over any time record T with members `time` (whole seconds since 1970-01-01 of the record's
// own scale) and `sec` (double fraction, normally in [0, 1)).
//
// The integer type of `time` sets the arithmetic: every sum wraps in that type and every difference of whole
// seconds is taken as the signed type of the same width. With int64_t that is plain arithmetic; with
// uint32_t times wrap in 32 bits and two times may be up to about 68 years apart.
#pragma once

#include "rtkcore/text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace rtkcore {

inline constexpr int kEpochFields = 6;  // {year, month, day, hour, minute, second}
inline constexpr int64_t kDaySeconds = 86400;
inline constexpr int64_t kWeekSeconds = 604800;
inline constexpr int kFirstYear = 1970;  // calendar range of epoch2time: 1970 ...
inline constexpr int kEndYear = 2100;    // ... up to, not including, 2100
inline constexpr double kMaxEpochField = 1e9;    // larger day, hour, minute or second counts are invalid
inline constexpr double kMaxWeekSeconds = 1e9;   // seconds of week beyond +-1e9 count as 0
inline constexpr double kMaxShiftSeconds = 4e18; // timeadd: farther shifts (and NaN) leave the time as it is

inline constexpr double kGpsEpoch[kEpochFields] = {1980, 1, 6, 0, 0, 0};
inline constexpr double kBdtEpoch[kEpochFields] = {2006, 1, 1, 0, 0, 0};
inline constexpr double kGpsMinusBdt = 14.0;  // BeiDou time runs 14 s behind GPS time

// Leap seconds: rows {year, month, day, hour, minute, second, UTC - GPS} from the UTC instant the offset
// starts, newest first, ended by a row whose year is 0.
inline constexpr int kLeapColumns = 7;
inline constexpr int kLeapOffset = 6;
inline constexpr double kLeapSeconds[][kLeapColumns] = {
    {2017, 1, 1, 0, 0, 0, -18}, {2015, 7, 1, 0, 0, 0, -17}, {2012, 7, 1, 0, 0, 0, -16},
    {2009, 1, 1, 0, 0, 0, -15}, {2006, 1, 1, 0, 0, 0, -14}, {1999, 1, 1, 0, 0, 0, -13},
    {1997, 7, 1, 0, 0, 0, -12}, {1996, 1, 1, 0, 0, 0, -11}, {1994, 7, 1, 0, 0, 0, -10},
    {1993, 7, 1, 0, 0, 0, -9},  {1992, 7, 1, 0, 0, 0, -8},  {1991, 1, 1, 0, 0, 0, -7},
    {1990, 1, 1, 0, 0, 0, -6},  {1988, 1, 1, 0, 0, 0, -5},  {1985, 7, 1, 0, 0, 0, -4},
    {1983, 7, 1, 0, 0, 0, -3},  {1982, 7, 1, 0, 0, 0, -2},  {1981, 7, 1, 0, 0, 0, -1},
    {0, 0, 0, 0, 0, 0, 0}};
inline constexpr int kLeapRows = sizeof(kLeapSeconds) / sizeof(kLeapSeconds[0]);

// time2str: at most this many decimals; the text never needs more than kTimeTextSize bytes.
inline constexpr int kMaxTimeDecimals = 12;
inline constexpr size_t kTimeTextSize = 64;

namespace detail {

template <typename T>
using Seconds = std::remove_cv_t<decltype(T::time)>;

// a + b wrapping in the seconds type.
template <typename S>
S add_seconds(S a, int64_t b) {
  using U = std::make_unsigned_t<S>;
  return static_cast<S>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}

// a - b wrapping in the seconds type.
template <typename S>
S sub_seconds(S a, S b) {
  using U = std::make_unsigned_t<S>;
  return static_cast<S>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}

// a - b as the signed type of the seconds' width.
template <typename S>
double signed_difference(S a, S b) {
  return static_cast<double>(static_cast<std::make_signed_t<S>>(sub_seconds(a, b)));
}

// Quotient and remainder of a / b (b > 0) rounding toward minus infinity, so the remainder is never
// negative; no intermediate value overflows.
template <typename S>
void floor_divide(S a, S b, S* quotient, S* remainder) {
  S q = a / b;
  S r = a % b;
  if constexpr (std::is_signed_v<S>) {
    if (r < 0) {
      r += b;
      --q;
    }
  }
  *quotient = q;
  *remainder = r;
}

inline bool within(double value, double limit) { return std::fabs(value) <= limit; }  // false for NaN

}  // namespace detail

// Calendar epoch to time; the zero time for a year outside 1970-2099, a month outside 1-12, or a day, hour,
// minute or second that is not a number within +-1e9. Fields are truncated to whole numbers except the
// second, whose fraction goes to `sec`.
template <typename T>
T epoch2time(const double* ep) {
  constexpr int kFirstDayOfMonth[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  T t{};
  if (!(ep[0] >= kFirstYear && ep[0] < kEndYear && ep[1] >= 1 && ep[1] < 13)) return t;
  for (int i = 2; i < kEpochFields; ++i) {
    if (!detail::within(ep[i], kMaxEpochField)) return t;
  }
  const int year = static_cast<int>(ep[0]);
  const int month = static_cast<int>(ep[1]);
  const int64_t days = (year - 1970) * 365 + (year - 1969) / 4 + kFirstDayOfMonth[month - 1] +
                       static_cast<int64_t>(ep[2]) - 2 + (year % 4 == 0 && month >= 3 ? 1 : 0);
  const double second = std::floor(ep[5]);
  const int64_t whole = days * kDaySeconds + static_cast<int64_t>(ep[3]) * 3600 +
                        static_cast<int64_t>(ep[4]) * 60 + static_cast<int64_t>(second);
  t.time = detail::add_seconds(detail::Seconds<T>{}, whole);
  t.sec = ep[5] - second;
  return t;
}

// Time to calendar epoch, walking the four-year cycles from 1970 (valid until 2100).
template <typename T>
void time2epoch(T t, double* ep) {
  constexpr int kMonthDays[48] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,   // 1970
                                  31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,   // 1971
                                  31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,   // 1972
                                  31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // 1973
  constexpr int64_t kCycleDays = 1461;
  using S = detail::Seconds<T>;
  S days, seconds_of_day;
  detail::floor_divide(t.time, static_cast<S>(kDaySeconds), &days, &seconds_of_day);
  const int64_t rest = static_cast<int64_t>(seconds_of_day);
  int64_t cycles, day;
  detail::floor_divide(static_cast<int64_t>(days), kCycleDays, &cycles, &day);
  int month = 0;
  for (; month < 47 && day >= kMonthDays[month]; ++month) day -= kMonthDays[month];
  ep[0] = static_cast<double>(kFirstYear + cycles * 4 + month / 12);
  ep[1] = month % 12 + 1;
  ep[2] = static_cast<double>(day + 1);
  ep[3] = static_cast<double>(rest / 3600);
  ep[4] = static_cast<double>(rest % 3600 / 60);
  ep[5] = static_cast<double>(rest % 60) + t.sec;
}

template <typename T>
T timeadd(T t, double sec) {
  const double fraction = t.sec + sec;
  const double whole = std::floor(fraction);
  if (!detail::within(whole, kMaxShiftSeconds)) return t;
  t.time = detail::add_seconds(t.time, static_cast<int64_t>(whole));
  t.sec = fraction - whole;
  return t;
}

template <typename T>
double timediff(T t1, T t2) {
  if (t1.time < t2.time) return -(detail::signed_difference(t2.time, t1.time) + t2.sec - t1.sec);
  return detail::signed_difference(t1.time, t2.time) + t1.sec - t2.sec;
}

// Week and seconds of week counted from `epoch`; seconds outside +-1e9 count as 0.
template <typename T>
T week2time(const double* epoch, int week, double sec) {
  T t = epoch2time<T>(epoch);
  if (!detail::within(sec, kMaxWeekSeconds)) sec = 0.0;
  const double whole = std::trunc(sec);
  t.time = detail::add_seconds(t.time, kWeekSeconds * week + static_cast<int64_t>(whole));
  t.sec = sec - whole;
  return t;
}

// Seconds of week counted from `epoch`, with the week through `week` when not null.
template <typename T>
double time2week(const double* epoch, T t, int* week) {
  using S = detail::Seconds<T>;
  S w, seconds_of_week;
  detail::floor_divide(detail::sub_seconds(t.time, epoch2time<T>(epoch).time), static_cast<S>(kWeekSeconds), &w,
                       &seconds_of_week);
  if (week) *week = static_cast<int>(w);
  return static_cast<double>(seconds_of_week) + t.sec;
}

template <typename T>
T gpst2time(int week, double sec) {
  return week2time<T>(kGpsEpoch, week, sec);
}

template <typename T>
double time2gpst(T t, int* week) {
  return time2week(kGpsEpoch, t, week);
}

template <typename T>
T bdt2time(int week, double sec) {
  return week2time<T>(kBdtEpoch, week, sec);
}

template <typename T>
double time2bdt(T t, int* week) {
  return time2week(kBdtEpoch, t, week);
}

template <typename T>
T gpst2bdt(T t) {
  return timeadd(t, -kGpsMinusBdt);
}

template <typename T>
T bdt2gpst(T t) {
  return timeadd(t, kGpsMinusBdt);
}

// GPS time to UTC by the first row (newest first) whose date the shifted time reaches; the zero time and
// times before every row come back unchanged. `rows` bounds the table, which also ends at a year of 0.
template <typename T>
T gpst2utc(T t, const double (*leaps)[kLeapColumns], int rows) {
  if (t.time == 0) return t;
  for (int i = 0; i < rows && leaps[i][0] > 0; ++i) {
    const T utc = timeadd(t, leaps[i][kLeapOffset]);
    if (timediff(utc, epoch2time<T>(leaps[i])) >= 0.0) return utc;
  }
  return t;
}

template <typename T>
T utc2gpst(T t, const double (*leaps)[kLeapColumns], int rows) {
  for (int i = 0; i < rows && leaps[i][0] > 0; ++i) {
    if (timediff(t, epoch2time<T>(leaps[i])) >= 0.0) return timeadd(t, -leaps[i][kLeapOffset]);
  }
  return t;
}

// "yyyy/mm/dd hh:mm:ss.sss" with n decimals (clamped to 0-12) into s of `size` bytes; a fraction within
// half a unit of the last decimal of the next second carries into it. Returns the characters written.
template <typename T>
int time2str(T t, char* s, size_t size, int n) {
  if (n < 0) n = 0;
  if (n > kMaxTimeDecimals) n = kMaxTimeDecimals;
  if (1.0 - t.sec < 0.5 / std::pow(10.0, n)) {
    t.time = detail::add_seconds(t.time, 1);
    t.sec = 0.0;
  }
  double ep[kEpochFields];
  time2epoch(t, ep);
  const int written = std::snprintf(s, size, "%04.0f/%02.0f/%02.0f %02.0f:%02.0f:%0*.*f", ep[0], ep[1], ep[2],
                                    ep[3], ep[4], n <= 0 ? 2 : n + 3, n, ep[5]);
  if (written < 0 || size == 0) return 0;
  return static_cast<size_t>(written) < size ? written : static_cast<int>(size - 1);
}

// The calendar epoch of six numbers from n characters of s starting at index i; a year below 100 is 2000+
// below 80, else 1900+. False for fewer than six numbers, i outside the text, or i or n above kMaxColumns.
inline bool str2epoch(const char* s, int i, int n, double* ep) {
  char columns[kMaxColumns + 1];
  if (i > kMaxColumns || !copy_columns(s, i, n, columns)) return false;
  const char* p = columns;
  const char* end = columns + std::strlen(columns);
  for (int k = 0; k < kEpochFields; ++k) {
    p = scan_double(p, end, &ep[k]);
    if (!p) return false;
  }
  if (ep[0] < 100.0) ep[0] += ep[0] < 80.0 ? 2000.0 : 1900.0;
  return true;
}

// The time of str2epoch's epoch as epoch2time gives it: 0, or -1 (t untouched) when there is none.
template <typename T>
int str2time(const char* s, int i, int n, T* t) {
  double ep[kEpochFields];
  if (!str2epoch(s, i, n, ep)) return -1;
  *t = epoch2time<T>(ep);
  return 0;
}

// 1 when t passes the screen: an interval above 0 keeps GPS times of week within 25 ms of its multiples; a
// set ts keeps t from ts - 25 ms on, a set te keeps t before te + 25 ms.
template <typename T>
int screent(T t, T ts, T te, double tint) {
  constexpr double kTolerance = 0.025;
  return (tint <= 0.0 || std::fmod(time2gpst(t, nullptr) + kTolerance, tint) <= 2.0 * kTolerance) &&
         (ts.time == 0 || timediff(t, ts) >= -kTolerance) && (te.time == 0 || timediff(t, te) < kTolerance);
}

// Full week from a week number modulo `rollover` against the current full week (at least `min_now`).
inline int adjust_week(int week, int now, int min_now, int rollover) {
  const int64_t w = now < min_now ? min_now : now;
  return static_cast<int>(week + (w - week + 1) / rollover * rollover);
}

}  // namespace rtkcore
