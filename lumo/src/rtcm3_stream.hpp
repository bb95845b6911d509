// Reads RTCM 3 frames out of a byte stream in the extractor's calling order, without losing the frames that a
// false preamble would hide.
//
// The extractor never resynchronises inside a frame: a 0xD3 byte in other data (another protocol's binary frame)
// with a plausible length swallows the next N + 6 bytes and ends in a CRC failure, and real frames among those
// bytes would be lost. The failed frame stays in the extractor's state until the reset, so the reader takes its
// bytes after the preamble and feeds them again before the rest of the stream.
//
// Bounds: each replay starts one byte later than the failed frame did, so every stream byte is fed at most once
// per frame length before it and the replay always ends. Bytes waiting for replay plus the bytes held by the
// extractor never exceed one frame, plus the one new byte of a call that stops at a complete frame (which removes
// at least six), so a reader that takes one byte per frame delivered stays within a frame and a byte.
#pragma once

#include "lumo_rtcm3.h"
#include "rtcm3_header.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumo::rtcm3 {

constexpr uint16_t kReplayMask = LUMO_RTCM3_REPLAY_CAPACITY - 1;
static_assert((LUMO_RTCM3_REPLAY_CAPACITY & kReplayMask) == 0, "replay ring size is a power of two");
static_assert(LUMO_RTCM3_REPLAY_CAPACITY > LUMO_RTCM3_FRAME_CAPACITY, "replay ring holds a frame and a byte");

inline void reader_reset(LUMO_RTCM3_Reader_T& r) {
  LUMO_Reset_RTCM3_State(&r.extractor);
  r.replay_head = 0;
  r.replay_count = 0;
}

// Queues a stream byte behind the waiting ones; false (byte dropped) only when the ring is full, which the
// bounds above rule out.
inline bool reader_append(LUMO_RTCM3_Reader_T& r, uint8_t byte) {
  if (r.replay_count >= LUMO_RTCM3_REPLAY_CAPACITY) return false;
  r.replay[(r.replay_head + r.replay_count++) & kReplayMask] = byte;
  return true;
}

// Puts bytes in front of the waiting ones, in their order; when the ring has no room for all, only the last of
// them, as pushing them one by one from the last while there is room would.
inline void reader_push_front(LUMO_RTCM3_Reader_T& r, const uint8_t* bytes, size_t size) {
  const size_t pushed = std::min<size_t>(size, LUMO_RTCM3_REPLAY_CAPACITY - r.replay_count);
  const uint8_t* from = bytes + (size - pushed);
  const size_t head = (r.replay_head - pushed) & kReplayMask;
  const size_t before_wrap = std::min<size_t>(pushed, LUMO_RTCM3_REPLAY_CAPACITY - head);
  std::memcpy(r.replay + head, from, before_wrap);
  std::memcpy(r.replay, from + before_wrap, pushed - before_wrap);
  r.replay_head = static_cast<uint16_t>(head);
  r.replay_count = static_cast<uint16_t>(r.replay_count + pushed);
}

// Drops the oldest `count` waiting bytes.
inline void reader_pop(LUMO_RTCM3_Reader_T& r, size_t count) {
  r.replay_head = static_cast<uint16_t>((r.replay_head + count) & kReplayMask);
  r.replay_count = static_cast<uint16_t>(r.replay_count - count);
}

// Resets the extractor after a frame as LUMO_Reset_RTCM3_State does, clearing only the bytes that can be set:
// the extractor writes frame bytes only below frame_length, so those past it are still zero from the last reset.
inline void clear_after_frame(LUMO_RTCM3_StateMachine_T& s) {
  constexpr size_t kFieldsAt = offsetof(LUMO_RTCM3_StateMachine_T, frame_length);
  std::memset(s.frame, 0, std::min<size_t>(s.frame_length, sizeof(s.frame)));
  std::memset(reinterpret_cast<unsigned char*>(&s) + kFieldsAt, 0, sizeof(s) - kFieldsAt);
  s.state = LUMO_RTCM3_STATE_HUNTING;
}

// What follows the extractor's result for a byte: on_frame(const LUMO_RTCM3_StateMachine_T&) for a complete
// frame, on_error(int) for a result other than LUMO_OK, a failed frame's bytes after its first in front of the
// waiting bytes, and the reset. True when a frame was delivered. Nothing to do while a frame is collected
// (result LUMO_OK, not complete), which a caller may test itself to keep its path for most bytes short.
template <typename OnFrame, typename OnError>
bool reader_settle(LUMO_RTCM3_Reader_T& r, int result, OnFrame& on_frame, OnError& on_error) {
  LUMO_RTCM3_StateMachine_T& s = r.extractor;
  const bool complete = s.complete != 0;
  if (complete) on_frame(static_cast<const LUMO_RTCM3_StateMachine_T&>(s));
  if (result != LUMO_OK) {
    on_error(result);
    if (result == LUMO_ERROR_ECHECKSUM && s.frame_length > 1) reader_push_front(r, s.frame + 1, s.frame_length - 1u);
  }
  if (result != LUMO_OK || complete) clear_after_frame(s);
  return complete;
}

