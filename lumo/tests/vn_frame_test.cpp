#include "debug_capture.hpp"
#include "hex.hpp"
#include "vn_frames.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The two extractors differ only in their frame kind and the names in their reports.
struct Family {
  const char* legend;
  int (*init)(LUMO_VNC_StateMachine_T*);
  int (*reset)(LUMO_VNC_StateMachine_T*);
  int (*extract)(LUMO_VNC_StateMachine_T*, int);
  int (*get_base)(LUMO_VNC_MSG_Base*, const char*, uint16_t);
  uint32_t frame_kind;
  const char* extract_name;
  const char* reset_name;
  const char* base_name;
  const char* over_length;
};

const Family kFamilies[] = {
    {"VNC", LUMO_Init_VNC_State, LUMO_Reset_VNC_State, LUMO_VNC_Extract, LUMO_Get_VNC_Base, 5, "LUMO_VNC_Extract",
     "LUMO_Reset_VNC_State", "LUMO_Get_VNC_Base", "%s returning LUMO_ERROR_E2LEN: VNC over length..\n"},
    {"HX7T", LUMO_Init_VNCHX7T_State, LUMO_Reset_VNCHX7T_State, LUMO_VNCHX7T_Extract, LUMO_Get_VNCHX7T_Base, 6,
     "LUMO_VNCHX7T_Extract", "LUMO_Reset_VNCHX7T_State", "LUMO_Get_VNCHX7T_Base",
     "%s returning LUMO_ERROR_E2LEN: VNCHX7T over length..\n"},
};

struct Fed {
  std::vector<Bytes> frames;  // complete frames, taken before the next byte
  std::vector<uint32_t> kinds;
  std::vector<int> errors;
};

Fed feed(const Family& family, LUMO_VNC_StateMachine_T& s, const Bytes& stream) {
  Fed fed;
  for (uint8_t b : stream) {
    const int r = family.extract(&s, b);
    if (r != LUMO_OK) fed.errors.push_back(r);
    if (s.complete) {
      fed.frames.emplace_back(s.frame, s.frame + s.count);
      fed.kinds.push_back(s.frame_kind);
    }
  }
  return fed;
}

const Bytes kEmpty = hex_bytes("56 4E 01 02 00 00 03 0A");  // class 1, id 2, empty payload

TEST(VnExtract, StreamRules) {
  const Bytes sn = vn_frame(0x06, 0x02, {0x01, 'A', 'B'});
  const Bytes longest = vn_frame(0x10, 0x01, Bytes(LUMO_VNC_MAX_PAYLOAD, 0x56));
  const Bytes too_long = vn_frame(0x10, 0x01, Bytes(LUMO_VNC_MAX_PAYLOAD + 1, 0x00));
  Bytes bad = kEmpty;
  bad.back() ^= 0x40;
  const Bytes body(kEmpty.begin() + 2, kEmpty.end());

  struct Case {
    const char* legend;
    Bytes stream;
    std::vector<Bytes> frames;
    std::vector<int> errors;
  };
  const Case cases[] = {
      {"empty payload", kEmpty, {kEmpty}, {}},
      {"two frames back to back", cat({kEmpty, sn}), {kEmpty, sn}, {}},
      {"noise and broken syncs around frames", cat({hex_bytes("00 4E 56 00 56"), kEmpty, hex_bytes("56 56 01"), sn}),
       {kEmpty, sn}, {}},
      {"V V N: the second V opens the frame", cat({hex_bytes("56 56 4E"), body}), {kEmpty}, {}},
      {"longest payload fills the buffer", longest, {longest}, {}},
      {"over-long payload, then a good frame", cat({too_long, kEmpty}), {kEmpty}, {LUMO_ERROR_E2LEN}},
      {"bad checksum, then a good frame", cat({bad, kEmpty}), {kEmpty}, {LUMO_ERROR_ECHECKSUM}},
      {"a frame cut short swallows what follows", cat({hex_bytes("56 4E 06 02 03 00 01"), kEmpty, sn}), {sn},
       {LUMO_ERROR_ECHECKSUM}},
  };
  for (const Family& family : kFamilies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(family.legend) + ": " + c.legend);
      auto s = std::make_unique<LUMO_VNC_StateMachine_T>();
      ASSERT_EQ(family.init(s.get()), LUMO_OK);
      const Fed fed = feed(family, *s, c.stream);
      EXPECT_EQ(fed.frames, c.frames);
      EXPECT_EQ(fed.errors, c.errors);
      EXPECT_EQ(fed.kinds, std::vector<uint32_t>(c.frames.size(), family.frame_kind));
    }
  }
}

