// The step that ends an RTCM 3 frame's header, shared by the extractor's byte path and the stream reader's runs.
#pragma once

#include "lumo_rtcm3.h"
#include "rtcm3_field_reader.hpp"

#include <cstdint>

namespace lumo::rtcm3 {

// With the header's bytes stored: the payload length read, and the payload awaited, or for a zero length the
// state reset (no frame has an empty payload).
inline void finish_header(LUMO_RTCM3_StateMachine_T& s) {
  s.payload_length = static_cast<uint16_t>(lumo::bits::read_bits(s.frame, kLengthBit, kLengthBits));
  if (s.payload_length == 0) {
    LUMO_Reset_RTCM3_State(&s);
  } else {
    s.state = LUMO_RTCM3_STATE_PAYLOAD;
  }
}

}  // namespace lumo::rtcm3
