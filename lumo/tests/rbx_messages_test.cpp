#include "debug_capture.hpp"
#include "field_layouts.hpp"
#include "lumo_rbx.h"
#include "rbx_frames.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Named, not anonymous: the message tests share a compiler run and their helpers share names.
namespace rbx_messages_test {

std::unique_ptr<LUMO_RBX_MSG_Base> classify(const Bytes& frame) {
  auto base = std::make_unique<LUMO_RBX_MSG_Base>();
  EXPECT_EQ(LUMO_Get_RBX_Base(base.get(), chars(frame), static_cast<uint16_t>(frame.size())), LUMO_OK);
  return base;
}

using field_layouts::bytes_of;
using field_layouts::Observed;

// ---- Fixed layouts: each record's fields against the message layouts, written out independently below in the
// notation of field_layouts.hpp.
const std::map<std::string, std::string> kLayouts = {
    {"ACK", "u8 x4"},
    {"UART", "u8 u8 u8 u8 u32 u8 - u8 u8"},
    {"1002", "u8"},
    {"CFG_Auto_Enable", "u8"},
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
    {"CFG_USB_Port_State", "u8"},
    {"CFG_WorkMode", "u8"},
    {"CFG_SampleReportPeriod_2", "u8 x2"},
    {"CFG_SatelliteSystem", "u8 x5"},
    {"CFG_NMEA_SamplePeriod", "u16"},
    {"CFG_MEMS_Alarm_Cfg", "u16 x2"},
    {"CFG_ElevationMaskAngle", "w32"},
    {"CFG_MEMS_Threshold", "w32 x2"},
    {"CFG_ModbusRTU", "u8 x2 u16 x4"},
    {"CFG_RS232", "w32 u8 x3 u16"},
    {"CFG_RS485", "w32 u8 x3 u16"},
    {"CFG_APN_Con", "t101"},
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
    {"INF_BasicInfo1", "t32 t16 x2 t8 t9"},
    {"INF_BasicInfo2", "t20 x3 t32 x3"},
    {"INF_SIM_Card", "t16 x2 u8"},
    {"INF_DevState", "t6 x12 t16 x2"},
    {"INF_GNSS_ValueClass", "t6 x6 u8 x8"},
    {"INF_SelfCheck", "t6 x13"},
};

// Each record keeps the classified frame as its head.
#define RBX_FIXED_ROW(suffix, record, FIELDS)                           \
  {#suffix, [](const Bytes& payload, std::vector<Observed>& observed) { \
     return field_layouts::parse_layout_frame<record>(                  \
         payload, rbx_frame, classify, LUMO_Parser_RBX_##suffix,        \
         [&](const record* r, const LUMO_RBX_MSG_Base& base) {          \
           EXPECT_EQ(std::memcmp(&r->base, &base, sizeof base), 0);     \
           FIELDS(FIELD_LAYOUTS_OBSERVE)                                \
         });                                                            \
   }},

TEST(RbxMessages, EveryFixedLayoutReadsItsPayload) {
  field_layouts::expect_fixed_layouts({LUMO_RBX_FIXED_MESSAGES(RBX_FIXED_ROW)}, kLayouts);
}

TEST(RbxMessages, UsedMessagesReadTheirValues) {
  const Bytes ack = rbx_frame(0x01, 0x01, {0x02, 0x01, 0x01, 0x00});
  auto a = std::make_unique<LUMO_RBX_ACK>();
  ASSERT_EQ(LUMO_Parser_RBX_ACK(a.get(), classify(ack).get(), chars(ack), 4), LUMO_OK);
  EXPECT_EQ(a->result, 1);

  const Bytes uart = rbx_frame(0x02, 0x01, {1, 1, 0, 0, 0x00, 0x08, 0x07, 0x00, 8, 2, 1, 0});
  auto u = std::make_unique<LUMO_RBX_UART>();
  ASSERT_EQ(LUMO_Parser_RBX_UART(u.get(), classify(uart).get(), chars(uart), 12), LUMO_OK);
  EXPECT_EQ(u->port_id, 1);
  EXPECT_EQ(u->baud_rate, 460800u);
  EXPECT_EQ(u->data_bits, 8);
  EXPECT_EQ(u->reserved_3, 0);
  EXPECT_EQ(u->parity, 2);
  EXPECT_EQ(u->stop_bits, 1);
}

