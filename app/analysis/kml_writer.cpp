#include "kml_writer.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include "crlf_device.h"

namespace {
constexpr int kIndentBlanks = 1;
// The point icon of both point styles.
const char kIconAddress[] = "https://maps.google.com/mapfiles/kml/shapes/placemark_circle.png";
const char kNormalScale[] = "0.8";
const char kHighlightScale[] = "1.2";
const char kLineWidth[] = "2";
const char kPolygonColour[] = "330FC4F1";

void writeIconStyle(QXmlStreamWriter& xml, const QString& id, const QString& colour, const char* scale) {
  xml.writeStartElement(QStringLiteral("Style"));
  xml.writeAttribute(QStringLiteral("id"), id);
  xml.writeStartElement(QStringLiteral("IconStyle"));
  xml.writeTextElement(QStringLiteral("color"), colour);
  xml.writeTextElement(QStringLiteral("scale"), QLatin1String(scale));
  xml.writeStartElement(QStringLiteral("Icon"));
  xml.writeTextElement(QStringLiteral("href"), QLatin1String(kIconAddress));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
}

void writeStylePair(QXmlStreamWriter& xml, const char* key, const char* styleUrl) {
  xml.writeStartElement(QStringLiteral("Pair"));
  xml.writeTextElement(QStringLiteral("key"), QLatin1String(key));
  xml.writeTextElement(QStringLiteral("styleUrl"), QLatin1String(styleUrl));
  xml.writeEndElement();
}

void writeStyles(QXmlStreamWriter& xml, const QString& colour) {
  writeIconStyle(xml, QStringLiteral("normal_icon"), colour, kNormalScale);
  writeIconStyle(xml, QStringLiteral("highlight_icon"), colour, kHighlightScale);
  xml.writeStartElement(QStringLiteral("StyleMap"));
  xml.writeAttribute(QStringLiteral("id"), QStringLiteral("placemark_style"));
  writeStylePair(xml, "normal", "#normal_icon");
  writeStylePair(xml, "highlight", "#highlight_icon");
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Style"));
  xml.writeAttribute(QStringLiteral("id"), QStringLiteral("line_style"));
  xml.writeStartElement(QStringLiteral("LineStyle"));
  xml.writeTextElement(QStringLiteral("color"), colour);
  xml.writeTextElement(QStringLiteral("width"), QLatin1String(kLineWidth));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Style"));
  xml.writeAttribute(QStringLiteral("id"), QStringLiteral("poly_style"));
  xml.writeStartElement(QStringLiteral("PolyStyle"));
  xml.writeTextElement(QStringLiteral("color"), QLatin1String(kPolygonColour));
  xml.writeTextElement(QStringLiteral("outline"), QStringLiteral("0"));
  xml.writeEndElement();
  xml.writeEndElement();
}

QString pointText(const kml_placemark_s& placemark) { return placemark.longitude + ',' + placemark.latitude; }

void writeTrack(QXmlStreamWriter& xml, const QList<kml_placemark_s>& placemarks) {
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("styleUrl"), QStringLiteral("#line_style"));
  xml.writeStartElement(QStringLiteral("LineString"));
  xml.writeStartElement(QStringLiteral("coordinates"));
  // Written point by point so that a long track is never held as one more copy.
  for (int i = 0; i < placemarks.size(); ++i) {
    xml.writeCharacters(i == 0 ? pointText(placemarks[i]) : ' ' + pointText(placemarks[i]));
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
}
}  // namespace

bool writeKmlDocument(QIODevice* out, const QString& documentName, const QList<kml_placemark_s>& placemarks,
                      const QString& colour) {
  QXmlStreamWriter xml(out);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(kIndentBlanks);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("kml"));
  xml.writeStartElement(QStringLiteral("Document"));
  xml.writeTextElement(QStringLiteral("name"), documentName);
  writeStyles(xml, colour);
  for (const kml_placemark_s& placemark : placemarks) {
    xml.writeStartElement(QStringLiteral("Placemark"));
    xml.writeTextElement(QStringLiteral("styleUrl"), QStringLiteral("#placemark_style"));
    xml.writeStartElement(QStringLiteral("Point"));
    xml.writeTextElement(QStringLiteral("coordinates"), pointText(placemark));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("description"));
    xml.writeCDATA(placemark.description);
    xml.writeEndElement();
    xml.writeEndElement();
  }
  if (!placemarks.isEmpty()) writeTrack(xml, placemarks);
  xml.writeEndDocument();
  return !xml.hasError();
}

QString kmlPathFor(const QString& inputPath) {
  const QFileInfo input(inputPath);
  return input.absolutePath() + '/' + input.completeBaseName() + QStringLiteral(".kml");
}

bool writeKmlFile(const QString& path, const QList<kml_placemark_s>& placemarks, const QString& colour,
                  QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = file.errorString();
    return false;
  }
  CrlfDevice crlf(&file);
  const bool written = writeKmlDocument(&crlf, QFileInfo(path).fileName(), placemarks, colour) && file.flush();
  if (!written) *error = file.errorString();
  return written;
}
