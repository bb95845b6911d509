#include "imu_record_lines.h"

#include <QLocale>

namespace {

// Trailing blanks belong to the lines.
const char* const kHeaderTemplates[kImuRecordHeaderLines] = {
    "% IMU   measurement data file                                         ",
    "% ----------------------------------------------                        ",
    "% %1                                            ",
    "% Firmware version information: %1                  ",
    "% Module serial number: %1                      ",
    "%                                                                         ",
    "% Time stamp unit: ms                                                      ",
    "% Data rate: %1 Hz                              ",
    "% Decimate saved output data by: None                                     ",
    "% Gyroscope output filter    : %1 Hz            ",
    "% Accelerometer output filter: %1 Hz            ",
    "%                                                                         ",
    "% Timestamp(IMU), Gyo_X, Gyo_Y, Gyo_Z, ACC_X, ACC_Y, ACC_Z, Temperature",
};

QString fixed(float value, int decimals) { return QString::number(static_cast<double>(value), 'f', decimals); }
}  // namespace

QStringList imuRecordHeaderLines(const QDateTime& now, const ImuRecordHeaderTexts& texts) {
  const QString stamp = QLocale(QLocale::English).toString(now, QStringLiteral("ddd, MMMM d, yyyy hh:mm:ss AP"));
  const QString values[kImuRecordHeaderLines] = {{}, {}, stamp, texts.firmwareVersion, texts.serialNumber, {},
                                                 {}, texts.dataRate, {}, texts.gyroFilter, texts.accFilter, {}, {}};
  QStringList lines;
  for (int i = 0; i < kImuRecordHeaderLines; ++i) {
    const QString line = QString::fromLatin1(kHeaderTemplates[i]);
    lines << (line.contains(QLatin1String("%1")) ? line.arg(values[i]) : line);
  }
  return lines;
}

QString imuRecordDataLine(const LUMO_RBX_SEN_IMU& sample) {
  return QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8")
      .arg(QString::number(static_cast<qulonglong>(sample.timestamp)), fixed(sample.gyro_x, kImuValueDecimals),
           fixed(sample.gyro_y, kImuValueDecimals), fixed(sample.gyro_z, kImuValueDecimals),
           fixed(sample.acc_x, kImuValueDecimals), fixed(sample.acc_y, kImuValueDecimals),
           fixed(sample.acc_z, kImuValueDecimals), fixed(sample.temperature, kImuTemperatureDecimals));
}

QString defaultImuRecordName(const QDateTime& now) {
  return QStringLiteral("IMU_") + now.toString(QStringLiteral("MMdd_hhmmss")) + QStringLiteral(".csv");
}