// Takes the next bytes of a frame the extractor is collecting, from its payload up to the byte before its last,
// as many as `size` allows, exactly as feeding them one by one would (each of them gives LUMO_OK and completes
// nothing: only the last byte checks the CRC); returns how many it took, 0 outside a payload and its CRC.
inline size_t take_frame_run(LUMO_RTCM3_StateMachine_T& s, const uint8_t* data, size_t size) {
  if (s.state != LUMO_RTCM3_STATE_PAYLOAD && s.state != LUMO_RTCM3_STATE_CRC) return 0;
  const size_t payload_end = static_cast<size_t>(s.payload_length) + LUMO_RTCM3_HEADER_SIZE;
  const size_t before_last = payload_end + LUMO_RTCM3_CRC_SIZE - 1;
  if (s.frame_length >= before_last) return 0;
  const size_t count = std::min(before_last - s.frame_length, size);
  std::memcpy(s.frame + s.frame_length, data, count);
  s.frame_length = static_cast<uint16_t>(s.frame_length + count);
  if (s.frame_length >= payload_end) s.state = LUMO_RTCM3_STATE_CRC;
  return count;
}

// Skips the bytes before the next preamble while the extractor hunts with nothing held, exactly as feeding them
// one by one would (each gives LUMO_OK and changes nothing); returns how many it skipped, 0 in any other state.
inline size_t skip_hunting_run(const LUMO_RTCM3_StateMachine_T& s, const uint8_t* data, size_t size) {
  if (s.state != LUMO_RTCM3_STATE_HUNTING || s.frame_length != 0 || s.complete) return 0;
  // Frames mostly follow each other directly: a preamble at hand needs no call to find it.
  if (size == 0 || data[0] == LUMO_RTCM3_PREAMBLE) return 0;
  const void* preamble = std::memchr(data, LUMO_RTCM3_PREAMBLE, size);
  return preamble ? static_cast<size_t>(static_cast<const uint8_t*>(preamble) - data) : size;
}

// Takes a whole header that starts at data while the extractor hunts with nothing held, exactly as feeding its
// bytes one by one would (each gives LUMO_OK and completes nothing); returns how many it took, 0 or the header.
inline size_t take_header_run(LUMO_RTCM3_StateMachine_T& s, const uint8_t* data, size_t size) {
  if (s.state != LUMO_RTCM3_STATE_HUNTING || s.frame_length != 0 || s.complete) return 0;
  if (size < LUMO_RTCM3_HEADER_SIZE || data[0] != LUMO_RTCM3_PREAMBLE) return 0;
  std::memcpy(s.frame, data, LUMO_RTCM3_HEADER_SIZE);
  s.frame_length = LUMO_RTCM3_HEADER_SIZE;
  s.state = LUMO_RTCM3_STATE_HEADER;
  finish_header(s);
  return LUMO_RTCM3_HEADER_SIZE;
}

// The bytes that need no single feeding, from the front of data: those before a preamble while hunting, then a
// frame's bytes from its header up to its last; returns how many were taken.
inline size_t take_runs(LUMO_RTCM3_StateMachine_T& s, const uint8_t* data, size_t size) {
  size_t taken = skip_hunting_run(s, data, size);
  taken += take_header_run(s, data + taken, size - taken);
  return taken + take_frame_run(s, data + taken, size - taken);
}

// Feeds one byte to the extractor and settles its result.
template <typename OnFrame, typename OnError>
bool reader_feed(LUMO_RTCM3_Reader_T& r, uint8_t byte, OnFrame& on_frame, OnError& on_error) {
  const int result = LUMO_RTCM3_Extract(&r.extractor, byte);
  if (result == LUMO_OK && !r.extractor.complete) return false;  // a frame still being collected: most bytes
  return reader_settle(r, result, on_frame, on_error);
}

// Feeds waiting bytes until one frame is delivered or none wait; true when a frame was delivered.
template <typename OnFrame, typename OnError>
bool reader_drain_one(LUMO_RTCM3_Reader_T& r, OnFrame& on_frame, OnError& on_error) {
  while (r.replay_count > 0) {
    // The waiting bytes go in by the same runs as stream bytes, a piece of the ring at a time.
    const size_t piece = std::min<size_t>(r.replay_count, LUMO_RTCM3_REPLAY_CAPACITY - r.replay_head);
    const size_t taken = take_runs(r.extractor, r.replay + r.replay_head, piece);
    reader_pop(r, taken);
    if (taken == piece) continue;
    const uint8_t byte = r.replay[r.replay_head];
    reader_pop(r, 1);
    if (reader_feed(r, byte, on_frame, on_error)) return true;
  }
  return false;
}

// A reader that delivers every frame as soon as its last byte arrives.
class StreamReader {
 public:
  StreamReader() { reader_reset(reader_); }

  // on_frame(const LUMO_RTCM3_StateMachine_T&) for every complete frame, in stream order;
  // on_error(int code) for every result other than LUMO_OK.
  template <typename OnFrame, typename OnError>
  void feed(const uint8_t* data, size_t size, OnFrame&& on_frame, OnError&& on_error) {
    for (size_t i = 0; i < size;) {
      // No byte waits for replay here (the drain below leaves none), so the bytes before a preamble are skipped
      // and a frame's bytes up to its last go in as runs.
      i += take_runs(reader_.extractor, data + i, size - i);
      if (i == size) break;
      reader_feed(reader_, data[i++], on_frame, on_error);
      while (reader_drain_one(reader_, on_frame, on_error)) {
      }
    }
  }

  // The same for a reader that only counts on the frames.
  template <typename OnFrame>
  void feed(const uint8_t* data, size_t size, OnFrame&& on_frame) {
    feed(data, size, on_frame, [](int) {});
  }

 private:
  LUMO_RTCM3_Reader_T reader_;
};

}  // namespace lumo::rtcm3
