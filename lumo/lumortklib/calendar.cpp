#include "calendar.hpp"

#include "rtkcore/time.hpp"

#include <cmath>

namespace lumo {
namespace {

constexpr int kMonthsOfYear = 12;
constexpr int kMonthLengths[kMonthsOfYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFebruaryMonth = 2;
constexpr double kHoursOfDay = 24.0;
constexpr double kMinutesOfHour = 60.0;
constexpr double kSecondsOfMinute = 60.0;
constexpr double kSecondsWithLeap = 61.0;

// Whether a year of the Gregorian calendar has a 29th of February.
bool gregorian_leap_year(double year) {
  return std::fmod(year, 4.0) == 0.0 && (std::fmod(year, 100.0) != 0.0 || std::fmod(year, 400.0) == 0.0);
}

// The days of a month (1 to 12) of a year.
int month_length(double year, int month) {
  return kMonthLengths[month - 1] + (month == kFebruaryMonth && gregorian_leap_year(year) ? 1 : 0);
}

bool whole(double value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace

bool valid_calendar(const double* ep, LeapSeconds leap) {
  for (int i = 0; i < rtkcore::kEpochFields - 1; ++i) {
    if (!whole(ep[i])) return false;
  }
  const double seconds = leap == LeapSeconds::kInserted ? kSecondsWithLeap : kSecondsOfMinute;
  return ep[1] >= 1 && ep[1] <= kMonthsOfYear && ep[2] >= 1 && ep[2] <= month_length(ep[0], static_cast<int>(ep[1])) &&
         ep[3] >= 0 && ep[3] < kHoursOfDay && ep[4] >= 0 && ep[4] < kMinutesOfHour && ep[5] >= 0 && ep[5] < seconds;
}

bool epoch_time(const double* ep, LeapSeconds leap, LUMO_TIME_S* time) {
  if (!valid_calendar(ep, leap)) return false;
  const LUMO_TIME_S t = LUMO_epoch2time(ep);
  if (t.time == 0) return false;  // a year outside the time scale
  *time = t;
  return true;
}

}  // namespace lumo
