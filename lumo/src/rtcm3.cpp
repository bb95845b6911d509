// RTCM 3 frame extraction, frame classification and the MSM message-number map.
#include "lumo_rtcm3.h"

#include "rtcm3_field_reader.hpp"
#include "rtcm3_header.hpp"

#include <cstddef>
#include <cstring>

namespace {

using lumo::rtcm3::kBitsPerByte;
using lumo::rtcm3::kCrcBits;

constexpr int kRtcm3FrameOverhead = LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_CRC_SIZE;

static_assert(LUMO_RTCM3_MAX_PAYLOAD + kRtcm3FrameOverhead < LUMO_RTCM3_FRAME_CAPACITY, "largest frame fits");
static_assert(offsetof(LUMO_RTCM3_MSG_Base_T, msg_num) == 0 && offsetof(LUMO_RTCM3_MSG_Base_T, frame) == 4 &&
                  offsetof(LUMO_RTCM3_MSG_Base_T, frame_length) == 4 + LUMO_RTCM3_FRAME_CAPACITY,
              "base layout: message number, frame, length");
static_assert(offsetof(LUMO_RTCM3_StateMachine_T, frame) == 0 &&
                  offsetof(LUMO_RTCM3_StateMachine_T, frame_length) == LUMO_RTCM3_FRAME_CAPACITY &&
                  offsetof(LUMO_RTCM3_StateMachine_T, payload_length) < offsetof(LUMO_RTCM3_StateMachine_T,
                                                                                 crc_computed) &&
                  offsetof(LUMO_RTCM3_StateMachine_T, crc_received) < offsetof(LUMO_RTCM3_StateMachine_T, complete) &&
                  offsetof(LUMO_RTCM3_StateMachine_T, complete) < offsetof(LUMO_RTCM3_StateMachine_T, state),
              "extractor state layout");
static_assert(offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, present) == 0 &&
                  offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, value) < offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, type) &&
                  offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, type) < offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, raw) &&
                  offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, raw) < offsetof(LUMO_RTCM3_FIELD_DOUBLE_T, bits),
              "field record layout: present, value, type, raw, bits");

using lumo::kBadChecksum;
using lumo::kFrameOverLength;
using lumo::kNullState;

// First and last message number of each MSM block (MSM1-MSM7) and its system.
struct MsmBlock {
  uint32_t first;
  uint32_t last;
  uint32_t system;
};
constexpr MsmBlock kMsmBlocks[] = {
    {1071, 1077, LUMO_RTCM3_SYS_GPS},  {1081, 1087, LUMO_RTCM3_SYS_GLONASS}, {1091, 1097, LUMO_RTCM3_SYS_GALILEO},
    {1101, 1107, LUMO_RTCM3_SYS_SBAS}, {1111, 1117, LUMO_RTCM3_SYS_QZSS},    {1121, 1127, LUMO_RTCM3_SYS_BEIDOU},
    {1131, 1137, LUMO_RTCM3_SYS_NAVIC},
};

// The extractor runs once per byte: the rare paths stay out of line so the common one needs no stack frame.
[[gnu::noinline]] void clear_state(LUMO_RTCM3_StateMachine_T* s) {
  std::memset(s, 0, sizeof(*s));
  s->state = LUMO_RTCM3_STATE_HUNTING;
}

[[gnu::noinline, gnu::cold]] int null_state(const char* name) { return lumo::fail(LUMO_ERROR_EPARM, kNullState, name); }

int reset_state(LUMO_RTCM3_StateMachine_T* s) {
  if (!s) return null_state("LUMO_Reset_RTCM3_State");
  clear_state(s);
  return LUMO_OK;
}

