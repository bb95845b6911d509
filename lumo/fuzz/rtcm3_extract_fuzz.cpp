// RTCM 3 extractor over arbitrary bytes, reset after every frame and error as stream readers do; every complete
// frame is classified as well.
#include "lumo_rtcm3.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LUMO_RTCM3_StateMachine_T state;
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_Init_RTCM3_State(&state);
  for (size_t i = 0; i < size; ++i) {
    const int result = LUMO_RTCM3_Extract(&state, data[i]);
    if (state.frame_length >= LUMO_RTCM3_FRAME_CAPACITY) std::abort();
    if (state.complete) {
      if (LUMO_Get_RTCM3_Base(&base, state.frame, state.frame_length) != LUMO_OK) std::abort();
      if (LUMO_CRC24q(state.frame, state.frame_length - LUMO_RTCM3_CRC_SIZE) != state.crc_received) std::abort();
    }
    if (result != LUMO_OK || state.complete) LUMO_Reset_RTCM3_State(&state);
  }
  return 0;
}
