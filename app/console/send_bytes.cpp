#include "send_bytes.h"

#include <spdlog/spdlog.h>

namespace {

constexpr int kBinDigits = 8;
constexpr int kHexDigits = 2;
constexpr int kRtcmHeaderBytes = 3;
constexpr int kRtcmLengthHighMask = 0x03;
constexpr uint32_t kCrc24Polynomial = 0x864CFB;
constexpr uint32_t kCrc24Mask = 0xFFFFFF;

constexpr std::array<uint32_t, 256> makeCrc24Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 16;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x800000) ? ((crc << 1) ^ kCrc24Polynomial) : (crc << 1);
    table[i] = crc & kCrc24Mask;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrc24Table = makeCrc24Table();

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The chunk's low 8 bits, or 0 when one of its characters is no digit of `base`.
char chunkByte(const char* chunk, int size, int base) {
  unsigned value = 0;
  for (int i = 0; i < size; ++i) {
    const int digit = digitValue(chunk[i]);
    if (digit < 0 || digit >= base) return 0;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  return static_cast<char>(value & 0xFF);
}

QByteArray digitBytes(QByteArray text, int chunkSize, int base) {
  text.replace(' ', QByteArray());
  QByteArray bytes;
  bytes.reserve((text.size() + chunkSize - 1) / chunkSize);
  for (int start = 0; start < text.size(); start += chunkSize) {
    bytes.append(chunkByte(text.constData() + start, std::min(chunkSize, text.size() - start), base));
  }
  return bytes;
}

// Bin and Hex digits as bytes; any other format gives none.
QByteArray formatBytes(const QByteArray& text, int format) {
  if (format == dv_global::Bin) return digitBytes(text, kBinDigits, 2);
  if (format == dv_global::Hex) return digitBytes(text, kHexDigits, 16);
  return QByteArray();
}

// Bin and Hex text whose last group of digits is complete; Ascii text always.
bool endsInWholeByte(const QString& text, int format) {
  const int chunkSize = format == dv_global::Bin ? kBinDigits : format == dv_global::Hex ? kHexDigits : 1;
  return (text.size() - text.count(QLatin1Char(' '))) % chunkSize == 0;
}

QString nmeaChecksum(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.front() != '$' || bytes.back() != '*') {
    spdlog::debug("computeChecksumText: no NMEA sentence: {}", bytes.toHex(' ').constData());
    return QString();
  }
  unsigned sum = 0;
  for (int i = 1; i < bytes.size() - 1; ++i) sum ^= static_cast<unsigned char>(bytes[i]);
  return QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0'));
}

QString rtcm3Checksum(const QByteArray& bytes) {
  if (bytes.size() < kRtcmHeaderBytes) return QString();
  const int length = ((static_cast<unsigned char>(bytes[1]) & kRtcmLengthHighMask) << 8) |
                     static_cast<unsigned char>(bytes[2]);
  if (bytes.size() != length + kRtcmHeaderBytes) return QString();
  const uint32_t crc = crc24q(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
  spdlog::debug("crc24q:{:8x}", crc);
  return QStringLiteral(" %1 %2 %3")
      .arg((crc >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((crc >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg(crc & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

const std::array<LineEnding, 5> lineEndingTable{{
    {"None", ""},
    {"CR", "\r"},
    {"LF", "\n"},
    {"CRLF", "\r\n"},
    {"LFCR", "\n\r"},
}};

QByteArray textBytes(const QString& text, int format) {
  return format == dv_global::Ascii ? text.toLatin1() : formatBytes(text.toLatin1(), format);
}

QString computeChecksumText(const QString& text, int format, int kind) {
  const QByteArray bytes = textBytes(text, format);
  switch (kind) {
    case DataItem::ChecksumNMEA:
      return nmeaChecksum(bytes).toUpper();
    case DataItem::ChecksumRTCM3:
      // A frame whose last byte is still being typed is not complete yet.
      return endsInWholeByte(text, format) ? rtcm3Checksum(bytes).toUpper() : QString();
    default:
      return QString();
  }
}

QByteArray buildSendBytes(const DataItem& item) {
  if (!item.enable || item.SendData.isEmpty()) return QByteArray();
  const QByteArray raw = item.SendData + item.CRCData;
  QByteArray bytes = item.format == dv_global::Ascii ? raw : formatBytes(raw, item.format);
  if (item.Suffix > 0 && item.Suffix < static_cast<int>(lineEndingTable.size())) {
    bytes.append(lineEndingTable[static_cast<std::size_t>(item.Suffix)].bytes);
  }
  return bytes;
}

uint32_t crc24q(const uint8_t* data, int length) {
  uint32_t crc = 0;
  for (int i = 0; i < length; ++i) crc = ((crc << 8) & kCrc24Mask) ^ kCrc24Table[((crc >> 16) ^ data[i]) & 0xFF];
  return crc;
}
