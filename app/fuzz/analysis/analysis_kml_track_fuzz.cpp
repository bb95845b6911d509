// Any bytes as an NMEA log through the front end into placemarks and a KML document in memory: the document
// is always well-formed XML with one point placemark per fix kept, and one track when there is any.
#include <QBuffer>
#include <QXmlStreamReader>
#include <cstdlib>

#include "kml_track_converter.h"
#include "kml_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Q_NMEA parser;
  KmlTrackConverter converter;
  QObject::connect(&parser, &Q_NMEA::nmeaFrameGet, [&converter](nmea_s& epoch) { converter.addPlacemark(epoch); });
  for (size_t i = 0; i < size; ++i) parser.input(static_cast<char>(data[i]));

  QBuffer document;
  document.open(QIODevice::WriteOnly);
  if (!writeKmlDocument(&document, QStringLiteral("fuzz & <log>.kml"), converter.placemarks(),
                        QStringLiteral("#ff0000ff"))) {
    std::abort();
  }
  QXmlStreamReader xml(document.data());
  int placemarks = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Placemark")) ++placemarks;
  }
  const int expected = converter.placemarks().size() + (converter.placemarks().isEmpty() ? 0 : 1);
  if (xml.hasError() || placemarks != expected) std::abort();
  return 0;
}
