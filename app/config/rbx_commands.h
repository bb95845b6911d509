// The RBX commands of the configuration window, each a pure function of its page's values (list entries by
// position, first = 0). A frame is sync 44 56, class, id, the payload length (little-endian), the payload and
// two Fletcher check bytes over everything after the sync; its text is the frame in hexadecimal, logged behind
// the command's label.
#pragma once

#include "binary_command.h"

BinaryCommand rbxUartQuery();
BinaryCommand rbxUartSet(int baudRateEntry, int parityEntry, int stopBitEntry);

// The message-rate page. While its IMU index row is hidden, or its version list shows 0x03, the frames carry
// no IMU index (a query then asks for version 0x03 whatever the list shows).
struct RbxRateValues {
  int rateEntry;
  int versionEntry;
  int imuEntry;
  bool imuIndexShown;
};
BinaryCommand rbxRateQuery(const RbxRateValues& values);
BinaryCommand rbxRateSet(const RbxRateValues& values);

BinaryCommand rbxImuRestart();
BinaryCommand rbxParameters(int modeEntry);  // save or restore
BinaryCommand rbxVersionQuery();
BinaryCommand rbxSerialNumberQuery();
BinaryCommand rbxInternalVersionQuery(int versionEntry);
BinaryCommand rbxCalibrationStatusQuery();

// The entries of the baud-rate and message-rate lists, as numbers.
constexpr std::array<uint32_t, 4> kRbxBaudRates{115200, 230400, 460800, 921600};
constexpr std::array<uint16_t, 6> kRbxMessageRates{0, 10, 50, 100, 200, 400};
constexpr uint8_t kRbxFirstMessageVersion = 2;  // the version list's first entry
