// RBX frames: Fletcher-8 checksum, byte-wise extractor and classification of a complete frame.
#include "lumo_rbx.h"

#include "debug.hpp"

#include <cstddef>
#include <cstring>

// Field order of the two records is fixed; callers on the other side of the C interface rely on it.
static_assert(offsetof(LUMO_RBX_MSG_Base, class_id) == 2 && offsetof(LUMO_RBX_MSG_Base, payload_length) == 4 &&
              offsetof(LUMO_RBX_MSG_Base, frame) == 6 && offsetof(LUMO_RBX_MSG_Base, frame_length) == 1030);
static_assert(offsetof(LUMO_RBX_StateMachine_T, count) == 1024 &&
              offsetof(LUMO_RBX_StateMachine_T, received_checksum) == 1030 &&
              offsetof(LUMO_RBX_StateMachine_T, complete) == 1032 &&
              offsetof(LUMO_RBX_StateMachine_T, frame_kind) == 1036 && offsetof(LUMO_RBX_StateMachine_T, state) == 1040);

namespace {

constexpr unsigned kMinChecked = 4;  // class, id and the two length bytes
constexpr int kRbxLengthOffset = 4;
constexpr int kChecksumCovered = 4;  // bytes before the payload that the checksum covers
constexpr int kCoveredFrom = 2;      // the class byte

enum RbxSearchState : int32_t { kRbxIdle = 0, kRbxSync1Seen, kRbxHeader, kRbxBody };

using lumo::kBadChecksum;
using lumo::kNullPointer;
using lumo::kNullState;
constexpr const char* kRbxOverLength = "%s returning LUMO_ERROR_E2LEN: RBX over length..\n";

uint16_t fletcher8(const char* data, unsigned length) {
  if (!data || length < kMinChecked) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  // Sums kept wide and folded once per block: 256 steps cannot overflow 32 bits.
  constexpr unsigned kBlock = 256;
  uint32_t a = 0;
  uint32_t b = 0;
  for (unsigned done = 0; done < length;) {
    const unsigned end = length - done < kBlock ? length : done + kBlock;
    for (; done < end; ++done) {
      a += bytes[done];
      b += a;
    }
    a &= 0xFFu;
    b &= 0xFFu;
  }
  return static_cast<uint16_t>(a << 8 | b);
}

int reset_state(LUMO_RBX_StateMachine_T* state) {
  if (!state) return lumo::fail(LUMO_ERROR_EPARM, kNullState, "LUMO_Reset_RBX_State");
  std::memset(state, 0, sizeof(*state));
  return LUMO_OK;
}

// The whole record back to zero. Bytes are only ever stored below `count`, so clearing those is enough; this
// keeps idle bytes between frames cheap.
void clear_record(LUMO_RBX_StateMachine_T* s) {
  std::memset(s->frame, 0, s->count < LUMO_RBX_FRAME_CAPACITY ? s->count : LUMO_RBX_FRAME_CAPACITY);
  s->count = 0;
  s->payload_length = 0;
  s->computed_checksum = 0;
  s->received_checksum = 0;
  s->complete = 0;
  s->frame_kind = 0;
  s->state = kRbxIdle;
}

void start_frame(LUMO_RBX_StateMachine_T* s) {
  s->frame[0] = LUMO_RBX_SYNC_1;
  s->count = 1;
  s->state = kRbxSync1Seen;
}

int read_length(LUMO_RBX_StateMachine_T* s) {
  s->payload_length = static_cast<uint16_t>(s->frame[kRbxLengthOffset] | s->frame[kRbxLengthOffset + 1] << 8);
  if (s->payload_length > LUMO_RBX_MAX_PAYLOAD) {
    s->state = kRbxIdle;
    return lumo::fail(LUMO_ERROR_E2LEN, kRbxOverLength, "LUMO_RBX_Extract");
  }
  s->state = kRbxBody;
  return LUMO_OK;
}

int finish_frame(LUMO_RBX_StateMachine_T* s) {
  s->computed_checksum =
      fletcher8(reinterpret_cast<const char*>(s->frame + kCoveredFrom), s->payload_length + kChecksumCovered);
  s->received_checksum = static_cast<uint16_t>(s->frame[s->count - 2] << 8 | s->frame[s->count - 1]);
  s->state = kRbxIdle;
  if (s->computed_checksum != s->received_checksum) {
    return lumo::fail(LUMO_ERROR_ECHECKSUM, kBadChecksum, "LUMO_RBX_Extract");
  }
  s->frame_kind = LUMO_RBX_FRAME_KIND;
  s->complete = 1;
  return LUMO_OK;
}

}  // namespace

extern "C" {

LUMO_EXPORT uint16_t LUMO_Check_RBX(const char* data, unsigned length) { return fletcher8(data, length); }

LUMO_EXPORT uint16_t LUMO_Check_VNC(const char* data, unsigned length) { return fletcher8(data, length); }

LUMO_EXPORT uint16_t LUMO_Check_VNCHX7T(const char* data, unsigned length) { return fletcher8(data, length); }

LUMO_EXPORT int LUMO_Reset_RBX_State(LUMO_RBX_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_Init_RBX_State(LUMO_RBX_StateMachine_T* state) { return reset_state(state); }

LUMO_EXPORT int LUMO_RBX_Extract(LUMO_RBX_StateMachine_T* s, char byte) {
  if (!s) return lumo::fail(LUMO_ERROR_EPARM, kNullState, "LUMO_RBX_Extract");
  const auto b = static_cast<uint8_t>(byte);
  switch (s->state) {
    case kRbxIdle:
      // The previous frame, complete or not, is gone once the next byte arrives.
      clear_record(s);
      if (b == LUMO_RBX_SYNC_1) start_frame(s);
      return LUMO_OK;
    case kRbxSync1Seen:
      if (b == LUMO_RBX_SYNC_2) {
        s->frame[s->count++] = b;
        s->state = kRbxHeader;
      } else if (b == LUMO_RBX_SYNC_1) {
        start_frame(s);  // "D D V": the second 'D' may open the frame
      } else {
        s->state = kRbxIdle;
      }
      return LUMO_OK;
    case kRbxHeader:
      s->frame[s->count++] = b;
      return s->count == LUMO_RBX_HEADER_SIZE ? read_length(s) : LUMO_OK;
    case kRbxBody:
      s->frame[s->count++] = b;
      return s->count == s->payload_length + LUMO_RBX_FRAME_OVERHEAD ? finish_frame(s) : LUMO_OK;
    default:
      return LUMO_OK;
  }
}

LUMO_EXPORT int LUMO_Get_RBX_Base(LUMO_RBX_MSG_Base* out, const char* frame, uint16_t frame_length) {
  if (!out || !frame) return lumo::fail(LUMO_ERROR_EPARM, kNullPointer, "LUMO_Get_RBX_Base");
  if (frame_length > LUMO_RBX_FRAME_CAPACITY) return lumo::fail(LUMO_ERROR_E2LEN, kRbxOverLength, "LUMO_Get_RBX_Base");
  std::memset(out, 0, sizeof(*out));
  std::memcpy(out->frame, frame, frame_length);
  out->frame_length = frame_length;
  // Read from the zero-padded copy, so a frame shorter than its header yields zeros.
  out->msg_class = out->frame[2];
  out->msg_id = out->frame[3];
  out->class_id = static_cast<uint16_t>(out->msg_class << 8 | out->msg_id);
  out->payload_length = static_cast<uint16_t>(out->frame[kRbxLengthOffset] | out->frame[kRbxLengthOffset + 1] << 8);
  return LUMO_OK;
}

}  // extern "C"
