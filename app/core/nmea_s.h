// One NMEA epoch: the values folded in from the sentences of one epoch, its satellite tables, the run's
// counters and the time-to-first-fix instants.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QTime>
#include <QVector>
#include <array>

#include "sat_records.h"
#include "valid_value.h"

struct nmea_s {
  // Antenna 0: GSA and GSV; antenna 1: the maker's own satellite sentences.
  static constexpr int kAntennaCount = 2;
  // A fix counts for the TTFF only this long after the measurement started.
  static constexpr qint64 kMinTtffMs = 1500;

  enum sentence_type { RMC = 0, GGA = 1, GNS = 2, GSA = 3, GSV = 4, VTG = 5, GLL = 6 };
  enum ttff_time_type { send_time = 0, receive_time = 1, fix_time = 2 };
  enum source_type { source_nmea = 0, source_rtcm = 1 };

  QTime utc_time;
  QDate nmea_date;
  int last_head_time = -1;  // utc_time in ms since midnight just before a head sentence overwrote it
  bool status = false;      // the last RMC said 'A'
  quint8 av_status = 1;     // 1 after clear, 0 after every sentence folded in; not stored in the database
  int nmea_source = source_nmea;
  bool new_epoch = true;
  int current_sentence = -1;
  int head_sentence = -1;
  int fixmode = -1;
  int nav_status = -1;
  int gnss_quality = -1;
  std::array<QVector<sig_satinfo_s>, kAntennaCount> sat_tables;
  valid_value_s<double_t> latitude;
  valid_value_s<double_t> longitude;
  valid_value_s<double_t> altitude;
  valid_value_s<double_t> speed;  // km/h
  valid_value_s<double_t> cog;
  valid_value_s<double_t> mag;
  valid_value_s<double_t> pdop;
  valid_value_s<double_t> hdop;
  valid_value_s<double_t> vdop;
  valid_value_s<double_t> sep;
  valid_value_s<double_t> diffage;
  valid_value_s<qint64> diffid;
  quint64 total_epochs = 0;
  quint64 fixed_epochs = 0;
  quint64 rtk_fixed = 0;
  quint64 rtk_float = 0;
  QMap<int, quint64> sentence_counts;
  QDateTime ttff_send_time;
  QDateTime ttff_receive_time;
  QDateTime ttff_fix_time;
  int ttff_ttffstate = 0;  // 0 measuring, 1 fix recorded
  std::array<QVector<int>, kAntennaCount> sys_order;
  QVector<int> epoch_end_types{RMC, GGA, VTG, GLL, GNS};

  // Prepares the record for a new run; `status` and `epoch_end_types` are kept.
  void clear(int source);
  void update_ttff(const QDateTime& time, ttff_time_type type);
  // True when `type` closes the epoch: a sentence type that ends epochs comes a second time.
  bool isEpochEnd(int type);
  void startEpoch();
};

Q_DECLARE_METATYPE(nmea_s)
