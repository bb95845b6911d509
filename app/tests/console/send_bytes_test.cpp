// What a command entry sends and the checksum text the send bar writes after it.
#include "send_bytes.h"

#include <QJsonDocument>
#include <limits>
#include <gtest/gtest.h>

#include "lumo_base.h"

namespace {

QString hexPairs(uint32_t crc) {
  return QStringLiteral(" %1 %2 %3")
      .arg((crc >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((crc >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg(crc & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString lumoCrcText(const QByteArray& frame) {
  return hexPairs(LUMO_CRC24q(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size()));
}

// An RTCM 3 frame without its CRC: header, 10-bit length, `payload` bytes of a running pattern.
QByteArray rtcmFrame(int payload) {
  QByteArray frame;
  frame.append(char(0xD3)).append(char((payload >> 8) & 0x03)).append(char(payload & 0xFF));
  for (int i = 0; i < payload; ++i) frame.append(char(i * 7 + 1));
  return frame;
}

QString spacedHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

TEST(ChecksumText, NmeaAndRtcm3SumsAppearOnlyForACompleteSentenceOrFrame) {
  const QByteArray frame200 = rtcmFrame(200);
  const QByteArray frame300 = rtcmFrame(300);
  struct Case {
    QString text;
    int format;
    int kind;
    QString expected;
  } cases[] = {
      // The XOR of the characters between the dollar sign and the star.
      {"$ABC,1*", dv_global::Ascii, DataItem::ChecksumNMEA, "5D"},
      {"$gpq,gga*", dv_global::Ascii, DataItem::ChecksumNMEA, "2B"},
      {"ABC,1*", dv_global::Ascii, DataItem::ChecksumNMEA, ""},
      {"$ABC,1", dv_global::Ascii, DataItem::ChecksumNMEA, ""},
      {"", dv_global::Ascii, DataItem::ChecksumNMEA, ""},
      // The same sentence as hex pairs gives the same sum.
      {"24 41 42 43 2C 31 2A", dv_global::Hex, DataItem::ChecksumNMEA, "5D"},
      {"D3 00 02 AA BB", dv_global::Hex, DataItem::ChecksumRTCM3, lumoCrcText(QByteArray::fromHex("D30002AABB"))},
      {"d30002aabb", dv_global::Hex, DataItem::ChecksumRTCM3, lumoCrcText(QByteArray::fromHex("D30002AABB"))},
      // One byte more than the length field says: no second CRC.
      {"D3 00 02 AA BB CC", dv_global::Hex, DataItem::ChecksumRTCM3, ""},
      {"D3 00", dv_global::Hex, DataItem::ChecksumRTCM3, ""},
      // The last byte half typed: its lone digit would make the count match too early.
      {"D3 00 02 AA B", dv_global::Hex, DataItem::ChecksumRTCM3, ""},
      {"11010011 00000000 0000000", dv_global::Bin, DataItem::ChecksumRTCM3, ""},
      {"11010011 00000000 00000000", dv_global::Bin, DataItem::ChecksumRTCM3, lumoCrcText(QByteArray::fromHex("D30000"))},
      {spacedHex(frame200), dv_global::Hex, DataItem::ChecksumRTCM3, lumoCrcText(frame200)},
      {spacedHex(frame300), dv_global::Hex, DataItem::ChecksumRTCM3, lumoCrcText(frame300)},
      {"$ABC,1*", dv_global::Ascii, DataItem::ChecksumNone, ""},
      {"$ABC,1*", dv_global::Ascii, 7, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(computeChecksumText(c.text, c.format, c.kind), c.expected) << c.text.toStdString();
  }
}

TEST(ChecksumText, TheRtcm3TableAgreesWithLumosCrc) {
  const QByteArray buffers[] = {QByteArray(), QByteArray("\xD3", 1), rtcmFrame(1023), QByteArray(64, '\xFF')};
  for (const QByteArray& buffer : buffers) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.constData());
    EXPECT_EQ(crc24q(bytes, buffer.size()), LUMO_CRC24q(bytes, buffer.size())) << buffer.size();
  }
}

TEST(SendBytes, TextIsReadPerFormatAndTheLineEndingFollows) {
  struct Case {
    QByteArray text;
    int format;
    int suffix;
    QByteArray expected;
  } cases[] = {
      {"0d0a", dv_global::Hex, 3, "\r\n\r\n"},
      {"AB", dv_global::Ascii, 4, "AB\n\r"},
      {"AB", dv_global::Ascii, 1, "AB\r"},
      {"AB", dv_global::Ascii, 2, "AB\n"},
      {"AB", dv_global::Ascii, 0, "AB"},
      {"01000001 1", dv_global::Bin, 0, "A\x01"},
      {"0100000101000010", dv_global::Bin, 0, "AB"},
      {"ABC", dv_global::Hex, 0, QByteArray("\xAB\x0C", 2)},
      {"ZZ", dv_global::Hex, 0, QByteArray(1, '\0')},
      {"2x 41", dv_global::Bin, 0, QByteArray(1, '\0')},
      // The Ascii text goes as its UTF-8.
      {"\xC3\xA9", dv_global::Ascii, 0, "\xC3\xA9"},
      // Values only a script file brings: no line ending, no bytes for an unknown format.
      {"AB", dv_global::Ascii, 5, "AB"},
      {"AB", dv_global::Ascii, -1, "AB"},
      {"AB", 3, 3, "\r\n"},
      {"AB", -1, 0, ""},
  };
  for (const Case& c : cases) {
    DataItem item;
    item.SendData = c.text;
    item.format = c.format;
    item.Suffix = c.suffix;
    EXPECT_EQ(buildSendBytes(item), c.expected) << c.text.constData() << " " << c.format << " " << c.suffix;
  }
}

TEST(SendBytes, CrcDataIsReadWithTheTextAndDisabledOrEmptyItemsSendNothing) {
  DataItem item;
  item.format = dv_global::Hex;
  item.Suffix = 0;
  item.SendData = "D3 00 02 AA B";
  item.CRCData = "B 01 02 03";
  EXPECT_EQ(buildSendBytes(item), QByteArray::fromHex("D30002AABB010203"));
  item.enable = false;
  EXPECT_TRUE(buildSendBytes(item).isEmpty());
  item.enable = true;
  item.SendData.clear();
  EXPECT_TRUE(buildSendBytes(item).isEmpty());
}

TEST(DataItemJson, ARoundTripKeepsEveryFieldAndMissingKeysTakeTheirRules) {
  DataItem item;
  item.enable = false;
  item.Description = QStringLiteral("poll ver");
  item.Delay = 250;
  item.format = dv_global::Hex;
  item.protocol = DataItem::ChecksumRTCM3;
  item.Suffix = 1;
  item.SendData = "D3 00 00";
  item.CRCData = "47 EA 4B";
  DataItem back;
  ASSERT_TRUE(back.fromJson(QJsonDocument::fromJson(QJsonDocument(item.toJson()).toJson()).object()));
  EXPECT_EQ(back.toJson(), item.toJson());

  DataItem untouched;
  EXPECT_FALSE(untouched.fromJson(QJsonObject()));
  EXPECT_EQ(untouched.toJson(), DataItem().toJson());

  DataItem partial;
  partial.SendData = "old";
  ASSERT_TRUE(partial.fromJson(QJsonDocument::fromJson(
                                   R"({"Delay":"slow","format":1e12,"protocol":-5e12,"SendData":null,"enable":1})")
                                   .object()));
  EXPECT_EQ(partial.Delay, 0);  // wrong type: kept
  EXPECT_EQ(partial.format, std::numeric_limits<int>::max());
  EXPECT_EQ(partial.protocol, std::numeric_limits<int>::min());
  EXPECT_EQ(partial.Suffix, DataItem::kDefaultSuffix);
  EXPECT_TRUE(partial.SendData.isEmpty());
  EXPECT_TRUE(partial.enable);
}

}  // namespace
