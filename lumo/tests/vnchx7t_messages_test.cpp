#include "debug_capture.hpp"
#include "field_layouts.hpp"
#include "vn_frames.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

// Named, not anonymous: the message tests share a compiler run and their helpers share names.
namespace vnchx7t_messages_test {

using field_layouts::Observed;

// The HX7T message layouts, written out in the notation of field_layouts.hpp.
const std::map<std::string, std::string> kLayouts = {
    {"ACK", "u8 x4"},
    {"CFG_Auto_Enable", "u8"},
    {"CFG_BaseTransMode", "u8"},
    {"CFG_CORS_Mode", "u8"},
    {"CFG_Console_Output", "u8"},
    {"CFG_DevStateReportPeriod", "u8"},
    {"CFG_Energy_State", "u8"},
    {"CFG_GGA_DataEnable", "u8"},
    {"CFG_GnssAntEnable", "u8"},
    {"CFG_LocateMode", "u8"},
    {"CFG_MEMS_Enable_1", "u8"},
    {"CFG_MEMS_Enable_2", "u8"},
    {"CFG_ProjectMode", "u8"},
    {"CFG_NolvCloud_Type", "u8"},
    {"CFG_RTCM_DataEnable_1", "u8"},
    {"CFG_RTCM_DataEnable_2", "u8"},
    {"CFG_SampleReportPeriod_1", "u8"},
    {"CFG_SampleReportPeriod_3", "u8"},
    {"CFG_SolutionMode", "u8"},
    {"CFG_USB_Port_State", "u8"},
    {"CFG_WorkMode", "u8"},
    {"CFG_SampleReportPeriod_2", "u8 x2"},
    {"CFG_SolutionModeParams", "u8 x2"},
    {"CFG_SatelliteSystem", "u8 x5"},
    {"CFG_NMEA_SamplePeriod", "u16"},
    {"CFG_MEMS_Alarm_Cfg", "u16 x2"},
    {"CFG_ElevationMaskAngle", "w32"},
    {"CFG_MEMS_Threshold", "w32 x2"},
    {"CFG_ModbusRTU", "u8 x2 u16 x4"},
    {"CFG_RS232", "w32 u8 x3 u16"},
    {"CFG_RS485", "w32 u8 x3 u16"},
    {"CFG_Caster_HostCfg_1", "t32 u16"},
    {"CFG_Caster_HostCfg_2", "t32 u16"},
    {"CFG_SelfCORS_HostCfg", "t32 u16"},
    {"CFG_Caster_LoginCfg_1", "t32 x3"},
    {"CFG_Caster_LoginCfg_2", "t32 x3"},
    {"CFG_SelfCORS_LoginCfg", "t32 x3"},
    {"CFG_NolvCloud_Cfg", "t32 x2"},
    {"CFG_NolvRTK_Cfg", "t32 x2"},
    {"CFG_DevSN_Cfg", "t16 x3"},
    {"CFG_FixedCoord_Cfg", "t16 x3"},
    {"CFG_APN_Con", "r102"},
    {"INF_BasicInfo1", "t32 t16 x2 t8 t9"},
    {"INF_BasicInfo2", "t20 x3 t32 x3"},
    {"INF_DevState", "t6 x12 t16 x2"},
    {"INF_GNSS_ValueClass", "t6 x6 u8 x8"},
    {"INF_SelfCheck", "t6 x13"},
    {"INF_SIM_Card", "t16 x2 u8"},
};

// Each record keeps the classified frame as its head, class * 256 + id included.
#define HX7T_FIXED_ROW(name, FIELDS)                                        \
  {#name, [](const Bytes& payload, std::vector<Observed>& observed) {       \
     return field_layouts::parse_layout_frame<LUMO_VNCHX7T_##name>(         \
         payload, vn_frame, vn_classify, LUMO_Parser_VNCHX7T_##name,        \
         [&](const LUMO_VNCHX7T_##name* r, const LUMO_VNC_MSG_Base& base) { \
           EXPECT_EQ(std::memcmp(&r->base, &base, sizeof base), 0);         \
           EXPECT_EQ(r->base.msg_code, field_layouts::kLayoutCode);         \
           FIELDS(FIELD_LAYOUTS_OBSERVE)                                    \
         });                                                                \
   }},

