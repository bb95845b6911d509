// Local wall-clock time for stamping many records a second. The C library looks the time zone up again on
// every local-time conversion (while TZ is unset), which costs more than building a packet row; the clock
// takes the zone's offset from UTC once a second and applies it to the current UTC time. The times it gives
// read exactly as local times; records stamped within one millisecond share one time value.
#pragma once

#include <QDateTime>
#include <chrono>

class LocalClock {
 public:
  static constexpr std::chrono::seconds kOffsetRefresh{1};

  // Not thread-safe: one clock per thread.
  QDateTime now();

 private:
  std::chrono::steady_clock::time_point m_offsetTaken{};
  int m_offsetSeconds = 0;
  bool m_hasOffset = false;
  QDateTime m_last;
};
