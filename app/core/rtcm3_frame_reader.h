// RTCM 3 framing for the RTCM 3 front end, without Qt: plain frames out of a byte stream, and E2E Profile 4
// frames with the RTCM 3 frame each carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lumo_e2e.h"
#include "lumo_rtcm3.h"

// Cuts RTCM 3 frames out of a byte stream with lumo's extractor without losing the frames a false preamble
// hides. The extractor does not resynchronise inside a frame: a 0xD3 among another protocol's bytes takes the
// next N + 6 bytes and fails its CRC, and real frames among them would be lost. After such a failure the
// failed frame's bytes after its first one are fed again, before the rest of the stream.
//
// Bounds: each replay starts one stream byte later than the failed frame did, so every stream byte is fed at
// most once per frame length before it and the replay always ends. The bytes waiting for replay never exceed
// one frame: a failure leaves max(waiting when its preamble was fed, its length - 1) of them.
class Rtcm3FrameReader {
 public:
  Rtcm3FrameReader() { reset(); }

  // Drops the partial frame and any bytes waiting for replay.
  void reset() {
    LUMO_Reset_RTCM3_State(&state);
    pending = 0;
  }

  // Feeds the leading bytes of data[0..size) that can neither complete nor fail a frame, and returns how
  // many: while hunting, those before the next preamble; inside a frame whose length is known, those before its
  // last byte; none otherwise.
  std::size_t inputQuiet(const uint8_t* data, std::size_t size);

  // Feeds one byte and then every byte that a CRC failure gives back. onFrame(const uint8_t* frame,
  // uint16_t length) for each complete frame, in stream order; the frame lives until onFrame returns.
  template <typename OnFrame>
  void input(uint8_t byte, OnFrame&& onFrame) {
    step(byte, onFrame);
    while (pending > 0) step(replay[--pending], onFrame);
  }

 private:
  template <typename OnFrame>
  void step(uint8_t byte, OnFrame& onFrame) {
    const int result = LUMO_RTCM3_Extract(&state, byte);
    if (state.complete) {
      onFrame(static_cast<const uint8_t*>(state.frame), state.frame_length);
    } else if (result != LUMO_OK) {
      giveBack();
    } else {
      return;
    }
    LUMO_Reset_RTCM3_State(&state);
  }

  // Queues the failed frame's bytes after its preamble, next one on top.
  void giveBack();

  LUMO_RTCM3_StateMachine_T state;
  std::array<uint8_t, LUMO_RTCM3_FRAME_CAPACITY> replay;  // a stack: the next byte to feed is on top
  std::size_t pending = 0;
};

// The RTCM 3 frame inside an E2E frame: from byte 16, the rest of the E2E frame.
struct CarriedFrame {
  const uint8_t* bytes = nullptr;
  uint16_t length = 0;
};

// The frame a complete E2E frame carries, when there is one to parse: the 2-bit field in bits 4-5 of byte 3
// is 0, the E2E frame is long enough for an RTCM 3 frame, and the carried frame's own length field fits.
bool carriedRtcm3Frame(const LUMO_E2E_StateMachine_T& e2e, CarriedFrame& out);

// Cuts E2E Profile 4 frames out of a byte stream; the state resets after every frame and every error.
class E2EFrameReader {
 public:
  E2EFrameReader() { LUMO_Init_E2E_State(&state); }

  // Feeds one byte. onE2E(LUMO_E2E_StateMachine_T*) for each complete E2E frame, then, when it carries one,
  // onCarried(const uint8_t* frame, uint16_t length) with its RTCM 3 frame (whose CRC is not tested: the E2E
  // CRC covers it).
  template <typename OnE2E, typename OnCarried>
  void input(uint8_t byte, OnE2E&& onE2E, OnCarried&& onCarried) {
    const int result = LUMO_E2E_Extract(&state, byte);
    if (state.complete) {
      onE2E(&state);
      CarriedFrame carried;
      if (carriedRtcm3Frame(state, carried)) onCarried(carried.bytes, carried.length);
      LUMO_Reset_E2E_State(&state);
    }
    if (result != LUMO_OK) LUMO_Reset_E2E_State(&state);
  }

 private:
  LUMO_E2E_StateMachine_T state;
};
