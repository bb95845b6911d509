// The library's one debug hook and how error paths report through it.
#pragma once

#include "lumo_base.h"

#include <atomic>

namespace lumo {

extern std::atomic<LUMO_Debug_Handler_T> g_debug_handler;

// Calls the hook, when set, as handler(format, exportName, extra...).
template <typename... Extra>
inline void report(const char* format, const char* export_name, Extra... extra) {
  if (LUMO_Debug_Handler_T handler = g_debug_handler.load(std::memory_order_acquire)) {
    handler(format, export_name, extra...);
  }
}

// Reports and returns the code, for the common "check, report, return" error path.
inline int fail(int code, const char* format, const char* export_name) {
  report(format, export_name);
  return code;
}

// The texts of the error paths that several parsers share (printf formats; the export's name fills %s).
inline constexpr const char* kNullPointer = "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n";
inline constexpr const char* kNullState = "%s returning LUMO_ERROR_EPARM:  StateMachine pointer NULL.\n";
inline constexpr const char* kBadChecksum = "%s returning LUMO_ERROR_ECHECKSUM: Checksum Error.\n";
inline constexpr const char* kNmeaOverLength = "%s returning LUMO_ERROR_E2LEN: NMEA over length..\n";
inline constexpr const char* kFrameOverLength = "%s returning LUMO_ERROR_E2LEN:   frame over length.\n";

}  // namespace lumo
