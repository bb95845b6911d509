// The one check of calendar epochs read from text: a date or time that names no instant is refused, never
// carried into the next unit (29 February 2023 is no 1 March).
#pragma once

#include "lumo_rtk.h"

namespace lumo {

// Whether a time scale inserts leap seconds as the 61st second of a minute: UTC and the scales tied to it do;
// GPS time and the other satellite system times count on without them.
enum class LeapSeconds { kNone, kInserted };

// Whether a calendar epoch {year, month, day, hour, minute, second} names a time: year, month, day, hour and
// minute whole numbers, the month 1-12, the day within its month's length (leap years by the Gregorian rule),
// the hour 0-23, the minute 0-59 and the second at least 0 and below 60, or below 61 on a scale with leap
// seconds.
bool valid_calendar(const double* ep, LeapSeconds leap);

// The time of a calendar epoch; false when valid_calendar refuses it or its year lies outside the time scale
// (1970-2099).
bool epoch_time(const double* ep, LeapSeconds leap, LUMO_TIME_S* time);

}  // namespace lumo
