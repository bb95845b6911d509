// Reads RTCM 3 frames out of a byte stream in the extractor's calling order, without losing the frames that a
// false preamble would hide.
//
// The extractor never resynchronises inside a frame: a 0xD3 byte in other data (another protocol's binary frame)
// with a plausible length swallows the next N + 6 bytes and ends in a CRC failure, and real frames among those
// bytes would be lost. The failed frame stays in the extractor's state until the reset, so this reader takes its
// bytes after the preamble and feeds them again before the rest of the stream.
#pragma once

#include "lumo_rtcm3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::rtcm3 {

class StreamReader {
 public:
  StreamReader() { LUMO_Init_RTCM3_State(&state_); }

  // on_frame(const LUMO_RTCM3_StateMachine_T&) for every complete frame, in stream order;
  // on_error(int code) for every result other than LUMO_OK.
  template <typename OnFrame, typename OnError>
  void feed(const uint8_t* data, size_t size, OnFrame&& on_frame, OnError&& on_error) {
    for (size_t i = 0; i < size; ++i) {
      step(data[i], on_frame, on_error);
      while (!replay_.empty()) {
        const uint8_t b = replay_.back();
        replay_.pop_back();
        step(b, on_frame, on_error);
      }
    }
  }

 private:
  template <typename OnFrame, typename OnError>
  void step(uint8_t byte, OnFrame& on_frame, OnError& on_error) {
    const int result = LUMO_RTCM3_Extract(&state_, byte);
    if (state_.complete) on_frame(static_cast<const LUMO_RTCM3_StateMachine_T&>(state_));
    if (result != LUMO_OK) {
      on_error(result);
      if (result == LUMO_ERROR_ECHECKSUM) {
        // Replayed last in, first out: push the failed frame's bytes after the preamble in reverse.
        for (size_t i = state_.frame_length; i-- > 1;) replay_.push_back(state_.frame[i]);
      }
    }
    if (result != LUMO_OK || state_.complete) LUMO_Reset_RTCM3_State(&state_);
  }

  LUMO_RTCM3_StateMachine_T state_;
  std::vector<uint8_t> replay_;  // bytes to feed again, next one at the back
};

}  // namespace lumo::rtcm3
