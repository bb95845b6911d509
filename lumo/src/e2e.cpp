// AUTOSAR E2E Profile 4 frame extractor.
#include "lumo_e2e.h"

#include "crc.hpp"
#include "debug.hpp"

#include <cstring>

namespace {

constexpr uint8_t kSync[3] = {0x0F, 0xF0, 0x5A};
constexpr int kE2eLengthOffset = 4;
constexpr int kCrcOffset = 12;
constexpr int kCrcCoveredHeaderEnd = 12;  // the CRC covers bytes 4..11, then 16..end
constexpr int kE2eFrameOverhead = 4;        // sync and flags precede the counted length

enum E2eSearchState : uint8_t { kWaitSync0 = 0, kWaitSync1, kWaitSync2, kInFrame, kRejected };

using lumo::kNullState;
constexpr const char* kBadLength = "%s returning LUMO_ERROR_E2LEN:  E2E length out of range.\n";
using lumo::kBadChecksum;

uint32_t read_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

int reset_state(LUMO_E2E_StateMachine_T* state) {
  if (!state) return lumo::fail(LUMO_ERROR_EPARM, kNullState, "LUMO_Reset_E2E_State");
  std::memset(state, 0, sizeof(*state));
  return LUMO_OK;
}

// Called when bytes 4-5 have arrived: takes the flags and the length, or rejects the frame.
int read_header(LUMO_E2E_StateMachine_T* s) {
  const uint8_t flags = s->frame[3];
  s->flag_bits_0_1 = flags & 0x3u;
  s->flag_bits_2_3 = (flags >> 2) & 0x3u;
  s->flag_bits_4_5 = (flags >> 4) & 0x3u;
  s->flag_bits_6_7 = (flags >> 6) & 0x3u;
  s->data_length = static_cast<uint16_t>((s->frame[kE2eLengthOffset] << 8) | s->frame[kE2eLengthOffset + 1]);
  if (s->data_length < LUMO_E2E_MIN_LENGTH || s->data_length >= LUMO_E2E_LENGTH_LIMIT) {
    s->state = kRejected;
    return lumo::fail(LUMO_ERROR_E2LEN, kBadLength, "LUMO_E2E_Extract");
  }
  return LUMO_OK;
}

int finish_frame(LUMO_E2E_StateMachine_T* s) {
  uint32_t reg = lumo::crc32p4_update(lumo::kCrc32P4Init, s->frame + kE2eLengthOffset,
                                      kCrcCoveredHeaderEnd - kE2eLengthOffset);
  reg = lumo::crc32p4_update(reg, s->frame + LUMO_E2E_HEADER_SIZE, s->frame_length - LUMO_E2E_HEADER_SIZE);
  if (lumo::crc32p4_final(reg) != read_be32(s->frame + kCrcOffset)) {
    s->state = kRejected;
    return lumo::fail(LUMO_ERROR_ECHECKSUM, kBadChecksum, "LUMO_E2E_Extract");
  }
  s->complete = 1;
  return LUMO_OK;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_Reset_E2E_State(LUMO_E2E_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_Init_E2E_State(LUMO_E2E_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_E2E_Extract(LUMO_E2E_StateMachine_T* s, uint8_t byte) {
  if (!s) return lumo::fail(LUMO_ERROR_EPARM, kNullState, "LUMO_E2E_Extract");
  if (s->complete || s->state == kRejected) return LUMO_OK;

  switch (s->state) {
    case kWaitSync0:
      if (byte == kSync[0]) {
        s->frame[0] = byte;
        s->frame_length = 1;
        s->state = kWaitSync1;
      }
      return LUMO_OK;
    case kWaitSync1:
    case kWaitSync2: {
      const int index = s->state;  // 1 or 2
      if (byte != kSync[index]) {
        s->frame_length = 0;
        s->state = kWaitSync0;
        return LUMO_OK;
      }
      s->frame[s->frame_length++] = byte;
      s->state = index == 1 ? kWaitSync2 : kInFrame;
      return LUMO_OK;
    }
    default:
      break;
  }

  // In a frame: header bytes, then payload up to L + 4 bytes in all.
  if (s->frame_length < LUMO_E2E_HEADER_SIZE) {
    s->frame[s->frame_length++] = byte;
    return s->frame_length == kE2eLengthOffset + 2 ? read_header(s) : LUMO_OK;
  }
  const int total = s->data_length + kE2eFrameOverhead;
  if (s->frame_length < total) s->frame[s->frame_length++] = byte;
  return s->frame_length == total ? finish_frame(s) : LUMO_OK;
}

}  // extern "C"
