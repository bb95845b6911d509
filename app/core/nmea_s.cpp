#include "nmea_s.h"

#include <QDebug>

void nmea_s::clear(int source) {
  current_sentence = -1;
  new_epoch = true;
  for (auto& table : sat_tables) table.clear();
  sentence_counts.clear();
  for (auto& order : sys_order) order.clear();
  utc_time = QTime();
  last_head_time = -1;
  nmea_date = QDate();
  total_epochs = fixed_epochs = rtk_fixed = rtk_float = 0;
  nmea_source = source;
  for (auto* value : {&latitude, &longitude, &altitude, &speed, &cog, &mag, &pdop, &hdop, &vdop, &sep, &diffage}) {
    value->reset();
  }
  diffid.reset();
  head_sentence = fixmode = nav_status = gnss_quality = -1;
  av_status = 1;
  ttff_ttffstate = 0;
  ttff_send_time = ttff_receive_time = ttff_fix_time = QDateTime();
}

void nmea_s::update_ttff(const QDateTime& time, ttff_time_type type) {
  if (!time.isValid()) return;
  switch (type) {
    case send_time:
      ttff_send_time = time;
      ttff_ttffstate = 0;
      ttff_fix_time = ttff_receive_time = QDateTime();
      qDebug() << Q_FUNC_INFO << type << ttff_send_time;
      break;
    case receive_time:
      ttff_ttffstate = 0;
      ttff_receive_time = time;
      ttff_fix_time = QDateTime();
      break;
    case fix_time: {
      if (ttff_ttffstate == 1) break;
      const QDateTime& start = ttff_send_time.isValid() ? ttff_send_time : ttff_receive_time;
      // A module that still holds the previous fix reports it at once; only a later fix ends the measurement.
      if (start.isValid() && start.msecsTo(time) >= kMinTtffMs) {
        ttff_fix_time = time;
        ttff_ttffstate = 1;
      }
      break;
    }
  }
}

bool nmea_s::isEpochEnd(int type) {
  const auto count = sentence_counts.find(type);
  if (count == sentence_counts.end()) {
    sentence_counts.insert(type, 1);
    return false;
  }
  if (epoch_end_types.contains(type)) {
    sentence_counts.clear();
    sentence_counts.insert(type, 1);
    return true;
  }
  ++count.value();
  return false;
}

void nmea_s::startEpoch() {
  current_sentence = -1;
  new_epoch = true;
  for (auto& table : sat_tables) table.clear();
}
