// The body of a RINEX clock file: satellite clock epochs into the precise-clock array of LUMO_NAV_S.
#pragma once

#include "lumo_rtk.h"
#include "rinex_lines.hpp"

namespace lumo::rinex {

// 1 when the clock array holds records afterwards, 0 when it holds none or without a navigation record, -1
// after an allocation failure.
int readrnxclk(LineReader& lines, const char* opt, int index, LUMO_NAV_S* nav);

// Sorts the clock epochs by time and file, and merges epochs of the same time: a later file's bias wins.
void combpclk(LUMO_NAV_S* nav);

}  // namespace lumo::rinex
