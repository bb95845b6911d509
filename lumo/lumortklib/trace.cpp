// Trace output is absent from lumo: the trace exports take their arguments and write nothing.
#include "lumo_rtk_files.h"

extern "C" {

void LUMO_traceopen(const char*) {}
void LUMO_traceclose(void) {}
void LUMO_tracelevel(int) {}
void LUMO_trace(int, const char*, ...) {}
void LUMO_tracet(int, const char*, ...) {}
void LUMO_tracemat(int, const double*, int, int, int, int) {}
void LUMO_traceobs(int, const LUMO_OBS_DATA_S*, int) {}
void LUMO_tracenav(int, const LUMO_NAV_S*) {}
void LUMO_tracegnav(int, const LUMO_NAV_S*) {}
void LUMO_tracehnav(int, const LUMO_NAV_S*) {}
void LUMO_tracepeph(int, const LUMO_NAV_S*) {}
void LUMO_tracepclk(int, const LUMO_NAV_S*) {}
void LUMO_traceb(int, const uint8_t*, int) {}

}  // extern "C"
