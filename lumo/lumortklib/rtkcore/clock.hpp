// The computer's clocks, read without any offset or state: the caller adds its own clock offset.
#pragma once

#include "rtkcore/time.hpp"

#include <cstdint>

namespace rtkcore {

// UTC of the system clock as a calendar epoch {year, month, day, hour, minute, second}, milliseconds kept.
void utc_now(double* ep);

// UTC of the system clock as a time record T (see time.hpp), plus `offset` seconds: a user's clock offset.
template <typename T>
T clock_time(double offset) {
  double ep[kEpochFields];
  utc_now(ep);
  return timeadd(epoch2time<T>(ep), offset);
}

// Milliseconds of the monotonic clock, wrapping at 2^32.
uint32_t tick_ms();

// Sleeps ms milliseconds; any value below 5 sleeps 1 ms.
void sleep_ms(int ms);

}  // namespace rtkcore
