#include "crc.hpp"
#include "debug_capture.hpp"
#include "hex.hpp"
#include "lumo_e2e.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a frame with a correct CRC-32P4 around the payload.
Bytes make_frame(const Bytes& payload, uint16_t counter = 7, uint8_t flags = 0x03) {
  const uint16_t length = static_cast<uint16_t>(payload.size() + 12);
  Bytes f = {0x0F, 0xF0, 0x5A, flags, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
             static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter), 0, 0, 0, 0, 0, 0, 0, 0};
  f.insert(f.end(), payload.begin(), payload.end());
  uint32_t reg = lumo::crc32p4_update(lumo::kCrc32P4Init, f.data() + 4, 8);
  reg = lumo::crc32p4_update(reg, f.data() + 16, payload.size());
  const uint32_t crc = lumo::crc32p4_final(reg);
  for (int i = 0; i < 4; ++i) f[12 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return f;
}

struct E2eFed {
  std::vector<int> results;
  int last_error = LUMO_OK;
};

E2eFed feed(LUMO_E2E_StateMachine_T& s, const Bytes& bytes) {
  E2eFed fed;
  for (uint8_t b : bytes) {
    const int r = LUMO_E2E_Extract(&s, b);
    fed.results.push_back(r);
    if (r != LUMO_OK) fed.last_error = r;
  }
  return fed;
}

TEST(E2E, CatalogueFramesComplete) {
  for (const char* text : {"0F F0 5A 03 00 19 00 04 00 00 00 00 FD A7 84 F9 D3 00 07 3E 71 00 00 00 00 F0 47 9E EE",
                           "0F F0 5A 03 00 19 00 13 00 00 00 00 C4 D7 13 82 D3 00 07 3E 71 00 00 00 00 20 A8 34 11",
                           "0F F0 5A 03 00 19 00 01 00 00 00 00 86 1E 9F 54 D3 00 07 3E 71 00 00 00 00 00 A4 E5 F8",
                           "(0F F0 5A 03 00 1A 00 0A 00 00 00 00 7A C2 83 2D) D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87"}) {
    const Bytes frame = hex_bytes(text);
    LUMO_E2E_StateMachine_T s;
    ASSERT_EQ(LUMO_Init_E2E_State(&s), LUMO_OK);
    EXPECT_EQ(feed(s, frame).last_error, LUMO_OK) << text;
    EXPECT_EQ(s.complete, 1) << text;
    EXPECT_EQ(s.frame_length, frame.size());
    EXPECT_EQ(Bytes(s.frame, s.frame + s.frame_length), frame);
    EXPECT_EQ(s.flag_bits_0_1, 3);
    EXPECT_EQ(s.flag_bits_4_5, 0);
    EXPECT_EQ(s.frame[16], 0xD3);
  }
}

struct E2eStreamCase {
  const char* legend;
  Bytes stream;
  int expected_error;      // the one non-OK result, or LUMO_OK
  uint8_t expected_complete;
  uint16_t expected_length;
};

TEST(E2E, StreamRules) {
  const Bytes payload = hex_bytes("D3 00 07 3E 71 00 00 00 00 F0 47 9E EE");
  const Bytes good = make_frame(payload);
  Bytes bad_crc = good;
  bad_crc.back() ^= 0x01;
  Bytes garbage_then_good = hex_bytes("00 0F 00 0F F0 00 0F F0 5B 5A");
  garbage_then_good.insert(garbage_then_good.end(), good.begin(), good.end());
  Bytes too_long = make_frame(payload);
  too_long[4] = 0x04;  // L = 1036
  too_long[5] = 0x0C;
  Bytes longest = make_frame(Bytes(1035 - 12, 0x55));
  Bytes too_short = make_frame(payload);
  too_short[4] = 0x00;
  too_short[5] = 11;
  Bytes empty_payload = make_frame({});
  empty_payload.push_back(0xAA);  // completes the frame without being stored

  const E2eStreamCase cases[] = {
      {"complete frame", good, LUMO_OK, 1, static_cast<uint16_t>(good.size())},
      {"CRC mismatch", bad_crc, LUMO_ERROR_ECHECKSUM, 0, static_cast<uint16_t>(good.size())},
      {"resynchronises after wrong sync bytes", garbage_then_good, LUMO_OK, 1, static_cast<uint16_t>(good.size())},
      {"length 1036 rejected", too_long, LUMO_ERROR_E2LEN, 0, 6},
      {"length 1035 accepted", longest, LUMO_OK, 1, 1039},
      {"length below 12 rejected", too_short, LUMO_ERROR_E2LEN, 0, 6},
      {"no payload completes on the next byte", empty_payload, LUMO_OK, 1, 16},
  };
  for (const auto& c : cases) {
    LUMO_E2E_StateMachine_T s;
    LUMO_Init_E2E_State(&s);
    const E2eFed fed = feed(s, c.stream);
    EXPECT_EQ(fed.last_error, c.expected_error) << c.legend;
    EXPECT_EQ(s.complete, c.expected_complete) << c.legend;
    EXPECT_EQ(s.frame_length, c.expected_length) << c.legend;
  }
}

TEST(E2E, BytesAfterCompletionAreIgnoredUntilReset) {
  const Bytes first = make_frame(hex_bytes("01 02 03"), 1);
  const Bytes second = make_frame(hex_bytes("04 05"), 2);
  LUMO_E2E_StateMachine_T s;
  LUMO_Init_E2E_State(&s);
  feed(s, first);
  ASSERT_EQ(s.complete, 1);
  EXPECT_EQ(feed(s, second).last_error, LUMO_OK);
  EXPECT_EQ(Bytes(s.frame, s.frame + s.frame_length), first);
  ASSERT_EQ(LUMO_Reset_E2E_State(&s), LUMO_OK);
  EXPECT_EQ(s.complete, 0);
  feed(s, second);
  EXPECT_EQ(s.complete, 1);
  EXPECT_EQ(Bytes(s.frame, s.frame + s.frame_length), second);
}

TEST(E2E, RandomBytesNeverOverrun) {
  uint32_t seed = 12345;
  LUMO_E2E_StateMachine_T s;
  LUMO_Init_E2E_State(&s);
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint8_t b = (seed >> 16) % 4 == 0 ? 0x0F : static_cast<uint8_t>(seed >> 8);
    if (LUMO_E2E_Extract(&s, b) != LUMO_OK || s.complete) LUMO_Reset_E2E_State(&s);
    ASSERT_LE(s.frame_length, LUMO_E2E_FRAME_CAPACITY);
  }
}

TEST(E2E, NullStateIsReportedThroughTheDebugHook) {
  {
    DebugCapture debug;
    EXPECT_EQ(LUMO_E2E_Extract(nullptr, 0x0F), LUMO_ERROR_EPARM);
    EXPECT_EQ(debug.name(), "LUMO_E2E_Extract");
    EXPECT_EQ(LUMO_Init_E2E_State(nullptr), LUMO_ERROR_EPARM);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  StateMachine pointer NULL.\n");
    EXPECT_EQ(debug.name(), "LUMO_Reset_E2E_State");
  }
  EXPECT_EQ(LUMO_Reset_E2E_State(nullptr), LUMO_ERROR_EPARM);  // silenced hook: nothing to observe, no crash
}

}  // namespace