TEST(Hx7tMessages, EveryFixedLayoutReadsItsPayload) {
  DebugCapture debug;
  field_layouts::expect_fixed_layouts({LUMO_VNCHX7T_FIXED_MESSAGES(HX7T_FIXED_ROW)}, kLayouts);
  EXPECT_EQ(debug.calls(), 0);  // no payload, credentials included, goes near the debug hook
}

template <typename Record, typename Parser>
std::unique_ptr<Record> parsed(Parser parser, const Bytes& payload, int result = LUMO_OK) {
  const Bytes frame = vn_frame(0x07, 0x21, payload);
  auto r = field_layouts::dirty_record<Record>();
  EXPECT_EQ(parser(r.get(), vn_classify(frame).get(), chars(frame), 0), result);
  return r;
}

TEST(Hx7tMessages, QuotedSettings) {
  Bytes host = text_payload("caster.io");
  host.resize(32, 0);
  host.push_back(0x15);
  host.push_back(0x08);
  const auto h = parsed<LUMO_VNCHX7T_CFG_Caster_HostCfg_1>(LUMO_Parser_VNCHX7T_CFG_Caster_HostCfg_1, host);
  EXPECT_EQ(std::string(h->text_1), "caster.io");
  EXPECT_EQ(h->field_2, 2069);

  const auto rs = parsed<LUMO_VNCHX7T_CFG_RS232>(LUMO_Parser_VNCHX7T_CFG_RS232,
                                                 {0x00, 0xC2, 0x01, 0x00, 0x08, 0x00, 0x01, 0x34, 0x12});
  EXPECT_EQ(rs->field_1.u32, 115200u);
  EXPECT_EQ(rs->field_2, 8);
  EXPECT_EQ(rs->field_3, 0);
  EXPECT_EQ(rs->field_4, 1);
  EXPECT_EQ(rs->field_5, 0x1234);

  // A payload that ends inside the u16 leaves what it does not reach zero; the checksum is not read.
  const auto cut = parsed<LUMO_VNCHX7T_CFG_RS232>(LUMO_Parser_VNCHX7T_CFG_RS232,
                                                  {0x00, 0xC2, 0x01, 0x00, 0x08, 0x00, 0x01});
  EXPECT_EQ(cut->field_4, 1);
  EXPECT_EQ(cut->field_5, 0);
}

TEST(Hx7tMessages, OversizedPayloadsStayInsideTheirRecords) {
  const Bytes big(900, 'a');
  const auto apn = parsed<LUMO_VNCHX7T_CFG_APN_Con>(LUMO_Parser_VNCHX7T_CFG_APN_Con, big);
  EXPECT_EQ(Bytes(apn->apn, apn->apn + LUMO_VNCHX7T_APN_LENGTH), Bytes(LUMO_VNCHX7T_APN_LENGTH, 'a'));

  const auto build = parsed<LUMO_VNCHX7T_INF_BuildVersion>(LUMO_Parser_VNCHX7T_INF_BuildVersion, big);
  EXPECT_EQ(std::string(build->version), std::string(LUMO_VNCHX7T_VERSION_TEXT_LENGTH, 'a'));
  EXPECT_EQ(Bytes(build->raw, build->raw + LUMO_VNCHX7T_RAW_LENGTH), Bytes(LUMO_VNCHX7T_RAW_LENGTH, 'a'));

  Bytes inver(big.size() + 1, 'a');
  inver[0] = 12;
  const auto in = parsed<LUMO_VNCHX7T_INF_INVER>(LUMO_Parser_VNCHX7T_INF_INVER, inver);
  EXPECT_EQ(std::string(in->text), std::string(LUMO_VNCHX7T_INVER_TEXT_CAPACITY - 1, 'a'));
}

