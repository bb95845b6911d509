#include "packet_rows.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// Characters 3 to 5 of a standard sentence.
QLatin1String standardTypeOf(const char* text, int length) {
  const int end = std::min(length, kStandardTypeStart + kStandardTypeLength);
  if (end <= kStandardTypeStart) return QLatin1String(text, 0);
  return QLatin1String(text + kStandardTypeStart, end - kStandardTypeStart);
}

// The name of a maker or dead-reckoning sentence without its five-character prefix.
QLatin1String proprietaryTypeOf(const char* text, int length) {
  const char* end = text + std::max(length, 0);
  end = std::find(text, end, '*');
  end = std::find(text, end, ',');
  const int nameLength = static_cast<int>(end - text);
  if (nameLength <= kProprietaryPrefixLength) return QLatin1String(text, 0);
  return QLatin1String(text + kProprietaryPrefixLength, nameLength - kProprietaryPrefixLength);
}

// A row's type made of a name and numbers, held without allocating.
class TypeText {
 public:
  template <typename Number>
  static TypeText ofNumber(Number number) {
    TypeText type;
    type.append(number);
    return type;
  }
  // "RSS(1)", "Unknown(3)".
  static TypeText ofSubtype(unsigned subType) {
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
    TypeText type;
    type.append(name);
    type.append("(");
    type.append(subType);
    type.append(")");
    return type;
  }
  QLatin1String view() const { return QLatin1String(text.data(), size); }

 private:
  static constexpr std::size_t kCapacity = 32;  // the longest name, a number and two brackets
  void append(const char* part) {
    const std::size_t length = std::min(std::strlen(part), kCapacity - static_cast<std::size_t>(size));
    std::memcpy(text.data() + size, part, length);
    size += static_cast<int>(length);
  }
  template <typename Number>
  void append(Number number) {
    size = static_cast<int>(std::to_chars(text.data() + size, text.data() + kCapacity, number).ptr - text.data());
  }
  std::array<char, kCapacity> text{};
  int size = 0;
};

// The frame's bytes as upper-case pairs separated by single blanks, written into `text`'s room where it fits.
void writeHexPairs(QString& text, const char* bytes, int size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (size <= 0) {
    if (!text.isEmpty()) text.resize(0);
    return;
  }
  text.resize(3 * size - 1);
  QChar* out = text.data();
  for (int i = 0; i < size; ++i, out += 3) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out[0] = QLatin1Char(kDigits[byte >> 4]);
    out[1] = QLatin1Char(kDigits[byte & 0x0F]);
    if (i + 1 < size) out[2] = QLatin1Char(' ');
  }
}

// Fills `row` (fresh, or one that is no longer needed: its strings' room is reused) with the frame.
table_view_s makeRow(table_view_s row, const QDateTime& time, dv_global::Protocol protocol, QLatin1String type,
                     const char* bytes, int size, const QString& json) {
  row.Index = 0;
  row.Time = time;
  row.Protocol = protocol;
  row.Type = type;  // written into the room the string has, when it fits
  row.Size = static_cast<uint>(size);
  writeHexPairs(row.HEX, bytes, size);
  row.data.resize(size);
  if (size > 0) std::memcpy(row.data.data(), bytes, static_cast<std::size_t>(size));
  row.json = json;
  if (!row.Remark.isEmpty()) row.Remark.clear();
  return row;
}

}  // namespace

QString hexPairs(const char* bytes, int size) {
  QString text;
  writeHexPairs(text, bytes, size);
  return text;
}

QString standardSentenceType(const char* text, int length) {
  const QLatin1String type = standardTypeOf(text, length);
  return type.size() == 0 ? QString() : QString(type);
}

QString proprietarySentenceType(const char* text, int length) {
  const QLatin1String type = proprietaryTypeOf(text, length);
  return type.size() == 0 ? QString() : QString(type);
}

QString rtcm999SubtypeName(unsigned subType) { return QString(TypeText::ofSubtype(subType).view()); }

table_view_s makeNmeaRow(const LUMO_NMEA_Base_T& sentence, const QDateTime& time, table_view_s reused) {
  const int length = bounded(sentence.len, sizeof sentence.text);
  return makeRow(std::move(reused), time, dv_global::NMEA, standardTypeOf(sentence.text, length), sentence.text,
                 length, kPacketRowJsonNull);
}

table_view_s makePrvlRow(const LUMO_PRVL_Base_T& sentence, const QDateTime& time, table_view_s reused) {
  const int length = bounded(sentence.len, sizeof sentence.text);
  return makeRow(std::move(reused), time, dv_global::PRVL, proprietaryTypeOf(sentence.text, length), sentence.text,
                 length, kPacketRowJsonNull);
}

table_view_s makePstmRow(const LUMO_PSTM_Base_T& sentence, const QDateTime& time, table_view_s reused) {
  const int length = bounded(sentence.len, sizeof sentence.text);
  return makeRow(std::move(reused), time, dv_global::NMEA, proprietaryTypeOf(sentence.text, length), sentence.text,
                 length, kPacketRowJsonNull);
}

table_view_s makeRtcmRow(const LUMO_RTCM3_MSG_Base_T& message, const QDateTime& time, table_view_s reused) {
  return makeRow(std::move(reused), time, dv_global::RTCM3, TypeText::ofNumber(message.msg_num).view(),
                 chars(message.frame), bounded(message.frame_length, sizeof message.frame), QString());
}

table_view_s makeRtcm999Row(const LUMO_RTCM3_MSG_999_Base_T& message, const QDateTime& time, table_view_s reused) {
  return makeRow(std::move(reused), time, dv_global::RTCM3, TypeText::ofSubtype(message.sub_type).view(),
                 chars(message.frame), bounded(message.frame_length, sizeof message.frame), kPacketRowJsonNull);
}

table_view_s makeE2ERow(const LUMO_E2E_StateMachine_T& frame, const QDateTime& time, table_view_s reused) {
  return makeRow(std::move(reused), time, dv_global::E2E, QLatin1String("E2E"), chars(frame.frame),
                 bounded(frame.frame_length, sizeof frame.frame), kPacketRowJsonNull);
}

table_view_s makeRbxRow(const LUMO_RBX_MSG_Base& frame, const QDateTime& time, table_view_s reused) {
  return makeRow(std::move(reused), time, dv_global::RBX, TypeText::ofNumber(frame.class_id).view(),
                 chars(frame.frame), bounded(frame.frame_length, sizeof frame.frame), kPacketRowJsonNull);
}
