// Satellite tables for the views' tests: built by hand, or the epochs of the ZED-F9P capture as the NMEA front
// end builds them.
#pragma once

#include <QVector>
#include <algorithm>
#include <initializer_list>

#include "q_nmea.h"  // before the sentence helpers, which need the library's codes
#include "nmea_feed.h"

namespace view_test {

// One signal of one satellite; angles of -1 are left invalid.
struct Signal {
  int system;
  int satellite;
  int key;
  qint64 elevation;
  qint64 azimuth;
  qint64 snr;
  bool used = false;
};

constexpr qint64 kNoAngle = -1;

inline valid_value_s<qint64> value(qint64 v, bool valid = true) {
  valid_value_s<qint64> result;
  result.valid = valid;
  result.value = valid ? v : 0;
  return result;
}

// The entries in the order their systems first appear.
inline QVector<sig_satinfo_s> table(std::initializer_list<Signal> signals_) {
  QVector<sig_satinfo_s> entries;
  for (const Signal& s : signals_) {
    auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const sig_satinfo_s& e) { return e.sys_id == s.system; });
    if (entry == entries.end()) entry = entries.insert(entries.end(), sig_satinfo_s{s.system, {}});
    sat_entry_s& sat = entry->sats[s.satellite];
    sat.used = sat.used || s.used;
    satliteinfo_s& info = sat.sigs[s.key];
    info.elevation = value(s.elevation, s.elevation != kNoAngle);
    info.azimuth = value(s.azimuth, s.azimuth != kNoAngle);
    info.snr = value(s.snr);
  }
  return entries;
}

// The epochs the NMEA front end completes from the capture.
inline QVector<nmea_s> zedF9pEpochs() {
  Q_NMEA nmea;
  QVector<nmea_s> epochs;
  QObject::connect(&nmea, &Q_NMEA::nmeaFrameGet, [&](nmea_s& epoch) { epochs.append(epoch); });
  feed(nmea, zedF9pCapture());
  return epochs;
}

// Lets the views lay out and paint what they were given: a bar sets its band and code texts when painted,
// which lays the row out once more.
inline void settle() {
  constexpr int kRounds = 2;
  for (int round = 0; round < kRounds; ++round) QCoreApplication::processEvents();
}

}  // namespace view_test