TEST(VnExtract, CompleteFrameStaysUntilTheNextByte) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.legend);
    auto s = std::make_unique<LUMO_VNC_StateMachine_T>();
    family.reset(s.get());
    for (uint8_t b : kEmpty) EXPECT_EQ(family.extract(s.get(), b), LUMO_OK);
    EXPECT_EQ(s->complete, 1);
    EXPECT_EQ(s->frame_kind, family.frame_kind);
    EXPECT_EQ(s->count, 8);
    EXPECT_EQ(s->computed_checksum, 0x030A);
    EXPECT_EQ(s->received_checksum, 0x030A);
    EXPECT_EQ(family.extract(s.get(), 0x100 | 0x56), LUMO_OK);  // only the low 8 bits count: a new 'V'
    EXPECT_EQ(s->complete, 0);
    EXPECT_EQ(s->frame_kind, 0u);
    EXPECT_EQ(s->count, 1);
    EXPECT_EQ(s->state, 1);
  }
}

TEST(VnExtract, ErrorsAndTheirReports) {
  DebugCapture debug;
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.legend);
    auto s = std::make_unique<LUMO_VNC_StateMachine_T>();
    family.init(s.get());
    const Bytes header = hex_bytes("56 4E 10 01 F9 03");  // L = 1017
    for (size_t i = 0; i < header.size(); ++i) {
      EXPECT_EQ(family.extract(s.get(), header[i]), i + 1 < header.size() ? LUMO_OK : LUMO_ERROR_E2LEN);
    }
    EXPECT_EQ(s->state, 0);
    EXPECT_EQ(debug.format(), family.over_length);
    EXPECT_EQ(debug.name(), family.extract_name);

    Bytes bad = kEmpty;
    bad.back() ^= 1;
    EXPECT_EQ(feed(family, *s, bad).errors, std::vector<int>{LUMO_ERROR_ECHECKSUM});
    EXPECT_EQ(s->complete, 0);
    EXPECT_EQ(s->received_checksum, 0x030B);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_ECHECKSUM: Checksum Error.\n");

    EXPECT_EQ(family.extract(nullptr, 0x56), LUMO_ERROR_EPARM);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  StateMachine pointer NULL.\n");
    EXPECT_EQ(debug.name(), family.extract_name);
    for (auto zero : {family.init, family.reset}) {
      EXPECT_EQ(zero(nullptr), LUMO_ERROR_EPARM);
      EXPECT_EQ(debug.name(), family.reset_name);
    }
  }
}

TEST(VnBase, ClassifiesAndRefusesOverLongFrames) {
  DebugCapture debug;
  const Bytes sn = vn_frame(0x06, 0x02, {0x01, 'A', 'B'});
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.legend);
    auto base = std::make_unique<LUMO_VNC_MSG_Base>();
    ASSERT_EQ(family.get_base(base.get(), chars(sn), static_cast<uint16_t>(sn.size())), LUMO_OK);
    EXPECT_EQ(base->msg_class, 0x06);
    EXPECT_EQ(base->msg_id, 0x02);
    EXPECT_EQ(base->msg_code, 0x0602);
    EXPECT_EQ(base->payload_length, 3);
    EXPECT_EQ(base->frame_length, sn.size());
    EXPECT_EQ(Bytes(base->frame, base->frame + sn.size()), sn);
    EXPECT_EQ(base->frame[sn.size()], 0);

    const Bytes big(LUMO_VNC_FRAME_CAPACITY + 1, 0x56);
    EXPECT_EQ(family.get_base(base.get(), chars(big), static_cast<uint16_t>(big.size())), LUMO_ERROR_E2LEN);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_E2LEN: frame over length.\n");
    EXPECT_EQ(debug.name(), family.base_name);
    EXPECT_EQ(base->msg_code, 0x0602);  // nothing copied

    EXPECT_EQ(family.get_base(nullptr, chars(sn), 8), LUMO_ERROR_EPARM);
    EXPECT_EQ(family.get_base(base.get(), nullptr, 8), LUMO_ERROR_EPARM);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
    EXPECT_EQ(debug.name(), family.base_name);
  }
}

}  // namespace
