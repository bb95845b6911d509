// Satellite tables of an NMEA epoch: per GNSS system, per satellite, per signal.
#pragma once

#include <QMap>
#include <QMetaType>

#include "valid_value.h"

// What one signal of one satellite reports, as the module sends it.
struct satliteinfo_s {
  valid_value_s<qint64> elevation;  // degrees
  valid_value_s<qint64> azimuth;    // degrees
  valid_value_s<qint64> snr;        // dB-Hz
};

struct sat_entry_s {
  bool used = false;               // listed in a GSA sentence of the current epoch
  QMap<int, satliteinfo_s> sigs;   // by signal id
};

// System bits of the library's numbering; 255 for a mixed-talker GSV, -1 when no known system is named.
struct sig_satinfo_s {
  int sys_id = -1;
  QMap<int, sat_entry_s> sats;  // by satellite number
};

Q_DECLARE_METATYPE(satliteinfo_s)
Q_DECLARE_METATYPE(sig_satinfo_s)