TEST(RbxMessages, CfgMsgTakesTheImuIndexOnlyFromSixBytes) {
  const Bytes frame = rbx_frame(0x02, 0x10, {0x10, 0x01, 0xC8, 0x00, 3, 2});
  const auto base = classify(frame);
  auto r = std::make_unique<LUMO_RBX_CFG_MSG>();
  ASSERT_EQ(LUMO_Parser_RBX_CFG_MSG(r.get(), base.get(), chars(frame), 6), LUMO_OK);
  EXPECT_EQ(r->msg_class, 0x10);
  EXPECT_EQ(r->msg_id, 0x01);
  EXPECT_EQ(r->rate, 200);
  EXPECT_EQ(r->version, 3);
  EXPECT_EQ(r->imu_index, 2);
  ASSERT_EQ(LUMO_Parser_RBX_CFG_MSG(r.get(), base.get(), chars(frame), 5), LUMO_OK);
  EXPECT_EQ(r->imu_index, 0);
}

Bytes imu_payload(uint8_t version, bool indexed) {
  Bytes p = {version};
  if (indexed) p.push_back(2);
  const uint64_t stamp = 0x0102030405060708ull;
  for (int i = 0; i < 8; ++i) p.push_back(static_cast<uint8_t>(stamp >> (8 * i)));
  for (float v : {25.5f, 0.1f, -0.2f, 0.3f, 9.81f, -1.5f, 2.25f}) {
    const Bytes b = bytes_of(v);
    p.insert(p.end(), b.begin(), b.end());
  }
  return p;
}

TEST(RbxMessages, ImuSampleLayoutDependsOnVersionAndLength) {
  struct Case {
    uint8_t version;
    bool indexed;
    uint8_t imu_index;
  };
  for (const Case c : {Case{2, true, 2}, Case{2, false, 0}, Case{3, false, 0}}) {
    const Bytes payload = imu_payload(c.version, c.indexed);
    const Bytes frame = rbx_frame(0x10, 0x01, payload);
    auto r = std::make_unique<LUMO_RBX_SEN_IMU>();
    ASSERT_EQ(LUMO_Parser_RBX_1001(r.get(), classify(frame).get(), chars(frame),
                                   static_cast<uint16_t>(payload.size())),
              LUMO_OK);
    EXPECT_EQ(r->version, c.version);
    EXPECT_EQ(r->imu_index, c.imu_index);
    EXPECT_EQ(r->timestamp, 0x0102030405060708ull);
    EXPECT_EQ(r->temperature, 25.5f);
    EXPECT_EQ(r->gyro_y, -0.2f);
    EXPECT_EQ(r->acc_x, 9.81f);
    EXPECT_EQ(r->acc_z, 2.25f);
  }
}

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(RbxMessages, VersionTextsSplitAndCut) {
  DebugCapture debug;
  auto r = std::make_unique<LUMO_RBX_INF_VER>();
  struct Case {
    std::string payload;
    int result;
    std::string version, version_10, version_8;
  };
  const std::string long_version(40, 'v');
  const Case cases[] = {
      {"V1.2.3" "2024-05-01" "12:30:00", LUMO_OK, "V1.2.3", "2024-05-01", "12:30:00"},
      {"X" "0123456789" "abcdefgh", LUMO_OK, "X", "0123456789", "abcdefgh"},
      {"0123456789" "abcdefgh", LUMO_ERROR_EPARM, "", "", ""},
      {long_version + "0123456789" "abcdefgh", LUMO_OK, std::string(LUMO_RBX_VERSION_TEXT_LENGTH, 'v'), "0123456789",
       "abcdefgh"},
  };
  for (const auto& c : cases) {
    const Bytes frame = rbx_frame(0x06, 0x01, text_bytes(c.payload));
    EXPECT_EQ(LUMO_Parser_RBX_INF_VER(r.get(), classify(frame).get(), chars(frame), 0), c.result) << c.payload;
    EXPECT_EQ(std::string(r->payload), c.payload);
    EXPECT_EQ(std::string(r->version), c.version);
    EXPECT_EQ(std::string(r->version_10), c.version_10);
    EXPECT_EQ(std::string(r->version_8), c.version_8);
  }
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: ver len error.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_RBX_INF_VER");

  // The payload copy keeps 256 bytes and its terminating zero.
  const Bytes big = rbx_frame(0x06, 0x01, Bytes(600, 'p'));
  EXPECT_EQ(LUMO_Parser_RBX_INF_VER(r.get(), classify(big).get(), chars(big), 0), LUMO_OK);
  EXPECT_EQ(std::string(r->payload), std::string(LUMO_RBX_VERSION_PAYLOAD_LENGTH, 'p'));
}

