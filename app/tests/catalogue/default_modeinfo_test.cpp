#include "default_modeinfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "lumo_base.h"
#include "lumo_e2e.h"
#include "modeinfo_hex.h"
#include "module_info.h"

namespace {

constexpr int kRecordCount = 104;
const char* const kCommandMembers[] = {"Cold", "Hot", "Warm", "Full", "VER", "SN"};

QJsonArray models() {
  return QJsonDocument::fromJson(QByteArray::fromStdString(defaultModeInfoText())).object()["Model"].toArray();
}

TEST(DefaultModeInfo, TextMatchesTheReviewedCatalogueByteForByte) {
  QFile golden(DRAVO_TEST_DATA_DIR "/ModeInfo.json");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QByteArray text = QByteArray::fromStdString(defaultModeInfoText());
  EXPECT_EQ(text, golden.readAll());

  // 29 lines per record, 31 with the AGNSS flags, 4 for the top level; CR LF after all but the last.
  const QList<QByteArray> lines = text.split('\n');
  EXPECT_EQ(lines.size(), 81 * 29 + 23 * 31 + 4);
  for (int i = 0; i + 1 < lines.size(); ++i) ASSERT_TRUE(lines[i].endsWith('\r')) << i;
  EXPECT_EQ(lines.last(), "}");
  EXPECT_EQ(text.count('\r'), lines.size() - 1);
}

TEST(DefaultModeInfo, RecordsResolveToTheirModelIds) {
  // Position -> model id; 0 for the placeholder and the three models without an id.
  QVector<int> expected = {0, 1, 2, 3, 0, 0, 6, 7, 8, 0};
  for (int id = 10; id <= 31; ++id) expected << id;
  expected << 35 << 32 << 33 << 34;
  for (int id = 36; id <= 42; ++id) expected << id;
  for (int id = 44; id <= 53; ++id) expected << id;
  expected << 55 << 54 << 56 << 57 << 58 << 59 << 60 << 61 << 62 << 63 << 65 << 66 << 64;
  for (int id = 67; id <= 104; ++id) expected << id;
  ASSERT_EQ(expected.size(), kRecordCount);

  const QJsonArray records = models();
  ASSERT_EQ(records.size(), kRecordCount);
  QSet<QString> names;
  for (int i = 0; i < kRecordCount; ++i) {
    const QString name = records[i].toObject()["name"].toString();
    EXPECT_EQ(moduleInfoFromName(name), expected[i]) << i << " " << name.toStdString();
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names.insert(name);
  }
  EXPECT_EQ(records[0].toObject()["name"].toString(), "None");
}

TEST(DefaultModeInfo, MembersAndCountsOfTheSets) {
  const QJsonArray records = models();
  int agnss = 0, full = 0, restart = 0, noRate = 0;
  for (const QJsonValue& value : records) {
    const QJsonObject r = value.toObject();
    for (const char* member : kCommandMembers) {
      const QJsonObject command = r[member].toObject();
      EXPECT_EQ(command.keys(), (QStringList{"ASCII", "HEX"}));
      EXPECT_TRUE(command["ASCII"].isString() && command["HEX"].isString());
    }
    for (const char* member : {"Restart", "baudRate", "name"}) EXPECT_TRUE(r[member].isString()) << member;
    if (r.contains("OffAGNSS")) {
      ++agnss;
      EXPECT_EQ(r["OffAGNSS"].toString(), "true");
      EXPECT_EQ(r["OnAGNSS"].toString(), "true");
    }
    const QJsonObject fullCommand = r["Full"].toObject();
    if (!fullCommand["ASCII"].toString().isEmpty()) {
      ++full;
      EXPECT_EQ(fullCommand["ASCII"].toString(), "$PAIR007*3D\r\n");
    }
    EXPECT_EQ(fullCommand["HEX"].toString(), "");
    restart += !r["Restart"].toString().isEmpty();
    noRate += r["baudRate"].toString().isEmpty();
    EXPECT_EQ(r.size(), r.contains("OffAGNSS") ? 11 : 9);
  }
  EXPECT_EQ(agnss, 23);
  EXPECT_EQ(full, 25);
  EXPECT_EQ(restart, 54);
  EXPECT_EQ(noRate, 2);
  EXPECT_TRUE(records[92].toObject()["baudRate"].toString().isEmpty());
  EXPECT_TRUE(records[97].toObject()["baudRate"].toString().isEmpty());

  const QJsonObject none = records[0].toObject();
  EXPECT_EQ(none["baudRate"].toString(), "9600");
  EXPECT_EQ(none["Restart"].toString(), "");
  for (const char* member : kCommandMembers) {
    EXPECT_EQ(none[member].toObject(), (QJsonObject{{"ASCII", ""}, {"HEX", ""}}));
  }
}

// --- checksums of every stored command -------------------------------------------------------------------

::testing::AssertionResult validSentence(const QString& text) {
  static const QRegularExpression form("^\\$([^*$]+)\\*([0-9A-F]{2})\r\n$");
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return ::testing::AssertionFailure() << "not a sentence";
  int sum = 0;
  for (const char c : match.captured(1).toLatin1()) sum ^= static_cast<unsigned char>(c);
  if (sum != match.captured(2).toInt(nullptr, 16)) return ::testing::AssertionFailure() << "checksum " << sum;
  return ::testing::AssertionSuccess();
}

using Bytes = QByteArray;
unsigned at(const Bytes& b, int i) { return static_cast<unsigned char>(b[i]); }
const uint8_t* data(const Bytes& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

// Each checker takes the frame at the start of `b` and returns its length, or 0 when it is not valid.
int fletcherFrame(const Bytes& b) {
  constexpr int kOverhead = 8;
  if (b.size() < kOverhead) return 0;
  const int length = kOverhead + static_cast<int>(at(b, 4) | at(b, 5) << 8);
  if (b.size() < length) return 0;
  unsigned a = 0, c = 0;
  for (int i = 2; i < length - 2; ++i) {
    a = (a + at(b, i)) & 0xFF;
    c = (c + a) & 0xFF;
  }
  return a == at(b, length - 2) && c == at(b, length - 1) ? length : 0;
}

int rtcmFrame(const Bytes& b) {
  constexpr int kOverhead = 6, kMessage999 = 999;
  if (b.size() < kOverhead || (at(b, 1) & 0xFC) != 0) return 0;
  const int length = kOverhead + static_cast<int>((at(b, 1) & 0x03) << 8 | at(b, 2));
  if (b.size() < length) return 0;
  const uint32_t stored = at(b, length - 3) << 16 | at(b, length - 2) << 8 | at(b, length - 1);
  if (LUMO_CRC24q(data(b), length - 3) != stored) return 0;
  const uint8_t* payload = data(b) + 3;
  const uint32_t subtype = LUMO_Get_Bit_U(payload, 12, 8);
  return LUMO_Get_Bit_U(payload, 0, 12) == kMessage999 && (subtype == 16 || subtype == 18) ? length : 0;
}

int fusionFrame(const Bytes& b) {
  constexpr int kLength = 28, kCrcStart = 8;
  if (b.size() < kLength) return 0;
  const uint32_t stored = at(b, 4) | at(b, 5) << 8 | at(b, 6) << 16 | static_cast<uint32_t>(at(b, 7)) << 24;
  return LUMO_CRC32(0, data(b) + kCrcStart, kLength - kCrcStart) == stored ? kLength : 0;
}

int e2eFrame(const Bytes& b) {
  LUMO_E2E_StateMachine_T state;
  LUMO_Init_E2E_State(&state);
  for (int i = 0; i < b.size() && !state.complete; ++i) {
    if (LUMO_E2E_Extract(&state, static_cast<uint8_t>(b[i])) != LUMO_OK) return 0;
  }
  if (!state.complete || state.flag_bits_4_5 != 0) return 0;
  // The payload is exactly one RTCM 3 frame.
  const Bytes payload = b.mid(LUMO_E2E_HEADER_SIZE, state.frame_length - LUMO_E2E_HEADER_SIZE);
  return rtcmFrame(payload) == payload.size() ? state.frame_length : 0;
}

// Walks a value frame by frame; every byte must belong to a frame whose checksum holds.
::testing::AssertionResult validFrames(const QString& hex) {
  Bytes rest = modeInfoHexBytes(hex);
  while (!rest.isEmpty()) {
    const unsigned sync = at(rest, 0) << 8 | (rest.size() > 1 ? at(rest, 1) : 0);
    int length = 0;
    if (sync == 0xB562 || sync == 0xF1D9 || sync == 0x4456) length = fletcherFrame(rest);
    if (at(rest, 0) == 0xD3) length = rtcmFrame(rest);
    if (sync == 0x2E31) length = fusionFrame(rest);
    if (sync == 0x0FF0) length = e2eFrame(rest);
    if (length == 0) return ::testing::AssertionFailure() << "bad frame at " << rest.toHex(' ').toStdString();
    rest = rest.mid(length);
  }
  return ::testing::AssertionSuccess();
}

TEST(DefaultModeInfo, EveryStoredCommandCarriesValidChecksums) {
  static const QRegularExpression hexForm("^[0-9A-F]{2}( [0-9A-F]{2})*$");
  int sentences = 0, frames = 0;
  const QJsonArray records = models();
  for (int i = 0; i < records.size(); ++i) {
    const QJsonObject r = records[i].toObject();
    for (const char* member : kCommandMembers) {
      const QString ascii = r[member].toObject()["ASCII"].toString();
      const QString hex = r[member].toObject()["HEX"].toString();
      if (!ascii.isEmpty()) {
        ++sentences;
        EXPECT_TRUE(validSentence(ascii)) << i << member << ascii.toStdString();
      }
      if (hex.isEmpty()) continue;
      ++frames;
      EXPECT_TRUE(validFrames(hex)) << i << member;
      // Record 96's version query is the one value that brackets its E2E header.
      if (i != 96 || QString(member) != "VER") {
        EXPECT_TRUE(hexForm.match(hex).hasMatch()) << i << member;
      }
    }
    const QString restart = r["Restart"].toString();
    if (!restart.isEmpty()) {
      ++sentences;
      EXPECT_TRUE(validSentence(restart)) << i << restart.toStdString();
    }
  }
  EXPECT_GT(sentences, 0);
  EXPECT_GT(frames, 0);

  // The bracketed header reads as the same 30 bytes without its brackets.
  const QString bracketed = records[96].toObject()["VER"].toObject()["HEX"].toString();
  EXPECT_TRUE(bracketed.startsWith('('));
  EXPECT_EQ(modeInfoHexBytes(bracketed).size(), 30);
  EXPECT_EQ(modeInfoHexBytes(bracketed), modeInfoHexBytes(QString(bracketed).remove('(').remove(')')));
}

TEST(DefaultModeInfo, ChecksumCheckersRejectACorruptedFrame) {
  // One flipped byte in each kind of frame: H04, H07, H13, H17 and the RBX query.
  for (const char* hex : {"F1 D9 06 40 01 00 01 48 23", "D3 00 07 3E 71 00 00 00 00 E0 82 D0 66",
                          "2E 31 00 00 9C FF E9 F8 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 0F 00 01",
                          "0F F0 5A 03 00 19 00 05 00 00 00 00 FD A7 84 F9 D3 00 07 3E 71 00 00 00 00 F0 47 9E EE",
                          "44 56 06 01 00 00 07 1C"}) {
    EXPECT_FALSE(validFrames(hex)) << hex;
  }
  EXPECT_FALSE(validSentence("$PCAS10,0*1D\r\n"));
  EXPECT_TRUE(validSentence("$PCAS10,0*1C\r\n"));
}

}  // namespace
