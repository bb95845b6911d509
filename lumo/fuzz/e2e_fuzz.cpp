// E2E Profile 4 extractor over arbitrary bytes: resets after every frame and error, as callers do.
#include "lumo_e2e.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LUMO_E2E_StateMachine_T state;
  LUMO_Init_E2E_State(&state);
  for (size_t i = 0; i < size; ++i) {
    const int result = LUMO_E2E_Extract(&state, data[i]);
    if (state.frame_length > LUMO_E2E_FRAME_CAPACITY) std::abort();
    if (result != LUMO_OK || state.complete) LUMO_Reset_E2E_State(&state);
  }
  return 0;
}
