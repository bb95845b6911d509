// GPS times of the positioning library as the program's date and time values.
#pragma once

#include <QDateTime>

#include "lumo_rtk_records.h"

// The UTC date and time of a GPS time (leap seconds from the library's table), to the millisecond, truncated.
QDateTime gpsTimeToUtc(const LUMO_TIME_S& gpsTime);
