#include "kml_track_converter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "kml_writer.h"

namespace {
// Logs are read in pieces of this size: a day of 10 Hz data is larger than one byte array can hold.
constexpr qint64 kReadPieceBytes = 1 << 20;
// How many bytes go by between two looks at the clock.
constexpr qint64 kClockCheckBytes = 4096;
}  // namespace

KmlTrackConverter::KmlTrackConverter(QObject* parent) : QObject(parent), parser(this) {
  connect(&parser, &Q_NMEA::nmeaFrameGet, this, [this](nmea_s& epoch) { addPlacemark(epoch); });
}

void KmlTrackConverter::addPlacemark(const nmea_s& epoch) {
  if (epoch.status) collected.append(kmlPlacemarkOf(epoch, withSatellites));
}

bool KmlTrackConverter::feed(const QString& inputPath, const Progress& progress) {
  QFile file(inputPath);
  if (QFileInfo(inputPath).isDir() || !file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  // A one-byte log would divide by zero: it shows the fed value at once.
  const qint64 divisor = size > 1 ? size - 1 : 1;
  const auto percentAt = [&](qint64 j) { return size > 1 ? static_cast<int>(kFedPercent * j / divisor) : kFedPercent; };
  // The first byte at which the fed share reaches `percent`: bytes before it need no division.
  const auto firstByteOf = [&](int percent) { return (percent * divisor + kFedPercent - 1) / kFedPercent; };
  QByteArray piece;
  qint64 offset = 0;
  qint64 nextLook = 0;
  int shown = -1;
  QElapsedTimer sinceShown;
  sinceShown.start();
  while (!(piece = file.read(kReadPieceBytes)).isEmpty()) {
    const char* bytes = piece.constData();
    const qint64 count = piece.size();
    for (qint64 i = 0; i < count; ++i) {
      parser.input(bytes[i]);
      const qint64 j = offset + i;
      if (j < nextLook) continue;
      const int percent = percentAt(j);
      if (percent != shown || sinceShown.elapsed() >= kProgressIntervalMs) {
        shown = percent;
        sinceShown.restart();
        progress(percent);
      }
      nextLook = percent < kFedPercent ? std::min(j + kClockCheckBytes, firstByteOf(percent + 1)) : j + kClockCheckBytes;
    }
    offset += piece.size();
  }
  return true;
}

KmlTrackConverter::Outcome KmlTrackConverter::convert(const QString& inputPath, const QString& colour,
                                                      const Progress& progress) {
  parser.reset();
  collected.clear();
  if (!feed(inputPath, progress)) {
    qWarning() << "Failed to open binary file:" << inputPath;
    return Outcome::InputUnreadable;
  }
  QString error;
  const bool written = writeKmlFile(kmlPathFor(inputPath), collected, colour, &error);
  collected.clear();
  if (!written) {
    qDebug() << "Cannot open file for writing:" << error;
    return Outcome::OutputUnwritable;
  }
  return Outcome::Written;
}
