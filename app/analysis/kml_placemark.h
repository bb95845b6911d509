// One fix of a recorded track as the KML files carry it: its position texts and the HTML description that the
// globe viewer shows for the point.
#pragma once

#include <QString>

struct nmea_s;

struct kml_placemark_s {
  QString longitude;
  QString latitude;
  QString description;
};

// The satellite block of a description: a header line, then one line per satellite with the C/N0 of its first
// signal, for the first antenna's table.
QString kmlSatelliteTable(const nmea_s& epoch);
// The placemark of an epoch; the satellite block is left empty when `withSatellites` is off.
kml_placemark_s kmlPlacemarkOf(const nmea_s& epoch, bool withSatellites);
