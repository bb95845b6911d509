// The engine's error buffer: the messages of the epoch driver, the relative filter and the ambiguity fixing.
#pragma once

#include "lumo_rtk.h"

namespace lumo::engine {

// Appends "hh:mm:ss.ss: " (the solution's time of day) and the message, together at most LUMO_ERRMSG_MAX
// characters, as far as the buffer has room.
void error_message(LUMO_RTK_S* rtk, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace lumo::engine
