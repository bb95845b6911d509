// Times as doubles, converted through the toolkit's time record.
#include "qc_seconds.h"

#include "qc_time.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kDigitGroup = 100.0;
constexpr double kLargestWhole = 9.2e18;  // whole seconds beyond this (and NaN) are taken as 0

// Whole seconds truncated toward zero in the record's 32 bits, the fraction beside them.
gtime to_record(double t) {
  const double whole = std::trunc(t);
  const int64_t seconds = std::fabs(whole) < kLargestWhole ? static_cast<int64_t>(whole) : 0;
  gtime record{static_cast<uint32_t>(seconds), 0.0};
  record.sec = t - static_cast<double>(record.time);
  return record;
}

double to_seconds(gtime t) { return static_cast<double>(t.time) + t.sec; }

}  // namespace

double epoch2sec(const double* ep) { return to_seconds(epoch2time(ep)); }

double gpst2utc_sec(double t) { return to_seconds(gpst2utc(to_record(t))); }

void sec2epoch(double t, double* ep) { time2epoch(to_record(t), ep); }

void sec2str(double t, char* s, int n) { time2str(to_record(t), s, n); }

void split_base100(double x, double* groups, int count) {
  for (int i = 0; i < count; ++i) {
    const double unit = std::pow(kDigitGroup, count - 1 - i);
    groups[i] = std::floor(x / unit);
    x -= groups[i] * unit;
  }
}
