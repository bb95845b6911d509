#include "debug_capture.hpp"
#include "hex.hpp"
#include "lumo_rbx.h"
#include "rbx_frames.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

TEST(RbxChecksum, QuotedExamples) {
  const Bytes query = hex_bytes("06 01 00 00");
  EXPECT_EQ(LUMO_Check_RBX(chars(query), 4), 0x071B);
  const Bytes sn_query = hex_bytes("06 02 01 00 01");
  EXPECT_EQ(LUMO_Check_RBX(chars(sn_query), 5), 0x0A2A);
  const Bytes imu_status = hex_bytes("10 02 00 00");
  EXPECT_EQ(LUMO_Check_RBX(chars(imu_status), 4), 0x1246);
  EXPECT_EQ(LUMO_Check_VNC(chars(imu_status), 4), 0x1246);
  EXPECT_EQ(LUMO_Check_VNCHX7T(chars(imu_status), 4), 0x1246);
  EXPECT_EQ(LUMO_Check_RBX(chars(imu_status), 3), 0);
  EXPECT_EQ(LUMO_Check_RBX(nullptr, 4), 0);
}

TEST(RbxChecksum, MatchesTheByteDefinitionOnLongData) {
  std::mt19937 rng(3);
  Bytes data(5000);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (unsigned length : {4u, 5u, 255u, 256u, 257u, 1020u, 5000u}) {
    EXPECT_EQ(LUMO_Check_RBX(chars(data), length), fletcher_reference(data.data(), length)) << length;
  }
}

struct RbxFed {
  std::vector<Bytes> frames;  // complete frames, taken before the next byte
  std::vector<int> errors;
};

RbxFed feed(LUMO_RBX_StateMachine_T& s, const Bytes& stream) {
  RbxFed fed;
  for (uint8_t b : stream) {
    const int r = LUMO_RBX_Extract(&s, static_cast<char>(b));
    if (r != LUMO_OK) fed.errors.push_back(r);
    if (s.complete) fed.frames.emplace_back(s.frame, s.frame + s.count);
  }
  return fed;
}

TEST(RbxExtract, StreamRules) {
  const Bytes h21 = hex_bytes("44 56 06 01 00 00 07 1B");
  const Bytes h22 = hex_bytes("44 56 06 02 01 00 01 0A 2A");
  const Bytes longest = rbx_frame(0x10, 0x01, Bytes(LUMO_RBX_MAX_PAYLOAD, 0x44));
  Bytes too_long = rbx_frame(0x10, 0x01, Bytes(LUMO_RBX_MAX_PAYLOAD + 1, 0x00));
  Bytes bad = h22;
  bad.back() ^= 1;

  struct Case {
    const char* legend;
    Bytes stream;
    std::vector<Bytes> frames;
    std::vector<int> errors;
  };
  const Case cases[] = {
      {"version query", h21, {h21}, {}},
      {"two frames back to back", cat({h21, h22}), {h21, h22}, {}},
      {"garbage before a frame", cat({hex_bytes("00 56 44 00 44 57"), h22}), {h22}, {}},
      {"D D V opens at the second D", cat({hex_bytes("44"), h21}), {h21}, {}},
      {"longest payload fills the buffer", longest, {longest}, {}},
      {"over-long payload, then a good frame", cat({too_long, h21}), {h21}, {LUMO_ERROR_E2LEN}},
      {"bad checksum, then a good frame", cat({bad, h21}), {h21}, {LUMO_ERROR_ECHECKSUM}},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<LUMO_RBX_StateMachine_T>();
    ASSERT_EQ(LUMO_Init_RBX_State(s.get()), LUMO_OK);
    const RbxFed fed = feed(*s, c.stream);
    EXPECT_EQ(fed.frames, c.frames) << c.legend;
    EXPECT_EQ(fed.errors, c.errors) << c.legend;
  }
}

TEST(RbxExtract, CompleteFrameStateAndItsLoss) {
  const Bytes h21 = hex_bytes("44 56 06 01 00 00 07 1B");
  auto s = std::make_unique<LUMO_RBX_StateMachine_T>();
  LUMO_Reset_RBX_State(s.get());
  for (uint8_t b : h21) EXPECT_EQ(LUMO_RBX_Extract(s.get(), static_cast<char>(b)), LUMO_OK);
  EXPECT_EQ(s->complete, 1);
  EXPECT_EQ(s->count, 8);
  EXPECT_EQ(s->payload_length, 0);
  EXPECT_EQ(s->frame_kind, LUMO_RBX_FRAME_KIND);
  EXPECT_EQ(s->computed_checksum, 0x071B);
  EXPECT_EQ(s->received_checksum, 0x071B);
  EXPECT_EQ(s->state, 0);
  // A frame not taken before the next byte is gone.
  EXPECT_EQ(LUMO_RBX_Extract(s.get(), 0x00), LUMO_OK);
  EXPECT_EQ(s->complete, 0);
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(s->frame[0], 0);
}

