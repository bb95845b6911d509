// The bridge into the decoder state with the records that the RTCM 3 parsers make of arbitrary frames: each
// input is parsed by the parser of its message number and handed to LUMO_RTCM3_UpdateRTKLIB, in one decoder
// state that persists across inputs as a stream's would.
#include "../tests/rtcm3_bridge_update.hpp"
#include "lumo_rtk.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LUMO_RTCM_S* rtcm = [] {
    auto* state = static_cast<LUMO_RTCM_S*>(std::calloc(1, sizeof(LUMO_RTCM_S)));
    if (!LUMO_init_rtcm(state)) std::abort();
    state->outtype = 1;
    return state;
  }();
  const uint16_t length = size > LUMO_RTCM3_FRAME_CAPACITY ? LUMO_RTCM3_FRAME_CAPACITY : static_cast<uint16_t>(size);
  const int result = rtcm3_test::update(data, length, rtcm);
  if (result < -1 || result > 5 || rtcm->obs.n > rtcm->obs.nmax) std::abort();
  return 0;
}
