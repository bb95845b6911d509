#include "rcc_commands.h"

#include <array>

#include "lumo_base.h"

namespace {

constexpr uint32_t kRccMessageNumber = 999;
constexpr uint32_t kRccSubType = 2;
constexpr int kRccBlockBytes = 12;
constexpr int kRccHexBase = 16;
constexpr int kRccByteBits = 8;
constexpr uint32_t kRccByteMask = 0xFF;

// A field of the block: its first bit, counted from the top bit of the first byte, and its width.
struct RccField {
  int position;
  int width;
};
constexpr RccField kRccNumberField{0, 12};
constexpr RccField kRccSubTypeField{12, 8};
constexpr RccField kRccResponseIdField{20, 10};
constexpr RccField kRccBlockField{30, 2};
constexpr RccField kRccPageField{32, 8};
constexpr RccField kRccContinueField{40, 1};
constexpr RccField kRccCdbWriteField{41, 1};
constexpr RccField kRccMaskField{42, 16};
constexpr RccField kRccWordField{58, 32};  // six zero bits follow

// The read request: these bytes, then the block moved six bits later behind the bits 011000.
constexpr char kRccReadHead[] = "\x3E\x70\x20\x04";
constexpr int kRccReadHeadBytes = sizeof kRccReadHead - 1;
constexpr uint8_t kRccReadLeadBits = 0x18;  // 011000
constexpr int kRccReadShift = 6;

// The frame: preamble, 6 reserved bits and the 10-bit payload length (always below 256 here), payload, CRC.
constexpr char kRccPreamble = '\xD3';
constexpr int kRccHeaderBytes = 3;
constexpr int kRccCrcBytes = 3;

using RccBlock = std::array<uint8_t, kRccBlockBytes>;

int responseIdOf(const QString& text) {
  bool number = false;
  const int value = text.toInt(&number);
  return number ? value : 0;
}

uint32_t configWordOf(const QString& text) {
  bool number = false;
  const uint32_t value = text.toUInt(&number, kRccHexBase);
  return number ? value : 0;
}

void setField(RccBlock& block, RccField field, uint32_t value) {
  LUMO_Set_Bit_U(block.data(), field.position, field.width, value);
}

RccBlock fieldBlock(int responseId, const RccValues& values) {
  RccBlock block{};
  setField(block, kRccNumberField, kRccMessageNumber);
  setField(block, kRccSubTypeField, kRccSubType);
  setField(block, kRccResponseIdField, static_cast<uint32_t>(responseId));
  setField(block, kRccBlockField, static_cast<uint32_t>(values.configBlockEntry));
  setField(block, kRccPageField, static_cast<uint32_t>(values.pageNumber));
  setField(block, kRccContinueField, static_cast<uint32_t>(values.continueEntry));
  setField(block, kRccCdbWriteField, static_cast<uint32_t>(values.cdbWriteEntry));
  setField(block, kRccMaskField, static_cast<uint32_t>(values.pageMask));
  setField(block, kRccWordField, configWordOf(values.configWord));
  return block;
}

QByteArray rtcm3Frame(const QByteArray& payload) {
  QByteArray frame;
  frame.append(kRccPreamble).append('\0').append(static_cast<char>(payload.size())).append(payload);
  const uint32_t crc = LUMO_CRC24q(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
  for (int i = kRccCrcBytes; i-- > 0;) frame.append(static_cast<char>((crc >> (kRccByteBits * i)) & kRccByteMask));
  return frame;
}

bool responseIdFits(int responseId) { return responseId >= 0 && responseId <= kRccLargestResponseId; }

}  // namespace

BinaryCommand rccWrite(const RccValues& values) {
  const int responseId = responseIdOf(values.responseId);
  if (!responseIdFits(responseId)) return refusedCommand(QString::fromLatin1(kRccResponseIdRefusal));
  const RccBlock block = fieldBlock(responseId, values);
  return binaryCommand(rtcm3Frame(QByteArray(reinterpret_cast<const char*>(block.data()), kRccBlockBytes)));
}

BinaryCommand rccRead(const RccValues& values) {
  const int responseId = responseIdOf(values.responseId);
  if (!responseIdFits(responseId)) return refusedCommand(QString::fromLatin1(kRccResponseIdRefusal));
  QByteArray payload(kRccReadHead, kRccReadHeadBytes);
  uint8_t previous = kRccReadLeadBits;
  // The block's last six bits, its zero padding, fall away.
  for (uint8_t byte : fieldBlock(responseId, values)) {
    payload.append(
        static_cast<char>(((previous << (kRccByteBits - kRccReadShift)) & kRccByteMask) | (byte >> kRccReadShift)));
    previous = byte;
  }
  const QByteArray frame = rtcm3Frame(payload);
  const int headBytes = kRccHeaderBytes + kRccReadHeadBytes;
  return {hexText(frame.left(headBytes)) + QLatin1String("  ") + hexText(frame.mid(headBytes)), frame, QString(), QString()};
}
