#include "rbx_commands.h"

#include "configuration_all.h"

namespace {

// Frames the module answers as they stand, check bytes included.
constexpr const char* kUartQueryFrame = "44 56 02 01 01 00 01 05 12";
constexpr const char* kVersionQueryFrame = "44 56 06 01 00 00 07 1B";
constexpr const char* kCalibrationStatusQueryFrame = "44 56 10 02 00 00 12 46";
constexpr const char* kImuRestartFrame = "44 56 03 01 04 00 00 00 01 00 09 39";

// Heads of the frames assembled from the page: sync, class, id, payload length.
constexpr const char* kUartSetHead = "44 56 02 01 0C 00";
constexpr const char* kRateQueryHead = "44 56 02 10 03 00";
constexpr const char* kRateQueryWithImuHead = "44 56 02 10 04 00";
constexpr const char* kRateSetHead = "44 56 02 10 05 00";
constexpr const char* kRateSetWithImuHead = "44 56 02 10 06 00";
constexpr const char* kParametersHead = "44 56 03 02 02 00";
constexpr const char* kSerialNumberHead = "44 56 06 02 01 00";
constexpr const char* kInternalVersionHead = "44 56 06 10 01 00";

constexpr uint8_t kUartInterface = 0x01;
constexpr uint8_t kUartEnabled = 0x01;
constexpr uint8_t kRbxUartDataBits = 0x08;
constexpr uint8_t kImuMessageClass = 0x10;  // the one message the rate applies to: SEN-IMU
constexpr uint8_t kImuMessageId = 0x01;
constexpr uint8_t kVersionWithoutImu = 0x03;
constexpr uint8_t kVersionWithImu = 0x02;
constexpr int kVersionWithoutImuEntry = 1;

constexpr std::array<uint8_t, 2> kParameterModes{0x01, 0x02};
constexpr std::array<const char*, 2> kParameterLabels{"Save:", "Restore:"};
constexpr std::array<uint8_t, 3> kInternalVersionIds{0x01, 0x02, 0x0C};
constexpr std::array<const char*, 3> kInternalVersionNames{"MainVer", "SubVer", "IMU Algo"};
constexpr uint8_t kSerialNumberId = 0x01;

BinaryCommand stored(const char* frame, const char* label) {
  const QString text = QString::fromLatin1(frame);
  return {text, bytesOfHexText(text), QString(), QString::fromLatin1(label)};
}

// A head and payload closed by the window's Fletcher routine.
BinaryCommand assembled(const char* head, const QByteArray& payload, const QString& label) {
  QByteArray bytes = bytesOfHexText(QString::fromLatin1(head)) + payload;
  const QString pieces = hexText(bytes);
  const QString checkBytes = configurationAll::appendFletcher(bytes);
  return {pieces + checkBytes, bytes, QString(), label};
}

bool withImuIndex(const RbxRateValues& values) {
  return values.imuIndexShown && values.versionEntry != kVersionWithoutImuEntry;
}

uint8_t imuIndex(int entry) { return static_cast<uint8_t>(entry + 1); }

}  // namespace

BinaryCommand rbxUartQuery() { return stored(kUartQueryFrame, "Get UART Interface Configuration:"); }

BinaryCommand rbxUartSet(int baudRateEntry, int parityEntry, int stopBitEntry) {
  QByteArray payload;
  appendByte(payload, kUartInterface);
  appendByte(payload, kUartEnabled);
  appendLittleEndian(payload, 0, 2);
  appendLittleEndian(payload, entryValue(kRbxBaudRates, baudRateEntry), sizeof(uint32_t));
  appendByte(payload, kRbxUartDataBits);
  appendByte(payload, static_cast<uint32_t>(parityEntry));
  appendByte(payload, static_cast<uint32_t>(stopBitEntry + 1));
  appendByte(payload, 0);
  return assembled(kUartSetHead, payload, QStringLiteral("Set UART Interface Configuration:"));
}

BinaryCommand rbxRateQuery(const RbxRateValues& values) {
  QByteArray payload;
  appendByte(payload, kImuMessageClass);
  appendByte(payload, kImuMessageId);
  const bool imu = withImuIndex(values);
  appendByte(payload, imu ? kVersionWithImu : kVersionWithoutImu);
  if (imu) appendByte(payload, imuIndex(values.imuEntry));
  return assembled(imu ? kRateQueryWithImuHead : kRateQueryHead, payload,
                   QStringLiteral("Get Message Rate on Current Interface:"));
}

BinaryCommand rbxRateSet(const RbxRateValues& values) {
  QByteArray payload;
  appendByte(payload, kImuMessageClass);
  appendByte(payload, kImuMessageId);
  appendLittleEndian(payload, entryValue(kRbxMessageRates, values.rateEntry), sizeof(uint16_t));
  appendByte(payload, static_cast<uint32_t>(kRbxFirstMessageVersion + values.versionEntry));
  const bool imu = withImuIndex(values);
  if (imu) appendByte(payload, imuIndex(values.imuEntry));
  return assembled(imu ? kRateSetWithImuHead : kRateSetHead, payload,
                   QStringLiteral("Set Message Rate on Current Interface:"));
}

BinaryCommand rbxImuRestart() { return stored(kImuRestartFrame, "Restarts the IMU system:"); }

BinaryCommand rbxParameters(int modeEntry) {
  QByteArray payload;
  appendLittleEndian(payload, entryValue(kParameterModes, modeEntry), sizeof(uint16_t));
  const char* label = entryValue(kParameterLabels, modeEntry);
  return assembled(kParametersHead, payload, label != nullptr ? QString::fromLatin1(label) : QString());
}

BinaryCommand rbxVersionQuery() { return stored(kVersionQueryFrame, "Queries the firmware version message:"); }

BinaryCommand rbxSerialNumberQuery() {
  QByteArray payload;
  appendByte(payload, kSerialNumberId);
  return assembled(kSerialNumberHead, payload, QStringLiteral("Queries the SN information:"));
}

BinaryCommand rbxInternalVersionQuery(int versionEntry) {
  QByteArray payload;
  appendByte(payload, entryValue(kInternalVersionIds, versionEntry));
  const char* name = entryValue(kInternalVersionNames, versionEntry);
  return assembled(kInternalVersionHead, payload,
                   QStringLiteral("Queries %1 message:").arg(QString::fromLatin1(name != nullptr ? name : "")));
}

BinaryCommand rbxCalibrationStatusQuery() {
  return stored(kCalibrationStatusQueryFrame, "Queries the IMU status information:");
}