TEST(RbxMessages, SerialNumberBounds) {
  DebugCapture debug;
  auto r = std::make_unique<LUMO_RBX_INF_SN>();
  Bytes payload = {0x01};
  for (int i = 0; i < 31; ++i) payload.push_back(static_cast<uint8_t>(0xA0 + i));
  Bytes frame = rbx_frame(0x06, 0x02, payload);
  ASSERT_EQ(LUMO_Parser_RBX_INF_SN(r.get(), classify(frame).get(), chars(frame), 0), LUMO_OK);
  EXPECT_EQ(r->sn_id, 1);
  EXPECT_EQ(r->sn_length, 31);
  EXPECT_EQ(Bytes(r->sn, r->sn + 31), Bytes(payload.begin() + 1, payload.end()));
  EXPECT_EQ(r->sn[31], 0);
  EXPECT_TRUE(debug.name().empty());

  for (const Bytes& too_long : {Bytes(33, 0x01), Bytes{}}) {
    frame = rbx_frame(0x06, 0x02, too_long);
    EXPECT_EQ(LUMO_Parser_RBX_INF_SN(r.get(), classify(frame).get(), chars(frame), 0), LUMO_ERROR_EPARM);
    EXPECT_EQ(r->sn_id, too_long.empty() ? 0 : 1);
    EXPECT_EQ(r->sn_length, 0);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   buffer overflow.\n");
  }
}

TEST(RbxMessages, InternalVersionsById) {
  DebugCapture debug;
  auto r = std::make_unique<LUMO_RBX_INF_INVER>();
  struct Case {
    Bytes payload;
    int result;
    std::string text, version_10, version_8;
  };
  const auto with_id = [](uint8_t id, const std::string& text) {
    Bytes b = {id};
    b.insert(b.end(), text.begin(), text.end());
    return b;
  };
  const Case cases[] = {
      {with_id(1, "MAIN" "0123456789" "abcdefgh"), LUMO_OK, "MAIN", "0123456789", "abcdefgh"},
      {with_id(1, "0123456789" "abcdefgh"), LUMO_ERROR_EPARM, "", "", ""},
      {with_id(2, "SUB-7"), LUMO_OK, "SUB-7", "", ""},
      {with_id(12, std::string(40, 'i')), LUMO_OK, std::string(LUMO_RBX_INTVER_TEXT_LENGTH, 'i'), "", ""},
      {with_id(12, ""), LUMO_ERROR_EPARM, "", "", ""},
      {with_id(7, "ignored"), LUMO_OK, "", "", ""},
  };
  for (const auto& c : cases) {
    const Bytes frame = rbx_frame(0x06, 0x10, c.payload);
    EXPECT_EQ(LUMO_Parser_RBX_INF_INVER(r.get(), classify(frame).get(), chars(frame), 0), c.result);
    EXPECT_EQ(r->ver_id, c.payload[0]);
    EXPECT_EQ(std::string(r->text), c.text);
    EXPECT_EQ(std::string(r->version_10), c.version_10);
    EXPECT_EQ(std::string(r->version_8), c.version_8);
  }
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: ver len error.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_RBX_INF_INVER");
}

TEST(RbxMessages, NullPointersLeaveTheRecordUntouched) {
  DebugCapture debug;
  const Bytes frame = rbx_frame(0x02, 0x10, {1, 2, 3, 4, 5, 6});
  const auto base = classify(frame);
  auto r = std::make_unique<LUMO_RBX_CFG_MSG>();
  r->rate = 77;
  EXPECT_EQ(LUMO_Parser_RBX_CFG_MSG(r.get(), nullptr, chars(frame), 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_RBX_CFG_MSG(r.get(), base.get(), nullptr, 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_RBX_CFG_MSG(nullptr, base.get(), chars(frame), 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(r->rate, 77);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Parser_RBX_CFG_MSG");
  EXPECT_EQ(LUMO_Parser_RBX_CFG_WorkMode(nullptr, base.get(), chars(frame), 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Parser_RBX_CFG_WorkMode");
  EXPECT_EQ(LUMO_Parser_RBX_INF_VER(nullptr, base.get(), chars(frame), 6), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: pointer NULL.\n");
}

TEST(RbxMessages, LoginTextsNeverReachTheDebugHook) {
  DebugCapture debug;
  Bytes payload = text_bytes(std::string(32, 'u') + std::string(32, 'p') + std::string(40, 'm'));
  const Bytes frame = rbx_frame(0x07, 0x02, payload);
  auto r = std::make_unique<LUMO_RBX_CFG_Caster_LoginCfg_1>();
  ASSERT_EQ(LUMO_Parser_RBX_CFG_Caster_LoginCfg_1(r.get(), classify(frame).get(), chars(frame), 0), LUMO_OK);
  EXPECT_EQ(std::string(r->text_2), std::string(32, 'p'));
  EXPECT_EQ(std::string(r->text_3), std::string(32, 'm'));  // cut to its field
  EXPECT_TRUE(debug.name().empty());
}

}  // namespace rbx_messages_test
