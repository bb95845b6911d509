#include "debug_capture.hpp"
#include "field_layouts.hpp"
#include "vn_frames.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

// Named, not anonymous: the message tests share a compiler run and their helpers share names.
namespace vnc_messages_test {

using field_layouts::dirty_record;
using field_layouts::Observed;

// The base copy in a record equals the classified frame but for the message code.
void expect_base(const LUMO_VNC_MSG_Base& copy, const LUMO_VNC_MSG_Base& base, uint16_t code) {
  LUMO_VNC_MSG_Base want = base;
  want.msg_code = code;
  EXPECT_EQ(std::memcmp(&copy, &want, sizeof want), 0);
}

// A record's head is the classified frame with the message's own type code, where it has one.
#define VNC_FIXED_ROW(suffix, record, FIELDS, code)                                                    \
  {#suffix, [](const Bytes& payload, std::vector<Observed>& observed) {                                \
     return field_layouts::parse_layout_frame<record>(                                                 \
         payload, vn_frame, vn_classify, LUMO_Parser_VNC_##suffix,                                     \
         [&](const record* r, const LUMO_VNC_MSG_Base& base) {                                         \
           expect_base(r->base, base, code == LUMO_VNC_KEEP_CODE ? field_layouts::kLayoutCode : code); \
           FIELDS(FIELD_LAYOUTS_OBSERVE)                                                               \
         });                                                                                           \
   }},

// The layouts as the messages define them.
const std::map<std::string, std::string> kLayouts = {
    {"ACK", "u8 x4"},
    {"UART", "u8 x4 u32 u8 - u8 u8"},
    {"CFG_WMODE", "u8 x4 w32 x2 w64 x3"},
    {"1002", "u8"},
};

TEST(VncMessages, FixedLayoutsAndTypeCodes) {
  field_layouts::expect_fixed_layouts({LUMO_VNC_FIXED_MESSAGES(VNC_FIXED_ROW)}, kLayouts);
  const Bytes uart = vn_frame(0x02, 0x01, {1, 2, 3, 4, 0x00, 0xC2, 0x01, 0x00, 8, 0, 1});
  auto u = std::make_unique<LUMO_VNC_UART>();
  ASSERT_EQ(LUMO_Parser_VNC_UART(u.get(), vn_classify(uart).get(), chars(uart), 11), LUMO_OK);
  EXPECT_EQ(u->baud_rate, 115200u);
  EXPECT_EQ(u->base.msg_code, LUMO_VNC_TYPE_UART);
}

Bytes short_payload_of(size_t n) {
  Bytes p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(0x31 + i);
  return p;
}

