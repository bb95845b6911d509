#include "debug_capture.hpp"
#include "hex.hpp"
#include "lumo_rtcm3.h"
#include "rtcm3_frames.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

// The 1005 example frame of the RTCM 3 standard (station 2003).
const Bytes kExample1005 = hex_bytes("D3 00 13 3E D7 D3 02 02 98 0E DE EF 34 B4 BD 62 AC 09 41 98 6F 33 36 0B 98");

struct Rtcm3Fed {
  std::vector<int> errors;  // every result other than LUMO_OK
  std::vector<Bytes> frames;
};

// Feeds bytes as a stream reader does: reset after every complete frame and after every error.
Rtcm3Fed feed(LUMO_RTCM3_StateMachine_T& s, const Bytes& bytes) {
  Rtcm3Fed fed;
  for (uint8_t b : bytes) {
    const int r = LUMO_RTCM3_Extract(&s, b);
    if (r != LUMO_OK) fed.errors.push_back(r);
    if (s.complete) fed.frames.emplace_back(s.frame, s.frame + s.frame_length);
    if (r != LUMO_OK || s.complete) LUMO_Reset_RTCM3_State(&s);
  }
  return fed;
}

struct Rtcm3StreamCase {
  const char* legend;
  Bytes stream;
  std::vector<int> errors;
  size_t frames;
};

TEST(Rtcm3Extract, StreamRules) {
  const Bytes longest = FrameBuilder::wrap(Bytes(LUMO_RTCM3_MAX_PAYLOAD, 0x5A));
  Bytes bad_crc = kExample1005;
  bad_crc.back() ^= 0x01;
  Bytes bad_then_good = bad_crc;
  bad_then_good.insert(bad_then_good.end(), kExample1005.begin(), kExample1005.end());
  Bytes garbage_first = hex_bytes("00 24 47 50 FF 0D 0A");
  garbage_first.insert(garbage_first.end(), kExample1005.begin(), kExample1005.end());
  Bytes zero_length = hex_bytes("D3 00 00");
  zero_length.insert(zero_length.end(), kExample1005.begin(), kExample1005.end());
  Bytes reserved_bits = FrameBuilder::wrap(hex_bytes("3E D0 00"));
  reserved_bits[1] |= 0xFC;
  FrameBuilder::reseal(reserved_bits);
  Bytes preamble_in_payload = FrameBuilder::wrap(hex_bytes("3E D0 D3 00 13 D3"));
  Bytes truncated(kExample1005.begin(), kExample1005.end() - 4);

  const Rtcm3StreamCase cases[] = {
      {"example frame", kExample1005, {}, 1},
      {"longest frame completes on its last byte", longest, {}, 1},
      {"wrong last CRC byte", bad_crc, {LUMO_ERROR_ECHECKSUM}, 0},
      {"search resumes after the failed frame", bad_then_good, {LUMO_ERROR_ECHECKSUM}, 1},
      {"leading garbage dropped", garbage_first, {}, 1},
      {"zero length restarts silently", zero_length, {}, 1},
      {"reserved header bits are not examined", reserved_bits, {}, 1},
      {"a preamble inside the payload is payload", preamble_in_payload, {}, 1},
      {"truncated frame completes nothing", truncated, {}, 0},
  };
  for (const auto& c : cases) {
    LUMO_RTCM3_StateMachine_T s;
    ASSERT_EQ(LUMO_Init_RTCM3_State(&s), LUMO_OK);
    const Rtcm3Fed fed = feed(s, c.stream);
    EXPECT_EQ(fed.errors, c.errors) << c.legend;
    EXPECT_EQ(fed.frames.size(), c.frames) << c.legend;
  }
}

TEST(Rtcm3Extract, StateAfterCompleteAndFailedFrames) {
  LUMO_RTCM3_StateMachine_T s;
  LUMO_Init_RTCM3_State(&s);
  for (uint8_t b : kExample1005) ASSERT_EQ(LUMO_RTCM3_Extract(&s, b), LUMO_OK);
  EXPECT_EQ(s.complete, 1);
  EXPECT_EQ(s.state, LUMO_RTCM3_STATE_CRC);
  EXPECT_EQ(s.frame_length, kExample1005.size());
  EXPECT_EQ(s.payload_length, 19);
  EXPECT_EQ(s.crc_computed, 0x360B98u);
  EXPECT_EQ(s.crc_received, 0x360B98u);
  // Further bytes are ignored until the caller resets.
  for (uint8_t b : kExample1005) EXPECT_EQ(LUMO_RTCM3_Extract(&s, b), LUMO_OK);
  EXPECT_EQ(s.frame_length, kExample1005.size());

  Bytes bad = kExample1005;
  bad.back() ^= 0xFF;
  LUMO_Reset_RTCM3_State(&s);
  int last = LUMO_OK;
  for (uint8_t b : bad) last = LUMO_RTCM3_Extract(&s, b);
  EXPECT_EQ(last, LUMO_ERROR_ECHECKSUM);
  EXPECT_EQ(s.complete, 0);
  EXPECT_EQ(s.state, LUMO_RTCM3_STATE_CRC);
  EXPECT_EQ(LUMO_RTCM3_Extract(&s, 0xD3), LUMO_OK);
  EXPECT_EQ(s.frame_length, bad.size());

  // A zero length leaves the hunting state with a clear record.
  LUMO_Reset_RTCM3_State(&s);
  for (uint8_t b : hex_bytes("D3 00 00")) EXPECT_EQ(LUMO_RTCM3_Extract(&s, b), LUMO_OK);
  EXPECT_EQ(s.state, LUMO_RTCM3_STATE_HUNTING);
  EXPECT_EQ(s.frame_length, 0);
  EXPECT_EQ(s.frame[0], 0);
}

