// A recording of a receiver sending one epoch a second (RMC and GGA with a valid fix): standing still for some
// epochs, then driving east, each epoch one step (about 10 m, beyond the map's marker threshold) from the last.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdio>
#include <string>

#include "nmea_sentence.hpp"

namespace dv::test {

constexpr double kTrackLatitude = 31.822213, kTrackStartLongitude = 117.1152;
constexpr double kDrivingStepDegrees = 0.0001;

// Degrees as NMEA writes them: whole degrees in `degreeDigits` digits, then minutes with 5 decimals.
inline std::string nmeaDegrees(double degrees, int degreeDigits) {
  constexpr double kMinutesPerDegree = 60;
  const int whole = static_cast<int>(degrees);
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%08.5f", degreeDigits, whole, (degrees - whole) * kMinutesPerDegree);
  return text;
}

// The sentences of each epoch, a second apart.
inline QList<QByteArray> oneHertzTrack(int standingEpochs, int drivingEpochs) {
  QList<QByteArray> epochs;
  const QDateTime start(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
  const std::string latitude = nmeaDegrees(kTrackLatitude, 2) + ",N,";
  for (int epoch = 0; epoch < standingEpochs + drivingEpochs; ++epoch) {
    const QDateTime at = start.addSecs(epoch);
    const std::string time = at.toString(QStringLiteral("hhmmss.00")).toStdString() + ',';
    const int moved = epoch < standingEpochs ? 0 : epoch - standingEpochs + 1;
    const std::string position = latitude + nmeaDegrees(kTrackStartLongitude + moved * kDrivingStepDegrees, 3) + ",E,";
    const std::string date = at.toString(QStringLiteral("ddMMyy")).toStdString();
    epochs << QByteArray::fromStdString(nmea_line("GPRMC," + time + "A," + position + "19.4,90.0," + date + ",,,A") +
                                        nmea_line("GPGGA," + time + position + "1,12,0.7,50.0,M,0.0,M,,"));
  }
  return epochs;
}

inline bool writeOneHertzTrack(const QString& path, int standingEpochs, int drivingEpochs) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QByteArray& epoch : oneHertzTrack(standingEpochs, drivingEpochs)) file.write(epoch);
  return file.error() == QFile::NoError;
}

}  // namespace dv::test
