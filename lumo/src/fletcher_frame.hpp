// The binary frame that RBX and both 'V' 'N' families share: two sync bytes, class, id, a little-endian
// payload length (at most 1016), the payload and an 8-bit Fletcher sum over class..payload. One byte-wise
// extractor and one classifier serve every family; a family names its sync bytes, frame kind and reports.
#pragma once

#include "debug.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumo::framing {

inline constexpr size_t kFrameCapacity = 1024;
inline constexpr uint16_t kMaxPayload = 1016;
inline constexpr uint16_t kHeaderSize = 6;    // sync, class, id, length
inline constexpr uint16_t kFrameOverhead = 8;  // header and the two checksum bytes
inline constexpr int kLengthOffset = 4;
inline constexpr int kCoveredFrom = 2;       // the checksum starts at the class byte
inline constexpr int kCoveredHeader = 4;     // class, id and length, before the payload

using ::lumo::kBadChecksum;
using ::lumo::kNullPointer;
using ::lumo::kNullState;

// A * 256 + B over `length` bytes; 0 for NULL data or fewer than 4 bytes.
uint16_t fletcher8(const char* data, unsigned length);

struct Syntax {
  uint8_t sync_1;
  uint8_t sync_2;
  uint32_t frame_kind;        // stored with the done flag
  const char* extract_name;   // export name of the extractor, for its reports
  const char* over_length;    // report of a length field above the maximum
};

enum SearchState : int32_t { kIdle = 0, kSync1Seen, kHeader, kBody };

template <typename State>
int reset_state(State* state, const char* export_name) {
  if (!state) return fail(LUMO_ERROR_EPARM, kNullState, export_name);
  std::memset(state, 0, sizeof(*state));
  return LUMO_OK;
}

namespace detail {

// The whole record back to zero. Bytes are only ever stored below `count`, so clearing those is enough; this
// keeps idle bytes between frames cheap.
template <typename State>
void clear_record(State* s) {
  std::memset(s->frame, 0, s->count < kFrameCapacity ? s->count : kFrameCapacity);
  s->count = 0;
  s->payload_length = 0;
  s->computed_checksum = 0;
  s->received_checksum = 0;
  s->complete = 0;
  s->frame_kind = 0;
  s->state = kIdle;
}

template <typename State>
void start_frame(State* s, const Syntax& syntax) {
  s->frame[0] = syntax.sync_1;
  s->count = 1;
  s->state = kSync1Seen;
}

template <typename State>
int read_length(State* s, const Syntax& syntax) {
  s->payload_length = static_cast<uint16_t>(s->frame[kLengthOffset] | s->frame[kLengthOffset + 1] << 8);
  if (s->payload_length > kMaxPayload) {
    s->state = kIdle;
    return fail(LUMO_ERROR_E2LEN, syntax.over_length, syntax.extract_name);
  }
  s->state = kBody;
  return LUMO_OK;
}

template <typename State>
int finish_frame(State* s, const Syntax& syntax) {
  s->computed_checksum =
      fletcher8(reinterpret_cast<const char*>(s->frame + kCoveredFrom), s->payload_length + kCoveredHeader);
  s->received_checksum = static_cast<uint16_t>(s->frame[s->count - 2] << 8 | s->frame[s->count - 1]);
  s->state = kIdle;
  if (s->computed_checksum != s->received_checksum) {
    return fail(LUMO_ERROR_ECHECKSUM, kBadChecksum, syntax.extract_name);
  }
  s->frame_kind = syntax.frame_kind;
  s->complete = 1;
  return LUMO_OK;
}

}  // namespace detail

// Feeds one byte. A complete frame shows as `complete` = 1 until the next byte, which clears the record.
// A first sync byte that breaks the sync opens a frame itself, so "D D V" or "V V N" still yields the frame.
template <typename State>
int extract(State* s, uint8_t b, const Syntax& syntax) {
  static_assert(sizeof(s->frame) == kFrameCapacity, "frame buffer of the shared layout");
  if (!s) return fail(LUMO_ERROR_EPARM, kNullState, syntax.extract_name);
  switch (s->state) {
    case kIdle:
      // The previous frame, complete or not, is gone once the next byte arrives.
      detail::clear_record(s);
      if (b == syntax.sync_1) detail::start_frame(s, syntax);
      return LUMO_OK;
    case kSync1Seen:
      if (b == syntax.sync_2) {
        s->frame[s->count++] = b;
        s->state = kHeader;
      } else if (b == syntax.sync_1) {
        detail::start_frame(s, syntax);
      } else {
        s->state = kIdle;
      }
      return LUMO_OK;
    case kHeader:
      s->frame[s->count++] = b;
      return s->count == kHeaderSize ? detail::read_length(s, syntax) : LUMO_OK;
    case kBody:
      s->frame[s->count++] = b;
      return s->count == s->payload_length + kFrameOverhead ? detail::finish_frame(s, syntax) : LUMO_OK;
    default:
      return LUMO_OK;
  }
}

// Clears `out`, copies `frame_length` frame bytes and takes class, id, class * 256 + id (into `code`) and the
// payload length from them. Nothing is written for NULL pointers or a frame longer than the buffer.
template <typename Base>
int classify(Base* out, const char* frame, uint16_t frame_length, uint16_t Base::*code, const char* export_name,
             const char* over_length) {
  static_assert(sizeof(out->frame) == kFrameCapacity, "frame buffer of the shared layout");
  if (!out || !frame) return fail(LUMO_ERROR_EPARM, kNullPointer, export_name);
  if (frame_length > kFrameCapacity) return fail(LUMO_ERROR_E2LEN, over_length, export_name);
  std::memset(out, 0, sizeof(*out));
  std::memcpy(out->frame, frame, frame_length);
  out->frame_length = frame_length;
  // Read from the zero-padded copy, so a frame shorter than its header yields zeros.
  out->msg_class = out->frame[2];
  out->msg_id = out->frame[3];
  out->*code = static_cast<uint16_t>(out->msg_class << 8 | out->msg_id);
  out->payload_length = static_cast<uint16_t>(out->frame[kLengthOffset] | out->frame[kLengthOffset + 1] << 8);
  return LUMO_OK;
}

}  // namespace lumo::framing
