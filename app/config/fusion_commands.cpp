#include "fusion_commands.h"

#include <array>

#include "configuration_all.h"
#include "fusion_crc.h"

namespace {

constexpr const char* kFusionSyncText = "2E 31 00 00 ";  // sync and reserved bytes
constexpr int kFusionHexBase = 16;
constexpr int kFusionCrcDigits = 8;
constexpr int kFusionByteBits = 8;

constexpr uint16_t kResetRequestType = 13002;
constexpr uint16_t kShutdownRequestType = 13005;
constexpr uint16_t kSetConfigurationType = 13100;
constexpr uint16_t kGetConfigurationType = 13101;
constexpr uint16_t kSaveConfigurationType = 13102;
constexpr uint16_t kSetMessageRateType = 13220;
constexpr uint16_t kGetMessageRateType = 13221;
// The message-rate messages are of the second protocol version, the others of the first.
constexpr uint8_t kFusionRateProtocolVersion = 2;
constexpr uint8_t kFusionProtocolVersion = 0;

constexpr std::array<uint32_t, 4> kResetMasks{0x000000FF, 0x000001FF, 0x01000FFF, 0xFFFFFFFF};
constexpr int kShutdownReservedBytes = 15;
constexpr std::array<uint16_t, 3> kParameterTypes{0x0000, 0x0001, 0x0101};  // its two bytes as they are sent
constexpr int kConfigurationReservedBytes = 1;
constexpr uint32_t kParameterValueSize = 4;
constexpr std::array<uint32_t, 5> kBaudRates{0, 115200, 230400, 460800, 921600};
constexpr int kSaveReservedBytes = 3;
constexpr uint8_t kSerialPortTransport = 0x01;
constexpr std::array<uint8_t, 2> kRateProtocols{0x01, 0x02};  // Debug, NMEA
constexpr std::array<uint8_t, 3> kRateFlags{0x00, 0x01, 0x11};
constexpr int kRateSourceEntries = 2;  // the first two flags
constexpr std::array<uint16_t, 5> kDebugMessages{0x2AF8, 0x2AF9, 0x2AFA, 0x2AFB, 0x2AFC};
constexpr std::array<uint16_t, 9> kNmeaMessages{0, 1, 2, 3, 4, 5, 6, 0x04B0, 0x03E8};
constexpr int kRateHeadReservedBytes = 2;
constexpr int kRateReservedBytes = 3;

void appendBigEndian16(QByteArray& bytes, uint16_t value) {
  appendByte(bytes, value >> kFusionByteBits);
  appendByte(bytes, value);
}

void appendZeros(QByteArray& bytes, int count) { bytes.append(count, '\0'); }

// The whole message of a payload, its text built as the window writes it.
BinaryCommand fusionMessage(uint16_t type, const QByteArray& payload,
                            uint8_t protocolVersion = kFusionProtocolVersion) {
  QByteArray body;
  appendByte(body, protocolVersion);
  appendByte(body, 0);  // message version
  appendLittleEndian(body, type, sizeof type);
  appendLittleEndian(body, 0, sizeof(uint32_t));  // sequence number
  appendLittleEndian(body, static_cast<uint32_t>(payload.size()), sizeof(uint32_t));
  appendLittleEndian(body, 0, sizeof(uint32_t));  // source identifier
  const QString bodyText = hexText(body + payload);
  const QString text = QLatin1String(kFusionSyncText) + configurationAll::fusionCrcText(bodyText) + bodyText;
  return {text, bytesOfHexText(text), QString(), QString()};
}

// A list's entry as one byte, and the reserved zero bytes after it.
QByteArray choiceAndZeros(int entry, int zeros) {
  QByteArray payload;
  appendByte(payload, static_cast<uint32_t>(entry));
  appendZeros(payload, zeros);
  return payload;
}

// What setting and getting a parameter begin with: its type, the flags or source byte and a reserved byte.
QByteArray configurationHead(int parameterTypeEntry, int flagsOrSourceEntry) {
  QByteArray payload;
  appendBigEndian16(payload, entryValue(kParameterTypes, parameterTypeEntry));
  payload += choiceAndZeros(flagsOrSourceEntry, kConfigurationReservedBytes);
  return payload;
}

uint16_t rateMessageId(const FusionRateValues& values) {
  return values.protocolEntry == kFusionNmeaProtocolEntry ? entryValue(kNmeaMessages, values.nmeaMessageEntry)
                                                          : entryValue(kDebugMessages, values.debugMessageEntry);
}

// The payload's first six bytes, common to setting and querying a rate: transport, interface, two reserved
// bytes, protocol and the flags or source byte; then the message id.
QByteArray rateHead(const FusionRateValues& values, uint8_t flags) {
  QByteArray payload;
  appendByte(payload, kSerialPortTransport);
  appendByte(payload, static_cast<uint32_t>(values.interfaceEntry));
  appendZeros(payload, kRateHeadReservedBytes);
  appendByte(payload, entryValue(kRateProtocols, values.protocolEntry));
  appendByte(payload, flags);
  appendLittleEndian(payload, rateMessageId(values), sizeof(uint16_t));
  return payload;
}

}  // namespace

