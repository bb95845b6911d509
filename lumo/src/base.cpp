// Return codes, the debug hook and the build identity.
#include "build_info.h"
#include "debug.hpp"

namespace lumo {
namespace {
void silent_handler(const char*, ...) {}
}  // namespace

std::atomic<LUMO_Debug_Handler_T> g_debug_handler{&silent_handler};
}  // namespace lumo

extern "C" {

LUMO_EXPORT void LUMO_Set_Debug_Handler(LUMO_Debug_Handler_T handler) {
  lumo::g_debug_handler.store(handler, std::memory_order_release);
}

LUMO_EXPORT const char* LUMO_Get_Version_String(void) { return LUMO_BUILD_VERSION; }

LUMO_EXPORT const char* LUMO_Get_Compile_Time(void) { return LUMO_BUILD_COMPILE_TIME; }

}  // extern "C"