TEST(RbxExtract, OverLengthAndChecksumReports) {
  DebugCapture debug;
  auto s = std::make_unique<LUMO_RBX_StateMachine_T>();
  LUMO_Init_RBX_State(s.get());
  const Bytes header = hex_bytes("44 56 10 01 F9 03");  // L = 1017
  for (size_t i = 0; i < header.size(); ++i) {
    EXPECT_EQ(LUMO_RBX_Extract(s.get(), static_cast<char>(header[i])), i + 1 < header.size() ? LUMO_OK : LUMO_ERROR_E2LEN);
  }
  EXPECT_EQ(s->state, 0);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_E2LEN: RBX over length..\n");
  EXPECT_EQ(debug.name(), "LUMO_RBX_Extract");
  Bytes bad = hex_bytes("44 56 06 01 00 00 07 1C");
  const RbxFed fed = feed(*s, bad);
  EXPECT_EQ(fed.errors, std::vector<int>{LUMO_ERROR_ECHECKSUM});
  EXPECT_EQ(s->complete, 0);
  EXPECT_EQ(s->received_checksum, 0x071C);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_ECHECKSUM: Checksum Error.\n");
}

TEST(RbxExtract, RandomBytesNeverOverrun) {
  std::mt19937 rng(11);
  auto s = std::make_unique<LUMO_RBX_StateMachine_T>();
  LUMO_Init_RBX_State(s.get());
  for (int i = 0; i < 300000; ++i) {
    const uint32_t r = rng();
    const char b = static_cast<char>(r % 5 == 0 ? 'D' : r % 5 == 1 ? 'V' : static_cast<char>(r >> 8));
    LUMO_RBX_Extract(s.get(), b);
    ASSERT_LE(s->count, LUMO_RBX_FRAME_CAPACITY);
  }
}

TEST(RbxBase, ClassifiesAFrame) {
  const Bytes h21 = hex_bytes("44 56 06 01 00 00 07 1B");
  auto base = std::make_unique<LUMO_RBX_MSG_Base>();
  ASSERT_EQ(LUMO_Get_RBX_Base(base.get(), chars(h21), 8), LUMO_OK);
  EXPECT_EQ(base->msg_class, 6);
  EXPECT_EQ(base->msg_id, 1);
  EXPECT_EQ(base->class_id, 0x0601);
  EXPECT_EQ(base->payload_length, 0);
  EXPECT_EQ(base->frame_length, 8);
  EXPECT_EQ(Bytes(base->frame, base->frame + 8), h21);
  EXPECT_EQ(base->frame[8], 0);
  // A frame cut inside its header leaves the missing header fields zero.
  ASSERT_EQ(LUMO_Get_RBX_Base(base.get(), chars(h21), 3), LUMO_OK);
  EXPECT_EQ(base->msg_class, 6);
  EXPECT_EQ(base->msg_id, 0);
}

TEST(RbxBase, RejectsNullAndOverLongFrames) {
  DebugCapture debug;
  const Bytes h21 = hex_bytes("44 56 06 01 00 00 07 1B");
  auto base = std::make_unique<LUMO_RBX_MSG_Base>();
  base->msg_class = 0x77;
  EXPECT_EQ(LUMO_Get_RBX_Base(nullptr, chars(h21), 8), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Get_RBX_Base(base.get(), nullptr, 8), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Get_RBX_Base");
  const Bytes big(LUMO_RBX_FRAME_CAPACITY + 1, 0x44);
  EXPECT_EQ(LUMO_Get_RBX_Base(base.get(), chars(big), static_cast<uint16_t>(big.size())), LUMO_ERROR_E2LEN);
  EXPECT_EQ(base->msg_class, 0x77);  // untouched

  EXPECT_EQ(LUMO_Init_RBX_State(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  StateMachine pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Reset_RBX_State");
  EXPECT_EQ(LUMO_RBX_Extract(nullptr, 'D'), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_RBX_Extract");
}

}  // namespace