[[gnu::noinline]] int finish_frame(LUMO_RTCM3_StateMachine_T* s) {
  const int covered = s->payload_length + LUMO_RTCM3_HEADER_SIZE;
  s->crc_computed = LUMO_CRC24q(s->frame, covered);
  s->crc_received = lumo::bits::read_bits(s->frame, covered * kBitsPerByte, kCrcBits);
  if (s->crc_computed != s->crc_received) {
    return lumo::fail(LUMO_ERROR_ECHECKSUM, kBadChecksum, "LUMO_RTCM3_Extract");
  }
  s->complete = 1;
  return LUMO_OK;
}

// Every byte but one inside a frame's payload.
[[gnu::noinline]] int extract_other(LUMO_RTCM3_StateMachine_T* s, uint8_t byte) {
  switch (s->state) {
    case LUMO_RTCM3_STATE_HUNTING:
      // Every way into this state clears the record, so a dropped byte leaves nothing to clear again.
      if (s->frame_length != 0 || s->complete) clear_state(s);
      if (byte == LUMO_RTCM3_PREAMBLE) {
        s->frame[0] = byte;
        s->frame_length = 1;
        s->state = LUMO_RTCM3_STATE_HEADER;
      }
      return LUMO_OK;
    case LUMO_RTCM3_STATE_HEADER:
      s->frame[s->frame_length++] = byte;
      if (s->frame_length == LUMO_RTCM3_HEADER_SIZE) lumo::rtcm3::finish_header(*s);
      return LUMO_OK;
    case LUMO_RTCM3_STATE_CRC: {
      const int total = s->payload_length + kRtcm3FrameOverhead;
      if (s->frame_length >= total) return LUMO_OK;  // complete or failed: waits for the caller's reset
      s->frame[s->frame_length++] = byte;
      return s->frame_length == total ? finish_frame(s) : LUMO_OK;
    }
    default:
      return LUMO_OK;
  }
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Init_RTCM3_State(LUMO_RTCM3_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_Reset_RTCM3_State(LUMO_RTCM3_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_RTCM3_Extract(LUMO_RTCM3_StateMachine_T* s, uint8_t byte) {
  if (!s) return null_state("LUMO_RTCM3_Extract");
  // Nearly every byte is one of a payload: stored here, every other byte out of line.
  if (s->state == LUMO_RTCM3_STATE_PAYLOAD) {
    const int length = s->frame_length + 1;
    s->frame[length - 1] = byte;
    s->frame_length = static_cast<uint16_t>(length);
    if (length == s->payload_length + LUMO_RTCM3_HEADER_SIZE) s->state = LUMO_RTCM3_STATE_CRC;
    return LUMO_OK;
  }
  return extract_other(s, byte);
}

LUMO_EXPORT int LUMO_Get_RTCM3_Base(LUMO_RTCM3_MSG_Base_T* base, const uint8_t* frame, uint16_t length) {
  if (!base || !frame) return lumo::fail(LUMO_ERROR_EPARM, lumo::rtcm3::kNullPointerText, "LUMO_Get_RTCM3_Base");
  if (length > LUMO_RTCM3_FRAME_CAPACITY) return lumo::fail(LUMO_ERROR_E2LEN, kFrameOverLength, "LUMO_Get_RTCM3_Base");
  // The frame may be the base's own copy; move it before clearing the rest.
  std::memmove(base->frame, frame, length);
  std::memset(base->frame + length, 0, sizeof(base->frame) - length);
  base->frame_length = length;
  // Read from the zero-padded copy, so a frame shorter than its header reads zeros.
  base->msg_num = lumo::bits::read_bits(base->frame, lumo::rtcm3::kMessageNumberBit, lumo::rtcm3::kMessageNumberBits);
  return LUMO_OK;
}

LUMO_EXPORT uint32_t LUMO_GetRTCMMSMSYS(uint32_t msg_num) {
  for (const MsmBlock& block : kMsmBlocks) {
    if (msg_num >= block.first && msg_num <= block.last) return block.system;
  }
  return LUMO_RTCM3_SYS_NONE;
}

}  // extern "C"
