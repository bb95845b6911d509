#include "packet_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "dv_global.h"

namespace {

const QDateTime kTime(QDate(2025, 3, 7), QTime(9, 5, 3, 120));

template <typename Base>
Base sentenceRecord(const std::string& text) {
  Base base{};
  std::memcpy(base.text, text.data(), text.size());
  base.len = static_cast<uint16_t>(text.size());
  return base;
}

TEST(PacketRows, SentenceRowsTakeTheirTypeFromTheName) {
  struct Case {
    const char* family;
    std::string text;
    int protocol;
    QString type;
  } cases[] = {
      {"nmea", "$GPGGA,092725.00,4717.11399,N*5B\r\n", dv_global::NMEA, "GGA"},
      {"nmea", "$GNRMC,,V*7A\r\n", dv_global::NMEA, "RMC"},
      {"nmea", "$GPG", dv_global::NMEA, "G"},
      {"prvl", "$PRVLVERNO,1.2,20250101,120000*3C\r\n", dv_global::PRVL, "VERNO"},
      {"prvl", "$PRVLVERNO*58\r\n", dv_global::PRVL, "VERNO"},
      // Neither '*' nor ',': the whole rest of the text.
      {"prvl", "$PRVLCFGUART\r\n", dv_global::PRVL, "CFGUART\r\n"},
      {"prvl", "$PRVL", dv_global::PRVL, ""},
      {"pstm", "$PSTMDRCAL,1,1,1,1,1,1,1,A*1F\r\n", dv_global::NMEA, "DRCAL"},
  };
  for (const Case& c : cases) {
    const std::string family = c.family;
    const table_view_s row =
        family == "nmea"   ? makeNmeaRow(sentenceRecord<LUMO_NMEA_Base_T>(c.text), kTime)
        : family == "prvl" ? makePrvlRow(sentenceRecord<LUMO_PRVL_Base_T>(c.text), kTime)
                           : makePstmRow(sentenceRecord<LUMO_PSTM_Base_T>(c.text), kTime);
    EXPECT_EQ(row.Protocol, c.protocol) << c.text;
    EXPECT_EQ(row.Type, c.type) << c.text;
    EXPECT_EQ(row.Size, c.text.size()) << c.text;
    EXPECT_EQ(row.data, QByteArray::fromStdString(c.text)) << c.text;
    EXPECT_EQ(row.json, "null");
    EXPECT_EQ(row.Index, 0);
    EXPECT_EQ(row.Time, kTime);
    EXPECT_TRUE(row.Remark.isEmpty());
  }
}

TEST(PacketRows, HexTextIsUpperCasePairsWithSingleBlanks) {
  EXPECT_EQ(hexPairs("\x24\x47\x0a\xff\x00", 5), "24 47 0A FF 00");
  EXPECT_EQ(hexPairs("", 0), "");
}

TEST(PacketRows, MessageNineNineNineRowsNameTheirSubType) {
  const struct {
    unsigned subType;
    const char* name;
  } cases[] = {{1, "RSS(1)"}, {2, "RCC(2)"}, {3, "Unknown(3)"}, {8, "Unknown(8)"}, {21, "EPVT(21)"},
               {30, "STGST(30)"}, {64, "SENS(64)"}, {255, "Unknown(255)"}};
  for (const auto& c : cases) EXPECT_EQ(rtcm999SubtypeName(c.subType), c.name);

  LUMO_RTCM3_MSG_999_Base_T message{};
  message.sub_type = 26;
  message.frame_length = 3;
  std::memcpy(message.frame, "\xd3\x00\x00", 3);
  const table_view_s row = makeRtcm999Row(message, kTime);
  EXPECT_EQ(row.Protocol, dv_global::RTCM3);
  EXPECT_EQ(row.Type, "SIGQM2(26)");
  EXPECT_EQ(row.HEX, "D3 00 00");
  EXPECT_EQ(row.json, "null");
}

TEST(PacketRows, BinaryFramesKeepTheirBytesAndNeverReadPastTheRecord) {
  LUMO_RTCM3_MSG_Base_T rtcm{};
  rtcm.msg_num = 1077;
  rtcm.frame_length = 0xFFFF;  // more than the record holds
  const table_view_s rtcmRow = makeRtcmRow(rtcm, kTime);
  EXPECT_EQ(rtcmRow.Type, "1077");
  EXPECT_EQ(rtcmRow.Size, sizeof rtcm.frame);
  EXPECT_EQ(rtcmRow.data.size(), static_cast<int>(sizeof rtcm.frame));
  EXPECT_TRUE(rtcmRow.json.isEmpty());

  LUMO_RBX_MSG_Base rbx{};
  rbx.class_id = 0x0601;
  rbx.frame_length = 2;
  std::memcpy(rbx.frame, "\xb5\x62", 2);
  const table_view_s rbxRow = makeRbxRow(rbx, kTime);
  EXPECT_EQ(rbxRow.Protocol, dv_global::RBX);
  EXPECT_EQ(rbxRow.Type, "1537");
  EXPECT_EQ(rbxRow.HEX, "B5 62");

  LUMO_E2E_StateMachine_T e2e{};
  e2e.frame_length = 4;
  std::memcpy(e2e.frame, "\x0f\xf0\x5a\x03", 4);
  const table_view_s e2eRow = makeE2ERow(e2e, kTime);
  EXPECT_EQ(e2eRow.Protocol, dv_global::E2E);
  EXPECT_EQ(e2eRow.Type, "E2E");
  EXPECT_EQ(e2eRow.data, QByteArray("\x0f\xf0\x5a\x03", 4));
}

// A row built into one that is no longer needed equals a fresh one, whatever the old row held, and writes its
// hexadecimal text and bytes into the room the old row's strings have.
TEST(PacketRows, ARowBuiltIntoAnOldOneIsTheSameAsAFreshOne) {
  LUMO_RTCM3_MSG_Base_T rtcm{};
  rtcm.msg_num = 1077;
  rtcm.frame_length = 4;
  std::memcpy(rtcm.frame, "\xd3\x00\x01\xff", 4);
  LUMO_RTCM3_MSG_999_Base_T rtcm999{};
  rtcm999.sub_type = 3;
  rtcm999.frame_length = 3;
  LUMO_RBX_MSG_Base rbx{};
  rbx.class_id = 0x0601;
  rbx.frame_length = 2;
  LUMO_E2E_StateMachine_T e2e{};
  e2e.frame_length = 1;
  const auto gga = sentenceRecord<LUMO_NMEA_Base_T>("$GPGGA,092725.00,4717.11399,N*5B\r\n");
  const auto prvl = sentenceRecord<LUMO_PRVL_Base_T>("$PRVLVERNO*58\r\n");
  const auto pstm = sentenceRecord<LUMO_PSTM_Base_T>("$PSTMDRCAL,1*1F\r\n");
  const auto empty = sentenceRecord<LUMO_NMEA_Base_T>("");
  const struct {
    const char* legend;
    std::function<table_view_s(table_view_s)> build;
  } builds[] = {
      {"nmea", [&](table_view_s old) { return makeNmeaRow(gga, kTime, std::move(old)); }},
      {"empty nmea", [&](table_view_s old) { return makeNmeaRow(empty, kTime, std::move(old)); }},
      {"prvl", [&](table_view_s old) { return makePrvlRow(prvl, kTime, std::move(old)); }},
      {"pstm", [&](table_view_s old) { return makePstmRow(pstm, kTime, std::move(old)); }},
      {"rtcm", [&](table_view_s old) { return makeRtcmRow(rtcm, kTime, std::move(old)); }},
      {"rtcm 999", [&](table_view_s old) { return makeRtcm999Row(rtcm999, kTime, std::move(old)); }},
      {"rbx", [&](table_view_s old) { return makeRbxRow(rbx, kTime, std::move(old)); }},
      {"e2e", [&](table_view_s old) { return makeE2ERow(e2e, kTime, std::move(old)); }},
  };
  // Old rows with more, and with less, text than the new ones, numbered and remarked by the table.
  table_view_s longer = makeNmeaRow(sentenceRecord<LUMO_NMEA_Base_T>(std::string(200, 'x')), QDateTime());
  longer.HEX.fill(QLatin1Char('x'));  // no blank where the new text has one
  longer.Index = 41;
  longer.Remark = QStringLiteral("seen");
  const table_view_s shorter = makeE2ERow(e2e, QDateTime());
  for (const auto& build : builds) {
    for (const table_view_s& old : {longer, shorter}) {
      SCOPED_TRACE(std::string(build.legend) + (&old == &longer ? " into a longer row" : " into a shorter row"));
      const table_view_s fresh = build.build({});
      table_view_s reused = old;
      reused.HEX.detach();
      reused.data.detach();
      const QChar* hexRoom = reused.HEX.constData();
      const char* dataRoom = reused.data.constData();
      const bool fits = fresh.HEX.size() <= reused.HEX.capacity() && fresh.data.size() <= reused.data.capacity();
      const table_view_s built = build.build(std::move(reused));
      EXPECT_EQ(built.Index, fresh.Index);
      EXPECT_EQ(built.Time, fresh.Time);
      EXPECT_EQ(built.Protocol, fresh.Protocol);
      EXPECT_EQ(built.Type, fresh.Type);
      EXPECT_EQ(built.Size, fresh.Size);
      EXPECT_EQ(built.HEX, fresh.HEX);
      EXPECT_EQ(built.data, fresh.data);
      EXPECT_EQ(built.json, fresh.json);
      EXPECT_EQ(built.Remark, fresh.Remark);
      if (fits && fresh.Size > 0) {
        EXPECT_EQ(built.HEX.constData(), hexRoom);
        EXPECT_EQ(built.data.constData(), dataRoom);
      }
    }
  }
}

}  // namespace
