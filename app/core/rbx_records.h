// The main window's RBX records: the IMU record and the device-information record. The main window owns
// them; the RBX front end only clears them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

struct rbx_imu_s {
  double gyro_x = 0, gyro_y = 0, gyro_z = 0;
  double acc_x = 0, acc_y = 0, acc_z = 0;
};
static_assert(sizeof(rbx_imu_s) == 48, "the IMU record is 48 bytes of numbers");

// Default constructed: every number zero, every string and list empty. Its strings and lists build and
// release themselves.
struct rbx_device_info_s {
  static constexpr int kLists = 7;

  quint8 sn_id = 0;
  quint8 ver_id = 0;
  quint32 sn_length = 0;
  QString version;
  QString version_date;
  QString version_time;
  std::array<QStringList, kLists> lists;
  QStringList block;
};
