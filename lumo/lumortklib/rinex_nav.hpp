// The navigation body of a RINEX file: broadcast, GLONASS and SBAS ephemerides appended to LUMO_NAV_S.
#pragma once

#include "lumo_rtk.h"
#include "rinex_header.hpp"
#include "rinex_lines.hpp"
#include "rinex_report.hpp"

namespace lumo::rinex {

// 1 when the navigation record holds at least one ephemeris afterwards, 0 otherwise or after an allocation
// failure. system is the navigation system of the file (LUMO_SYS_ALL for a mixed file).
int readrnxnav(LineReader& lines, const char* opt, double version, int system, LUMO_NAV_S* nav, FileReport& report);

// Accuracy indices of a value in metres: the URA index, and Galileo's SISA index.
int ura_to_index(double value);
int sisa_to_index(double value);

}  // namespace lumo::rinex
