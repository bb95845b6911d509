// A day of 1 Hz epochs made from a short capture: its epochs in turn, each with the next second's date and time.
#pragma once

#include <QDateTime>
#include <QList>
#include <QVector>

#include "nmea_s.h"

namespace logplot_test {

constexpr int kDaySeconds = 86400;

inline QList<nmea_s> loopedDay(const QVector<nmea_s>& capture) {
  QList<nmea_s> day;
  if (capture.isEmpty()) return day;
  day.reserve(kDaySeconds);
  const QDateTime start(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
  for (int second = 0; second < kDaySeconds; ++second) {
    nmea_s epoch = capture[second % capture.size()];
    const QDateTime at = start.addSecs(second);
    epoch.nmea_date = at.date();
    epoch.utc_time = at.time();
    day.append(epoch);
  }
  return day;
}

}  // namespace logplot_test