TEST(Rtcm3Extract, RandomBytesNeverOverrun) {
  uint32_t seed = 2003;
  LUMO_RTCM3_StateMachine_T s;
  LUMO_Init_RTCM3_State(&s);
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint8_t b = (seed >> 16) % 64 == 0 ? 0xD3 : static_cast<uint8_t>(seed >> 8);
    if (LUMO_RTCM3_Extract(&s, b) != LUMO_OK || s.complete) LUMO_Reset_RTCM3_State(&s);
    ASSERT_LT(s.frame_length, LUMO_RTCM3_FRAME_CAPACITY);
  }
}

TEST(Rtcm3Base, ClassifiesAndBoundsTheCopy) {
  LUMO_RTCM3_MSG_Base_T base;
  ASSERT_EQ(LUMO_Get_RTCM3_Base(&base, kExample1005.data(), static_cast<uint16_t>(kExample1005.size())), LUMO_OK);
  EXPECT_EQ(base.msg_num, 1005u);
  EXPECT_EQ(base.frame_length, kExample1005.size());
  EXPECT_EQ(Bytes(base.frame, base.frame + base.frame_length), kExample1005);
  EXPECT_EQ(base.frame[kExample1005.size()], 0);

  const Bytes payload_3ed0 = FrameBuilder::wrap(hex_bytes("3E D0"));
  ASSERT_EQ(LUMO_Get_RTCM3_Base(&base, payload_3ed0.data(), static_cast<uint16_t>(payload_3ed0.size())), LUMO_OK);
  EXPECT_EQ(base.msg_num, 1005u);

  // Re-classifying the base's own copy keeps it.
  ASSERT_EQ(LUMO_Get_RTCM3_Base(&base, base.frame, base.frame_length), LUMO_OK);
  EXPECT_EQ(base.msg_num, 1005u);

  const Bytes huge(LUMO_RTCM3_FRAME_CAPACITY + 1, 0xD3);
  EXPECT_EQ(LUMO_Get_RTCM3_Base(&base, huge.data(), static_cast<uint16_t>(huge.size())), LUMO_ERROR_E2LEN);
  EXPECT_EQ(base.msg_num, 1005u);
}

TEST(Rtcm3Base, MsmSystemMap) {
  const struct {
    uint32_t msg;
    uint32_t sys;
  } rows[] = {{1074, 1},  {1077, 1},  {1071, 1},  {1078, LUMO_RTCM3_SYS_NONE}, {1070, LUMO_RTCM3_SYS_NONE},
              {1084, 4},  {1097, 8},  {1104, 2},  {1117, 16},
              {1127, 32}, {1137, 64}, {1138, LUMO_RTCM3_SYS_NONE}, {1005, LUMO_RTCM3_SYS_NONE}};
  for (const auto& r : rows) EXPECT_EQ(LUMO_GetRTCMMSMSYS(r.msg), r.sys) << r.msg;
}

TEST(Rtcm3Extract, NullArgumentsAndCrcErrorsAreReported) {
  DebugCapture debug;
  EXPECT_EQ(LUMO_RTCM3_Extract(nullptr, 0xD3), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  StateMachine pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_RTCM3_Extract");
  EXPECT_EQ(LUMO_Init_RTCM3_State(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Reset_RTCM3_State");
  LUMO_RTCM3_MSG_Base_T base;
  EXPECT_EQ(LUMO_Get_RTCM3_Base(&base, nullptr, 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Get_RTCM3_Base");

  LUMO_RTCM3_StateMachine_T s;
  LUMO_Init_RTCM3_State(&s);
  Bytes bad = kExample1005;
  bad.back() ^= 0x01;
  for (uint8_t b : bad) LUMO_RTCM3_Extract(&s, b);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_ECHECKSUM: Checksum Error.\n");
  EXPECT_EQ(debug.name(), "LUMO_RTCM3_Extract");
}

}  // namespace