TEST(VncMessages, VersionTextsFromTheEnd) {
  DebugCapture debug;
  struct Case {
    std::string payload;
    int result;
    std::string version, date, time;
  };
  const Case cases[] = {
      {"V2.0.1 2024-05-01 12:30:00", LUMO_OK, "V2.0.1", "2024-05-01", "12:30:00"},
      {"v 2024-05-01 12:30:00", LUMO_OK, "v", "2024-05-01", "12:30:00"},  // L = 21
      {"2024-05-01 12:30:00", LUMO_ERROR_EPARM, "", "", ""},               // L = 19
      {" 2024-05-01 12:30:00", LUMO_ERROR_EPARM, "", "", ""},              // L = 20
      {std::string(40, 'v') + "_2024-05-01_12:30:00", LUMO_OK, std::string(31, 'v'), "2024-05-01", "12:30:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    const Bytes frame = vn_frame(0x06, 0x01, text_payload(c.payload));
    auto base = vn_classify(frame);
    auto r = dirty_record<LUMO_VNC_INF_VER>();
    EXPECT_EQ(LUMO_Parser_VNC_INF_VER(r.get(), base.get(), chars(frame), 0), c.result);
    EXPECT_EQ(r->base.msg_code, LUMO_VNC_TYPE_INF_VER);
    EXPECT_EQ(base->msg_code, LUMO_VNC_TYPE_INF_VER);  // the caller's base too
    EXPECT_EQ(std::string(r->version), c.version);
    EXPECT_EQ(std::string(r->date), c.date);
    EXPECT_EQ(std::string(r->time), c.time);
  }
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: ver len error.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNC_INF_VER");
}

TEST(VncMessages, SerialNumberBounds) {
  DebugCapture debug;
  struct Case {
    size_t length;
    int result;
    size_t text_length;
  };
  const Case cases[] = {{1, LUMO_OK, 0}, {32, LUMO_OK, 31}, {33, LUMO_ERROR_EPARM, 0}, {0, LUMO_ERROR_EPARM, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const Bytes payload = short_payload_of(c.length);
    const Bytes frame = vn_frame(0x06, 0x02, payload);
    const std::string text = c.text_length ? std::string(payload.begin() + 1, payload.end()) : "";
    const uint8_t id = payload.empty() ? 0 : payload[0];

    auto base = vn_classify(frame);
    auto sn = dirty_record<LUMO_VNC_INF_SN>();
    EXPECT_EQ(LUMO_Parser_VNC_INF_SN(sn.get(), base.get(), chars(frame), 0), c.result);
    EXPECT_EQ(sn->base.msg_code, LUMO_VNC_TYPE_INF_SN);
    EXPECT_EQ(base->msg_code, LUMO_VNC_TYPE_INF_SN);
    EXPECT_EQ(sn->sn_id, id);
    EXPECT_EQ(std::string(sn->sn), text);
    EXPECT_EQ(sn->sn_length, c.text_length);

    auto fac = dirty_record<LUMO_VNC_FAC_SN>();
    EXPECT_EQ(LUMO_Parser_VNC_FAC_SN(fac.get(), vn_classify(frame).get(), chars(frame), 0), c.result);
    EXPECT_EQ(fac->base.msg_code, LUMO_VNC_TYPE_FAC_SN);
    EXPECT_EQ(fac->sn_id, id);
    EXPECT_EQ(std::string(fac->sn), text);
  }
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   buffer overflow.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNC_FAC_SN");
}

TEST(VncMessages, UniqueIdentifierKeepsTwelveBytes) {
  for (size_t length : {size_t{5}, size_t{12}, size_t{300}}) {
    SCOPED_TRACE(length);
    const Bytes payload = short_payload_of(length);
    const Bytes frame = vn_frame(0x06, 0x03, payload);
    auto r = dirty_record<LUMO_VNC_INF_UNIQID>();
    ASSERT_EQ(LUMO_Parser_VNC_INF_UNIQID(r.get(), vn_classify(frame).get(), chars(frame), 0), LUMO_OK);
    EXPECT_EQ(r->base.msg_code, LUMO_VNC_TYPE_INF_UNIQID);
    Bytes want(LUMO_VNC_UNIQID_LENGTH, 0);
    std::copy_n(payload.begin(), std::min(length, want.size()), want.begin());
    EXPECT_EQ(Bytes(r->uniqid, r->uniqid + LUMO_VNC_UNIQID_LENGTH), want);
  }
}

TEST(VncMessages, ImuSampleHeadDependsOnKindAndLength) {
  struct Case {
    uint8_t kind;
    uint16_t length_argument;
    uint8_t sub_kind;
    size_t values_from;
  };
  const Bytes payload = short_payload_of(38);
  for (const Case c : {Case{2, 38, payload[1], 2}, Case{2, 37, 0, 1}, Case{3, 38, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << int{c.kind} << "/" << c.length_argument);
    Bytes body = payload;
    body[0] = c.kind;
    const Bytes frame = vn_frame(0x10, 0x01, body);
    auto r = dirty_record<LUMO_VNC_1001_T>();
    ASSERT_EQ(LUMO_Parser_VNC_1001(r.get(), vn_classify(frame).get(), chars(frame), c.length_argument), LUMO_OK);
    EXPECT_EQ(r->base.msg_code, 0x1001);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->sub_kind, c.sub_kind);
    EXPECT_EQ(field_layouts::bytes_of(r->value_64), Bytes(body.begin() + c.values_from, body.begin() + c.values_from + 8));
    const size_t last = c.values_from + 8 + 6 * 4;
    EXPECT_EQ(field_layouts::bytes_of(r->values_32[6]), Bytes(body.begin() + last, body.begin() + last + 4));
  }
}

TEST(VncMessages, NullPointersAndTheirTexts) {
  DebugCapture debug;
  const Bytes frame = vn_frame(0x06, 0x01, text_payload("V2.0.1 2024-05-01 12:30:00"));
  const auto base = vn_classify(frame);
  auto ver = std::make_unique<LUMO_VNC_INF_VER>();
  ver->version[0] = 'k';
  EXPECT_EQ(LUMO_Parser_VNC_INF_VER(ver.get(), nullptr, chars(frame), 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_VNC_INF_VER(ver.get(), base.get(), nullptr, 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(ver->version[0], 'k');
  EXPECT_EQ(base->msg_code, 0x0601);  // nothing written anywhere
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNC_INF_VER");
  EXPECT_EQ(LUMO_Parser_VNC_ACK(nullptr, base.get(), chars(frame), 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNC_ACK");
  EXPECT_EQ(LUMO_Parser_VNC_1001(nullptr, base.get(), chars(frame), 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNC_1001");
}

}  // namespace vnc_messages_test
