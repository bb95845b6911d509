// NMEA extractor over arbitrary bytes: resets after every sentence and error, as callers do.
#include "lumo_nmea.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LUMO_NMEA_StateMachine_T state;
  LUMO_Init_NMEA_State(&state);
  for (size_t i = 0; i < size; ++i) {
    const int result = LUMO_NMEA_Extract(&state, data[i]);
    if (state.length > LUMO_NMEA_MAX_LENGTH || state.text[state.length] != '\0') std::abort();
    if (state.done && (state.text[0] != '$' || result == LUMO_ERROR_E2LEN)) std::abort();
    if (result != LUMO_OK || state.done) LUMO_Reset_NMEA_State(&state);
  }
  return 0;
}
