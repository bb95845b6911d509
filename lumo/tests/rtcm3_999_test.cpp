#include "debug_capture.hpp"
#include "hex.hpp"
#include "rtcm3_999_frames.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace rtcm3_999_test;

TEST(Rtcm3_999Base, ClassifiesBySubTypeWhateverTheNumber) {
  const Bytes frame = sub_type(26).put(30, 1).frame();
  const auto base = classify(frame);
  EXPECT_EQ(base->sub_type, 26u);
  EXPECT_EQ(base->frame_length, frame.size());
  EXPECT_EQ(Bytes(base->frame, base->frame + frame.size()), frame);
  const Bytes other = FrameBuilder(1005).put(8, 4).frame();
  EXPECT_EQ(classify(other)->sub_type, 4u);
}

TEST(Rtcm3_999Base, RejectsNullAndOverLongFrames) {
  DebugCapture debug;
  auto base = std::make_unique<LUMO_RTCM3_MSG_999_Base_T>();
  base->sub_type = 77;
  const Bytes big(LUMO_RTCM3_FRAME_CAPACITY + 1, 0xD3);
  EXPECT_EQ(LUMO_Get_RTCM3_999_Base(base.get(), big.data(), static_cast<uint16_t>(big.size())), LUMO_ERROR_E2LEN);
  EXPECT_EQ(base->sub_type, 77u);
  EXPECT_EQ(LUMO_Get_RTCM3_999_Base(base.get(), nullptr, 8), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Get_RTCM3_999_Base(nullptr, big.data(), 8), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Get_RTCM3_999_Base");
}

TEST(Rtcm3_999Base, EveryParserAndPackagerRejectsNull) {
  DebugCapture debug;
  const Bytes frame = sub_type(4).frame();
  const auto base = classify(frame);
#define CHECK_NULL(NAME)                                                                                  \
  {                                                                                                       \
    auto record = std::make_unique<LUMO_RTCM3_MSG_999_##NAME##_T>();                                      \
    EXPECT_EQ(LUMO_Parser_RTCM3_##NAME(nullptr, base.get(), base->frame, 8), LUMO_ERROR_EPARM);           \
    EXPECT_EQ(LUMO_Parser_RTCM3_##NAME(record.get(), nullptr, base->frame, 8), LUMO_ERROR_EPARM);         \
    record->base.sub_type = 99;                                                                           \
    EXPECT_EQ(LUMO_Parser_RTCM3_##NAME(record.get(), base.get(), nullptr, 8), LUMO_ERROR_EPARM);          \
    EXPECT_EQ(record->base.sub_type, 99u);                                                                \
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");                        \
    EXPECT_EQ(debug.name(), "LUMO_Parser_RTCM3_" #NAME);                                                  \
  }
  LUMO_RTCM3_999_PARSERS(CHECK_NULL)
  uint8_t out[64] = {};
  EXPECT_EQ(LUMO_Package_RTCM3_PVT(nullptr, out), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Package_RTCM3_PVT");
  EXPECT_EQ(LUMO_Package_RTCM3_RCC(nullptr, out), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Package_RTCM3_RCC");
}

// Frames of the module catalogue and of the configuration window: their CRCs verify through the extractor,
// and they classify as message 999 of the stated sub-type.
TEST(Rtcm3_999Base, QuotedFramesVerifyAndClassify) {
  struct Case {
    const char* hex;
    uint32_t sub_type;
  };
  const Case cases[] = {
      {"D3 00 07 3E 71 00 00 00 00 E0 82 D0 67", 16},
      {"D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87", 18},
      {"D3 00 06 3E 71 20 04 30 00 69 D9 9B", 18},
      {"D3 00 0C 3E 70 20 04 00 00 00 40 00 00 00 00 7A 9B A5", 2},
      {"D3 00 10 3E 70 20 04 60 F9 C0 80 10 00 00 01 00 00 00 00 68 80 F8", 2},
      {"D3 00 10 3E 70 20 04 60 F9 C0 80 14 0D 00 04 89 AB CD EF 4F E6 F2", 2},
  };
  for (const auto& c : cases) {
    const Bytes frame = hex_bytes(c.hex);
    auto state = std::make_unique<LUMO_RTCM3_StateMachine_T>();
    LUMO_Init_RTCM3_State(state.get());
    for (uint8_t b : frame) ASSERT_EQ(LUMO_RTCM3_Extract(state.get(), b), LUMO_OK) << c.hex;
    ASSERT_EQ(state->complete, 1) << c.hex;
    LUMO_RTCM3_MSG_Base_T rtcm{};
    LUMO_Get_RTCM3_Base(&rtcm, state->frame, state->frame_length);
    EXPECT_EQ(rtcm.msg_num, 999u);
    EXPECT_EQ(classify(frame)->sub_type, c.sub_type) << c.hex;
  }
}

// The configuration window's RCC write frames parse to the page they were built from, and the packager
// rebuilds each byte for byte.
TEST(Rtcm3_999Rcc, WindowFramesParseAndRepackage) {
  struct Case {
    const char* hex;
    uint16_t resp_id, cfg_blck;
    uint8_t page, has_next, w_flag;
    uint16_t mask;
    uint32_t word;
  };
  const Case cases[] = {
      {"D3 00 0C 3E 70 20 04 00 00 00 40 00 00 00 00 7A 9B A5", 1, 0, 0, 0, 0, 0x0001, 0},
      {"D3 00 0C 3E 70 20 05 03 40 01 22 6A F3 7B C0 84 D4 E7", 1, 1, 3, 0, 1, 0x0004, 0x89ABCDEF},
      {"D3 00 0C 3E 70 20 04 00 A0 00 00 00 00 00 00 81 79 14", 1, 0, 0, 1, 0, 0x8000, 0},
  };
  for (const auto& c : cases) {
    const Bytes frame = hex_bytes(c.hex);
    const auto r = parse(LUMO_Parser_RTCM3_RCC, frame);
    EXPECT_EQ(r->resp_id.value, c.resp_id) << c.hex;
    EXPECT_EQ(r->cfg_blck.value, c.cfg_blck);
    EXPECT_EQ(r->cfg_page_num.value, c.page);
    EXPECT_EQ(r->has_next.value, c.has_next);
    EXPECT_EQ(r->w_flag.value, c.w_flag);
    EXPECT_EQ(r->cfg_page_msk.value, c.mask);
    EXPECT_EQ(r->word_num, 1);
    EXPECT_TRUE(r->cfg_word[0].present);
    EXPECT_EQ(r->cfg_word[0].value, c.word);
    EXPECT_EQ(r->cfg_word[0].type, LUMO_TYPE_U32);
    Bytes out(frame.size() + 4, 0);
    ASSERT_EQ(LUMO_Package_RTCM3_RCC(r.get(), out.data()), LUMO_OK);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + frame.size()), frame) << c.hex;
  }
}

TEST(Rtcm3_999Rcc, WordCountFollowsTheMask) {
  auto record = std::make_unique<LUMO_RTCM3_MSG_999_RCC_T>();
  record->cfg_page_num.value = 200;  // does not size the frame
  for (uint16_t mask : {0x0000, 0x8001, 0xFFFF}) {
    record->cfg_page_msk.value = mask;
    for (int i = 0; i < LUMO_RTCM3_999_RCC_WORDS; ++i) record->cfg_word[i].value = 0x01010101u * (i + 1);
    Bytes out(LUMO_RTCM3_FRAME_CAPACITY, 0);
    ASSERT_EQ(LUMO_Package_RTCM3_RCC(record.get(), out.data()), LUMO_OK);
    const int words = __builtin_popcount(mask);
    const int payload = (58 + 32 * words + 7) / 8;
    EXPECT_EQ(LUMO_Get_Bit_U(out.data(), 14, 10), static_cast<uint32_t>(payload));
    out.resize(payload + 6);
    const auto r = parse(LUMO_Parser_RTCM3_RCC, out);
    EXPECT_EQ(r->cfg_page_num.value, 200);
    EXPECT_EQ(r->word_num, words);
    for (int i = 0; i < words; ++i) EXPECT_EQ(r->cfg_word[i].value, record->cfg_word[i].value);
  }
}

#define EXPECT_SAME_VALUE(type, name, bits, kind, scale, rule) \
  EXPECT_EQ(a.name.value, b.name.value) << #name;
void expect_same_pvt(const LUMO_RTCM3_MSG_999_PVT_T& a, const LUMO_RTCM3_MSG_999_PVT_T& b) {
  LUMO_RTCM3_999_PVT_FIELDS(EXPECT_SAME_VALUE)
}
// Within half a step of the field's scale: the nearest value the frame can carry.
#define EXPECT_NEAREST_STEP(type, name, bits, kind, scale, rule) \
  EXPECT_NEAR(static_cast<double>(a.name.value), static_cast<double>(b.name.value), (scale) * 0.5) << #name;
void expect_nearest_pvt(const LUMO_RTCM3_MSG_999_PVT_T& a, const LUMO_RTCM3_MSG_999_PVT_T& b) {
  LUMO_RTCM3_999_PVT_FIELDS(EXPECT_NEAREST_STEP)
}

TEST(Rtcm3_999Pvt, PackagedRecordParsesBackToItsValues) {
  auto record = std::make_unique<LUMO_RTCM3_MSG_999_PVT_T>();
  record->sta_id.value = 4095;
  record->itrf_ry.value = 20;
  record->qlty_ind.value = 4;
  record->num_sat_use.value = 31;
  record->num_sat_view.value = 40;
  record->hdop.value = 0.7;
  record->vdop.value = 1.3;
  record->pdop.value = 25.4;
  record->geo_sep.value = -32.51;
  record->age_diff.value = 1500;
  record->diff_sta_id.value = 1022;
  record->tme_id.value = 1;
  record->epo_t.value = 345;
  record->wk_num.value = 2345;
  record->leap_s.value = 18;
  record->pos_ecef_x.value = -2148744.3521;
  record->pos_ecef_y.value = 4426641.2118;
  record->pos_ecef_z.value = 4044655.8553;
  record->vec_ecef_x.value = -0.012345;
  record->vec_ecef_y.value = 0.000001;
  record->vec_ecef_z.value = 2147.483647;
  Bytes out(LUMO_RTCM3_999_PVT_FRAME, 0);
  ASSERT_EQ(LUMO_Package_RTCM3_PVT(record.get(), out.data()), LUMO_OK);
  EXPECT_EQ(LUMO_Get_Bit_U(out.data(), 14, 10), static_cast<uint32_t>(LUMO_RTCM3_999_PVT_PAYLOAD));
  const auto r = parse(LUMO_Parser_RTCM3_PVT, out);
  expect_nearest_pvt(*record, *r);
  EXPECT_EQ(r->epo_t.raw, 345000);
  EXPECT_EQ(r->pos_ecef_x.raw, -21487443521);
  EXPECT_TRUE(r->vec_ecef_z.present);
  EXPECT_TRUE(r->pos_ecef_x.present);
}

TEST(Rtcm3_999Pvt, ParsePackageParseKeepsEveryValue) {
  std::mt19937_64 rng(5);
  for (int n = 0; n < 200; ++n) {
    FrameBuilder b = sub_type(LUMO_RTCM3_999_PVT);
    for (int bits : {12, 6, 4, 8, 8, 8, 8, 8, 15, 24, 12, 4, 30, 16, 8, 38, 38, 38, 32, 32, 32}) b.put(bits, rng());
    const auto first = parse(LUMO_Parser_RTCM3_PVT, b.frame());
    Bytes out(LUMO_RTCM3_999_PVT_FRAME, 0);
    ASSERT_EQ(LUMO_Package_RTCM3_PVT(first.get(), out.data()), LUMO_OK);
    const auto second = parse(LUMO_Parser_RTCM3_PVT, out);
    expect_same_pvt(*first, *second);
  }
}

}  // namespace
