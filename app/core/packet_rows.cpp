#include "packet_rows.h"

#include <algorithm>
#include <cstring>

#include "dv_global.h"

const QString kPacketRowJsonNull = QStringLiteral("null");

namespace {

constexpr int kStandardTypeStart = 3;
constexpr int kStandardTypeLength = 3;
constexpr int kProprietaryPrefixLength = 5;  // "$PRVL", "$PSTM"

const char* chars(const uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

// The stated length, never beyond what the record can hold.
int bounded(int length, std::size_t capacity) { return std::clamp(length, 0, static_cast<int>(capacity)); }

table_view_s makeRow(const QDateTime& time, dv_global::Protocol protocol, QString type, const char* bytes, int size,
                     const QString& json) {
  table_view_s row;
  row.Time = time;
  row.Protocol = protocol;
  row.Type = std::move(type);
  row.Size = static_cast<uint>(size);
  row.HEX = hexPairs(bytes, size);
  row.data = QByteArray(bytes, size);
  row.json = json;
  return row;
}

}  // namespace

QString hexPairs(const char* bytes, int size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (size <= 0) return {};
  QString text(3 * size - 1, QLatin1Char(' '));
  QChar* out = text.data();
  for (int i = 0; i < size; ++i, out += 3) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out[0] = QLatin1Char(kDigits[byte >> 4]);
    out[1] = QLatin1Char(kDigits[byte & 0x0F]);
  }
  return text;
}

QString standardSentenceType(const char* text, int length) {
  const int end = std::min(length, kStandardTypeStart + kStandardTypeLength);
  if (end <= kStandardTypeStart) return {};
  return QString::fromLatin1(text + kStandardTypeStart, end - kStandardTypeStart);
}

QString proprietarySentenceType(const char* text, int length) {
  const char* end = text + std::max(length, 0);
  end = std::find(text, end, '*');
  end = std::find(text, end, ',');
  const int nameLength = static_cast<int>(end - text);
  if (nameLength <= kProprietaryPrefixLength) return {};
  return QString::fromLatin1(text + kProprietaryPrefixLength, nameLength - kProprietaryPrefixLength);
}

QString rtcm999SubtypeName(unsigned subType) {
  struct Named {
    unsigned subType;
    const char* name;
  };
  static constexpr Named kNames[] = {{1, "RSS"},    {2, "RCC"},     {4, "PVT"},      {5, "POSQM"},  {6, "OBSQM"},
                                     {21, "EPVT"},  {22, "AUX"},    {24, "RFS"},     {25, "FWVER"}, {26, "SIGQM2"},
                                     {27, "IFBDATA"}, {28, "STGSV"}, {29, "STGSA"},   {30, "STGST"}, {64, "SENS"}};
  const char* name = "Unknown";
  for (const Named& entry : kNames) {
    if (entry.subType == subType) name = entry.name;
  }
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(subType);
}

table_view_s makeNmeaRow(const LUMO_NMEA_Base_T& sentence, const QDateTime& time) {
  const int length = bounded(sentence.len, sizeof sentence.text);
  return makeRow(time, dv_global::NMEA, standardSentenceType(sentence.text, length), sentence.text, length,
                 kPacketRowJsonNull);
}

table_view_s makePrvlRow(const LUMO_PRVL_Base_T& sentence, const QDateTime& time) {
  const int length = bounded(sentence.len, sizeof sentence.text);
  return makeRow(time, dv_global::PRVL, proprietarySentenceType(sentence.text, length), sentence.text, length,
                 kPacketRowJsonNull);
}

table_view_s makePstmRow(const LUMO_PSTM_Base_T& sentence, const QDateTime& time) {
  const int length = bounded(sentence.len, sizeof sentence.text);
  return makeRow(time, dv_global::NMEA, proprietarySentenceType(sentence.text, length), sentence.text, length,
                 kPacketRowJsonNull);
}

table_view_s makeRtcmRow(const LUMO_RTCM3_MSG_Base_T& message, const QDateTime& time) {
  return makeRow(time, dv_global::RTCM3, QString::number(message.msg_num), chars(message.frame),
                 bounded(message.frame_length, sizeof message.frame), QString());
}

table_view_s makeRtcm999Row(const LUMO_RTCM3_MSG_999_Base_T& message, const QDateTime& time) {
  return makeRow(time, dv_global::RTCM3, rtcm999SubtypeName(message.sub_type), chars(message.frame),
                 bounded(message.frame_length, sizeof message.frame), kPacketRowJsonNull);
}

table_view_s makeE2ERow(const LUMO_E2E_StateMachine_T& frame, const QDateTime& time) {
  return makeRow(time, dv_global::E2E, QStringLiteral("E2E"), chars(frame.frame),
                 bounded(frame.frame_length, sizeof frame.frame), kPacketRowJsonNull);
}

table_view_s makeRbxRow(const LUMO_RBX_MSG_Base& frame, const QDateTime& time) {
  return makeRow(time, dv_global::RBX, QString::number(frame.class_id), chars(frame.frame),
                 bounded(frame.frame_length, sizeof frame.frame), kPacketRowJsonNull);
}