TEST(Hx7tMessages, BuildVersion) {
  DebugCapture debug;
  const std::string trailer = "2024-05-0112:30:00";  // 18 bytes, no separators
  const auto short_one =
      parsed<LUMO_VNCHX7T_INF_BuildVersion>(LUMO_Parser_VNCHX7T_INF_BuildVersion, text_payload(trailer), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: ver len error.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNCHX7T_INF_BuildVersion");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(short_one->raw), trailer.size()), trailer);
  EXPECT_EQ(short_one->raw[trailer.size()], 0);
  EXPECT_EQ(short_one->version[0], 0);

  const auto one = parsed<LUMO_VNCHX7T_INF_BuildVersion>(LUMO_Parser_VNCHX7T_INF_BuildVersion,
                                                         text_payload("7" + trailer));
  EXPECT_EQ(std::string(one->version), "7");
  EXPECT_EQ(std::string(one->date), "2024-05-01");
  EXPECT_EQ(std::string(one->time), "12:30:00");
}

TEST(Hx7tMessages, InternalVersionByKind) {
  DebugCapture debug;
  struct Case {
    uint8_t kind;
    std::string rest;
    int result;
    std::string version, date, time;
  };
  const std::string trailer = "2024-05-0112:30:00";
  const Case cases[] = {
      {1, trailer, LUMO_ERROR_EPARM, "", "", ""},  // L = 19
      {1, "M" + trailer, LUMO_OK, "M", "2024-05-01", "12:30:00"},
      {1, std::string(40, 'm') + trailer, LUMO_OK, std::string(31, 'm'), "2024-05-01", "12:30:00"},
      {2, "", LUMO_ERROR_EPARM, "", "", ""},  // L = 1
      {2, "s", LUMO_OK, "s", "", ""},
      {5, "ignored", LUMO_OK, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.rest);
    Bytes payload = {c.kind};
    payload.insert(payload.end(), c.rest.begin(), c.rest.end());
    const auto r = parsed<LUMO_VNCHX7T_INF_INVER>(LUMO_Parser_VNCHX7T_INF_INVER, payload, c.result);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(std::string(r->version), c.version);
    EXPECT_EQ(std::string(r->date), c.date);
    EXPECT_EQ(std::string(r->time), c.time);
  }
  // Kinds 2 and 12 run one text on through the date and time fields.
  Bytes payload = {12};
  const std::string forty(40, 't');
  payload.insert(payload.end(), forty.begin(), forty.end());
  const auto r = parsed<LUMO_VNCHX7T_INF_INVER>(LUMO_Parser_VNCHX7T_INF_INVER, payload);
  EXPECT_EQ(std::string(r->text), forty);
  EXPECT_EQ(std::string(r->version, LUMO_VNCHX7T_INVER_VERSION_FIELD), forty.substr(0, 32));
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: ver len error.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNCHX7T_INF_INVER");
}

TEST(Hx7tMessages, NullPointersAndTheirTexts) {
  DebugCapture debug;
  const Bytes frame = vn_frame(0x07, 0x21, {1, 2, 3});
  const auto base = vn_classify(frame);
  EXPECT_EQ(LUMO_Parser_VNCHX7T_CFG_WorkMode(nullptr, base.get(), chars(frame), 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNCHX7T_CFG_WorkMode");
  auto r = std::make_unique<LUMO_VNCHX7T_INF_INVER>();
  r->kind = 9;
  EXPECT_EQ(LUMO_Parser_VNCHX7T_INF_INVER(r.get(), nullptr, chars(frame), 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_VNCHX7T_INF_INVER(r.get(), base.get(), nullptr, 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(r->kind, 9);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNCHX7T_INF_INVER");
  EXPECT_EQ(LUMO_Parser_VNCHX7T_INF_BuildVersion(nullptr, base.get(), chars(frame), 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Parser_VNCHX7T_INF_BuildVersion");
}

}  // namespace vnchx7t_messages_test
