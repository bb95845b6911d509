// The connection dialog of a benchmark's main window offering one port, which it chooses as it restores its
// last choice.
#pragma once

#include <QSettings>
#include <QString>

#include "device_info.h"
#include "dv_global.h"

inline void offerOnePort(const QString& port) {
  device_info::setPortLister([port] { return SerialPortList{{port, QString()}}; });
  QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue("COMPORT/SelectedCOM", 0);
}
