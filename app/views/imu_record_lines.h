// The text of IMU record files: the header that opens a file and one comma-separated line per sample.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "lumo_rbx.h"

constexpr int kImuRecordHeaderLines = 13;
// Sensor values and temperatures as the record file and the statistics show them.
inline constexpr int kImuValueDecimals = 4;
inline constexpr int kImuTemperatureDecimals = 2;

// The texts the header's placeholders take.
struct ImuRecordHeaderTexts {
  QString firmwareVersion, serialNumber, gyroFilter, accFilter, dataRate;
};

// The 13 header lines, without line breaks; line 3 carries `now`.
QStringList imuRecordHeaderLines(const QDateTime& now, const ImuRecordHeaderTexts& texts);

// Time stamp (unsigned), angular rates and accelerations with 4 decimals, temperature with 2.
QString imuRecordDataLine(const LUMO_RBX_SEN_IMU& sample);

// "IMU_MMdd_hhmmss.csv" of the local time `now`.
QString defaultImuRecordName(const QDateTime& now);