QString configurationAll::fusionCrcText(const QString& message) {
  const QByteArray bytes = bytesOfHexText(message);
  const QString digits = QString::number(point_one::fusion_engine::messages::CalculateCRC(
                                             bytes.constData(), static_cast<size_t>(bytes.size()), 0),
                                         kFusionHexBase)
                             .toUpper()
                             .rightJustified(kFusionCrcDigits, QLatin1Char('0'));
  // The four bytes least significant first, with two blanks after the first.
  return QStringLiteral(" %1  %2 %3 %4 ").arg(digits.mid(6, 2), digits.mid(4, 2), digits.mid(2, 2), digits.mid(0, 2));
}

BinaryCommand fusionResetRequest(int restartEntry) {
  QByteArray payload;
  appendLittleEndian(payload, entryValue(kResetMasks, restartEntry), sizeof(uint32_t));
  return fusionMessage(kResetRequestType, payload);
}

BinaryCommand fusionShutdownRequest(int flagEntry) {
  return fusionMessage(kShutdownRequestType, choiceAndZeros(flagEntry, kShutdownReservedBytes));
}

BinaryCommand fusionSetConfiguration(int parameterTypeEntry, int flagsEntry, int valueEntry) {
  QByteArray payload = configurationHead(parameterTypeEntry, flagsEntry);
  appendLittleEndian(payload, kParameterValueSize, sizeof(uint32_t));
  appendLittleEndian(payload, entryValue(kBaudRates, valueEntry), sizeof(uint32_t));
  return fusionMessage(kSetConfigurationType, payload);
}

BinaryCommand fusionGetConfiguration(int parameterTypeEntry, int sourceEntry) {
  return fusionMessage(kGetConfigurationType, configurationHead(parameterTypeEntry, sourceEntry));
}

BinaryCommand fusionSaveConfiguration(int actionEntry) {
  return fusionMessage(kSaveConfigurationType, choiceAndZeros(actionEntry, kSaveReservedBytes));
}

BinaryCommand fusionSetMessageRate(const FusionRateValues& values) {
  QByteArray payload = rateHead(values, entryValue(kRateFlags, values.flagsEntry));
  const bool timed = !values.nmeaMessagesHidden && values.nmeaMessageEntry >= kFusionFirstTimedNmeaMessage &&
                     values.nmeaMessageEntry <= kFusionLastTimedNmeaMessage;
  appendByte(payload, static_cast<uint32_t>(timed ? values.fullRateEntry : values.shortRateEntry));
  appendZeros(payload, kRateReservedBytes);
  return fusionMessage(kSetMessageRateType, payload, kFusionRateProtocolVersion);
}

BinaryCommand fusionGetMessageRate(const FusionRateValues& values) {
  if (values.flagsEntry < 0 || values.flagsEntry >= kRateSourceEntries) {
    return refusedCommand(QString::fromLatin1(kFusionRateSourceRefusal));
  }
  return fusionMessage(kGetMessageRateType, rateHead(values, kRateFlags[static_cast<std::size_t>(values.flagsEntry)]),
                       kFusionRateProtocolVersion);
}
