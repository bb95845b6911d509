// Date and time of day from the NMEA texts hhmmss[.s...] and ddmmyy.
#include "lumo_nmea.h"

#include "debug.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using lumo::kNullPointer;
constexpr const char* kBadText = "%s returning LUMO_ERROR_EPARM: time format error.\n";
constexpr const char* kUpdateTime = "LUMO_Update_Time";

constexpr size_t kPairs = 3;  // hh mm ss, dd mm yy
constexpr size_t kPairsLength = 2 * kPairs;
constexpr int kTimeCenturyPivot = 80;  // two-digit years below it are 20yy, the rest 19yy
constexpr int kYear2000 = 2000;
constexpr int kYear1900 = 1900;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads three two-digit numbers from the start of text.
bool read_pairs(const char* text, int (&out)[kPairs]) {
  for (size_t i = 0; i < kPairsLength; ++i) {
    if (!is_digit(text[i])) return false;
  }
  for (size_t i = 0; i < kPairs; ++i) out[i] = (text[2 * i] - '0') * 10 + (text[2 * i + 1] - '0');
  return true;
}

// The seconds with their fraction: two digits, optionally a point and more digits, then the end.
bool read_seconds(const char* text, double& seconds) {
  const char* end = text + std::strlen(text);
  if (end - text > 2 && (text[2] != '.' || !std::all_of(text + 3, end, is_digit))) return false;
  const auto result = std::from_chars(text, end, seconds, std::chars_format::fixed);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Update_Time(double out[LUMO_TIME_FIELDS], const char* time, const char* date) {
  if (!out || !time) return lumo::fail(LUMO_ERROR_EPARM, kNullPointer, kUpdateTime);
  int clock[kPairs];
  double seconds = 0.0;
  if (std::strlen(time) < kPairsLength || !read_pairs(time, clock) || !read_seconds(time + 4, seconds)) {
    return lumo::fail(LUMO_ERROR_EPARM, kBadText, kUpdateTime);
  }
  int day_month_year[kPairs];
  if (date && (std::strlen(date) != kPairsLength || !read_pairs(date, day_month_year))) {
    return lumo::fail(LUMO_ERROR_EPARM, kBadText, kUpdateTime);
  }
  if (date) {
    const int yy = day_month_year[2];
    out[LUMO_TIME_YEAR] = yy < kTimeCenturyPivot ? kYear2000 + yy : kYear1900 + yy;
    out[LUMO_TIME_MONTH] = day_month_year[1];
    out[LUMO_TIME_DAY] = day_month_year[0];
  }
  out[LUMO_TIME_HOUR] = clock[0];
  out[LUMO_TIME_MINUTE] = clock[1];
  out[LUMO_TIME_SECOND] = seconds;
  return LUMO_OK;
}

}  // extern "C"
