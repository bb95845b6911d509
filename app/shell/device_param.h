// What the connection dialog hands the main window: the chosen source and its line settings. The codes of
// parity, stop bits and flow control are the ones QUart's setters take.
#pragma once

#include <QString>

constexpr int kStreamSerial = 0;
constexpr int kStreamFile = 1;

struct device_param_s {
  QString modelName;
  int modelId = -1;    // the model's key value of the model enumeration, -1 when the name is not a key
  int streamType = kStreamSerial;
  QString portName;
  int baudRate = 0;
  QString baudText;
  int dataBits = 8;
  QString dataBitsText;
  int parity = 0;  // 0 none, 1 odd, 2 even
  QString parityText;
  int stopBits = 0;  // 0 one, 1 one and a half, 2 two
  QString stopBitsText;
  int flowControl = 0;  // 0 none, 1 XON/XOFF, 2 RTS/CTS
  QString filePath;
};
