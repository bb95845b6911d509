// The KML document of one recorded track: point styles in the track's colour, one point placemark per fix and
// one line through all of them, indented by one blank per level.
#pragma once

#include <QList>
#include <QString>

#include "kml_placemark.h"

class QIODevice;

// Writes the document in one pass to `out` (open for writing), as UTF-8 with the line ends written as they are
// given ("\n"). `colour` is the KML colour text of the track, "#aabbggrr". False when a write failed.
bool writeKmlDocument(QIODevice* out, const QString& documentName, const QList<kml_placemark_s>& placemarks,
                      const QString& colour);
// The KML file beside an NMEA log: its folder, its file name without the last suffix, ".kml".
QString kmlPathFor(const QString& inputPath);
// Writes the file at `path` (replacing one there), with CR LF line ends. On failure `error` gets the file's
// error text.
bool writeKmlFile(const QString& path, const QList<kml_placemark_s>& placemarks, const QString& colour,
                  QString* error);
