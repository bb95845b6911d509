// Turns one recorded NMEA log into its KML track: feeds the file through an NMEA front end of its own, keeps
// one placemark per finished epoch with a valid fix, and writes the KML file beside the log.
#pragma once

#include <QList>
#include <QObject>
#include <functional>

#include "kml_placemark.h"
#include "q_nmea.h"

class KmlTrackConverter : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { Written, InputUnreadable, OutputUnwritable };
  // Told the progress of feeding a file, 0 to 99, now and then (each new value and at least every
  // kProgressIntervalMs while the file lasts); the dialog repaints and takes drops from there.
  using Progress = std::function<void(int percent)>;

  static constexpr int kProgressIntervalMs = 100;
  static constexpr int kFedPercent = 99;

  explicit KmlTrackConverter(QObject* parent = nullptr);

  // Whether descriptions carry the satellite block.
  void setSatelliteData(bool on) { withSatellites = on; }
  // Converts the log at `inputPath` into the KML file at kmlPathFor(inputPath), drawn in `colour`. The parser
  // starts afresh for each log; the epoch still open at the log's end is not written. An unreadable log writes
  // no KML.
  Outcome convert(const QString& inputPath, const QString& colour, const Progress& progress);

  // The placemark of one finished epoch, kept when the epoch's latest RMC had status A.
  void addPlacemark(const nmea_s& epoch);
  const QList<kml_placemark_s>& placemarks() const { return collected; }

 private:
  bool feed(const QString& inputPath, const Progress& progress);

  Q_NMEA parser;
  QList<kml_placemark_s> collected;
  bool withSatellites = true;
};
