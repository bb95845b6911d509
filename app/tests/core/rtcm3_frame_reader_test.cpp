#include "rtcm3_frame_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "rtcm3_frames.hpp"

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Bytes> framesOf(Rtcm3FrameReader& reader, const Bytes& stream) {
  std::vector<Bytes> frames;
  for (uint8_t b : stream) {
    reader.input(b, [&](const uint8_t* frame, uint16_t length) { frames.emplace_back(frame, frame + length); });
  }
  return frames;
}

TEST(Rtcm3FrameReader, FramesBehindFalsePreamblesAreKept) {
  const Bytes a = FrameBuilder(1029).put(12, 7).put(16, 60382).frame();
  const Bytes b = FrameBuilder(1005).put(12, 9).put(64, 0).put(64, 0).put(12, 0).frame();
  Bytes damaged = a;
  damaged[5] ^= 0x40;
  struct Case {
    const char* legend;
    Bytes stream;
    std::vector<Bytes> frames;
  };
  const Case cases[] = {
      {"plain frames", join({a, b}), {a, b}},
      {"damaged frame dropped", join({damaged, b}), {b}},
      // A 0xD3 with a length reaching into the real frames: they are read again from the byte after it.
      {"false preamble", join({{0xD3, 0x00, 0x10}, a, b}), {a, b}},
      {"false preamble inside a false frame", join({{0xD3, 0x00, 0x04, 0xD3, 0x00, 0x20}, a, b}), {a, b}},
      // The false frame ends inside a real one: replay and the rest of the stream join up.
      {"false frame ending mid-frame", join({{0xD3, 0x00, 0x03}, a}), {a}},
      {"garbage between", join({{0x00, 0x55}, a, {0x55, 0xAA}, b}), {a, b}},
  };
  for (const Case& c : cases) {
    Rtcm3FrameReader reader;
    EXPECT_EQ(framesOf(reader, c.stream), c.frames) << c.legend;
  }
}

TEST(Rtcm3FrameReader, ResetDropsThePartialFrame) {
  const Bytes a = FrameBuilder(1029).put(12, 7).frame();
  Rtcm3FrameReader reader;
  EXPECT_TRUE(framesOf(reader, Bytes(a.begin(), a.begin() + 4)).empty());
  reader.reset();
  EXPECT_TRUE(framesOf(reader, Bytes(a.begin() + 4, a.end())).empty());
  EXPECT_EQ(framesOf(reader, a), std::vector<Bytes>{a});
}

TEST(Rtcm3FrameReader, CarriedFrameNeedsRoomForItsOwnLength) {
  const Bytes inner = FrameBuilder(1029).put(12, 7).frame();
  struct Case {
    const char* legend;
    uint8_t flags;
    Bytes payload;
    bool carried;
  };
  const Case cases[] = {
      {"whole frame", 0x03, inner, true},
      {"flag field set", 0x13, inner, false},
      {"shorter than a frame", 0x03, {0xD3, 0x00, 0x00, 0x00, 0x00}, false},
      {"own length runs past", 0x03, Bytes(inner.begin(), inner.end() - 1), false},
      {"empty frame", 0x03, {0xD3, 0x00, 0x00, 0x00, 0x00, 0x00}, true},
  };
  for (const Case& c : cases) {
    LUMO_E2E_StateMachine_T e2e{};
    e2e.flag_bits_4_5 = (c.flags >> 4) & 0x03;
    e2e.frame_length = static_cast<uint16_t>(LUMO_E2E_HEADER_SIZE + c.payload.size());
    std::copy(c.payload.begin(), c.payload.end(), e2e.frame + LUMO_E2E_HEADER_SIZE);
    CarriedFrame out;
    ASSERT_EQ(carriedRtcm3Frame(e2e, out), c.carried) << c.legend;
    if (c.carried) {
      EXPECT_EQ(out.bytes, e2e.frame + LUMO_E2E_HEADER_SIZE);
      EXPECT_EQ(out.length, c.payload.size());
    }
  }
}

}  // namespace
