// NMEA logs into KML tracks, without a window: recorded logs are converted beside a copy of themselves and the
// files read back with an XML reader; the expected positions are worked out here from the logs' RMC sentences.
#include "kml_track_converter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "kml_writer.h"
#include "test_files.h"

namespace {

const QString kRed = QStringLiteral("#ff0000ff");

QString logPath(const char* name) { return QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/") + QLatin1String(name); }


// "ddmm.mmmm" with its hemisphere, as decimal degrees with 8 decimals.
QString degreesText(const QString& value, const QString& hemisphere, int degreeDigits) {
  const double degrees = value.left(degreeDigits).toDouble() + value.mid(degreeDigits).toDouble() / 60;
  return QString::number(hemisphere == "S" || hemisphere == "W" ? -degrees : degrees, 'f', 8);
}

// "lon,lat" of every RMC with status A in the log, less the last epoch, which the log leaves open.
QStringList rmcPoints(const QByteArray& log) {
  QStringList points;
  for (const QByteArray& line : log.split('\n')) {
    const QStringList f = QString::fromLatin1(line).split(',');
    if (f.size() < 7 || !f[0].endsWith("RMC") || f[2] != "A") continue;
    points << degreesText(f[5], f[6], 3) + ',' + degreesText(f[3], f[4], 2);
  }
  points.removeLast();
  return points;
}

// What a KML file holds, read with the XML reader.
struct KmlContent {
  QString name;
  QStringList styleOrder;  // path of every element up to the first placemark
  QStringList colours;
  QStringList points;
  QStringList descriptions;
  QString track;
  bool namespaced = false;
  bool wellFormed = false;
};

KmlContent readKml(const QByteArray& bytes) {
  KmlContent kml;
  QXmlStreamReader xml(bytes);
  QStringList path;
  bool inPlacemarks = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      path << xml.name().toString();
      kml.namespaced = kml.namespaced || !xml.namespaceUri().isEmpty() || !xml.namespaceDeclarations().isEmpty();
      inPlacemarks = inPlacemarks || xml.name() == QLatin1String("Placemark");
      if (!inPlacemarks) kml.styleOrder << path.join('/');
    } else if (xml.isEndElement()) {
      path.removeLast();
    } else if (xml.isCharacters() && !xml.isWhitespace()) {
      const QString& element = path.last();
      const QString text = xml.text().toString();
      if (element == "name") kml.name = text;
      if (element == "color") kml.colours << text;
      if (element == "description") kml.descriptions << text;
      if (path.endsWith("coordinates") && path.contains("Point")) kml.points << text;
      if (path.endsWith("coordinates") && path.contains("LineString")) kml.track += text;
    }
  }
  kml.wellFormed = !xml.hasError();
  return kml;
}

const QStringList kStyleOrder = {
    "kml", "kml/Document", "kml/Document/name", "kml/Document/Style", "kml/Document/Style/IconStyle",
    "kml/Document/Style/IconStyle/color", "kml/Document/Style/IconStyle/scale", "kml/Document/Style/IconStyle/Icon",
    "kml/Document/Style/IconStyle/Icon/href", "kml/Document/Style", "kml/Document/Style/IconStyle",
    "kml/Document/Style/IconStyle/color", "kml/Document/Style/IconStyle/scale", "kml/Document/Style/IconStyle/Icon",
    "kml/Document/Style/IconStyle/Icon/href", "kml/Document/StyleMap", "kml/Document/StyleMap/Pair",
    "kml/Document/StyleMap/Pair/key", "kml/Document/StyleMap/Pair/styleUrl", "kml/Document/StyleMap/Pair",
    "kml/Document/StyleMap/Pair/key", "kml/Document/StyleMap/Pair/styleUrl", "kml/Document/Style",
    "kml/Document/Style/LineStyle", "kml/Document/Style/LineStyle/color", "kml/Document/Style/LineStyle/width",
    "kml/Document/Style", "kml/Document/Style/PolyStyle", "kml/Document/Style/PolyStyle/color",
    "kml/Document/Style/PolyStyle/outline"};

class KmlTrackTest : public ::testing::Test {
 protected:
  // Copies a recorded log into the temporary folder under `name` and converts it.
  KmlTrackConverter::Outcome convertCopy(const char* log, const QString& name, const QString& colour = kRed) {
    const QString path = folder.filePath(name);
    QFile::copy(logPath(log), path);
    return converter.convert(path, colour, [this](int percent) { progress << percent; });
  }
  QString kmlOf(const QString& name) const { return kmlPathFor(folder.filePath(name)); }

  QTemporaryDir folder;
  KmlTrackConverter converter;
  QList<int> progress;
};

TEST_F(KmlTrackTest, RecordedLogsBecomeOnePlacemarkPerFixAndOneTrack) {
  for (const char* log : {"ublox-zed-f9p-nmea.log", "nmea-rtk.log"}) {
    SCOPED_TRACE(log);
    ASSERT_EQ(convertCopy(log, QLatin1String(log), QStringLiteral("#ffff5500")),
              KmlTrackConverter::Outcome::Written);
    const QByteArray bytes = dv::test::fileBytes(kmlOf(QLatin1String(log)));
    const KmlContent kml = readKml(bytes);
    ASSERT_TRUE(kml.wellFormed);
    EXPECT_FALSE(kml.namespaced);
    EXPECT_EQ(kml.name, QFileInfo(QLatin1String(log)).completeBaseName() + ".kml");
    EXPECT_EQ(kml.styleOrder, kStyleOrder);
    EXPECT_EQ(kml.colours, (QStringList{"#ffff5500", "#ffff5500", "#ffff5500", "330FC4F1"}));
    const QStringList expected = rmcPoints(dv::test::fileBytes(logPath(log)));
    EXPECT_EQ(kml.points, expected);
    EXPECT_EQ(kml.track, expected.join(' '));
    ASSERT_EQ(kml.descriptions.size(), expected.size());
    EXPECT_EQ(progress.last(), KmlTrackConverter::kFedPercent);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    progress.clear();
  }
}

TEST_F(KmlTrackTest, DescriptionsShowTheEpochAndItsSatellites) {
  ASSERT_EQ(convertCopy("ublox-zed-f9p-nmea.log", "f9p.log"), KmlTrackConverter::Outcome::Written);
  const KmlContent kml = readKml(dv::test::fileBytes(kmlOf("f9p.log")));
  ASSERT_FALSE(kml.descriptions.isEmpty());
  const QString first = kml.descriptions.first();
  EXPECT_TRUE(first.startsWith("<body><pre style=\"font-family: Courier, Mono\">Frame Data\n    UTC: 00:39:56.000\n"
                               "   DATE: 2019-04-12\n    LAT: -45.87756717&deg;\n    LON: 170.50011133&deg;\n"
                               "    ALT: 14.2 m\n   HDOP: 0.6\n    COG: 0.0&deg;\n   SOGK: 0.0 km/h\nQuality: 1\n"
                               "SYS PRN C/N0\n"))
      << first.toStdString();
  // GPS 5 reports 19 dB-Hz on its first signal; GPS 24 reports none and has no line.
  EXPECT_TRUE(first.contains("\nGPS  5  19\nGPS 10  34\n"));
  EXPECT_FALSE(first.contains("GPS 24"));
  EXPECT_TRUE(first.contains("\nGLO 66  32\n"));
  EXPECT_TRUE(first.endsWith("\n\n</pre></body>"));

  converter.setSatelliteData(false);
  ASSERT_EQ(convertCopy("ublox-zed-f9p-nmea.log", "f9p.log"), KmlTrackConverter::Outcome::Written);
  for (const QString& description : readKml(dv::test::fileBytes(kmlOf("f9p.log"))).descriptions) {
    EXPECT_TRUE(QRegularExpression("\nQuality: \\d+\n\n</pre></body>$").match(description).hasMatch());
  }
}

TEST_F(KmlTrackTest, FileIndentsOneBlankPerLevelWithCrLfEverywhere) {
  ASSERT_EQ(convertCopy("ublox-zed-f9p-nmea.log", "f9p.log"), KmlTrackConverter::Outcome::Written);
  const QByteArray bytes = dv::test::fileBytes(kmlOf("f9p.log"));
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n <Document>\r\n"
                               "  <name>f9p.kml</name>\r\n  <Style id=\"normal_icon\">\r\n   <IconStyle>\r\n"
                               "    <color>#ff0000ff</color>\r\n"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n   <description><![CDATA[<body><pre style=\"font-family: Courier, Mono\">"
                             "Frame Data\r\n    UTC: "));
  EXPECT_TRUE(bytes.contains("\r\n  <Placemark>\r\n   <styleUrl>#line_style</styleUrl>\r\n   <LineString>\r\n"
                             "    <coordinates>170.50011133,-45.87756717 "));
  EXPECT_TRUE(bytes.endsWith("</coordinates>\r\n   </LineString>\r\n  </Placemark>\r\n </Document>\r\n</kml>\r\n"));
}

// Logs that hold no fix still get a KML of styles; an unreadable input gets none.
TEST_F(KmlTrackTest, LogsWithoutFixesGiveStylesOnly) {
  const QByteArray statusV = "$GNRMC,003956.00,V,,,,,,,120419,,,N,V*1C\r\n$GNRMC,003957.00,V,,,,,,,120419,,,N,V*1D\r\n"
                             "$GNRMC,003958.00,V,,,,,,,120419,,,N,V*12\r\n";
  const QByteArray badChecksums = QByteArray(dv::test::fileBytes(logPath("ublox-zed-f9p-nmea.log"))).replace("*", "*F");
  const QByteArray garbage = QByteArray::fromHex("b562010700005c0d00ff0024" "00ff" "2447") + QByteArray(300, '\xFF');
  const QByteArray cutAtEnd = "$GNRMC,003956.00,A,4552.65403,S,17030.00668,E,0.025,,120419,,,A,V*07\r\n$GNRMC,0039";
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"empty.log", {}},       {"one.log", "$"},        {"status-v.log", statusV},
               {"bad-sum.log", badChecksums}, {"garbage.log", garbage}, {"cut.log", cutAtEnd}};
  for (const auto& log : cases) {
    SCOPED_TRACE(log.name);
    progress.clear();
    dv::test::writeFileBytes(folder.filePath(log.name), log.bytes);
    ASSERT_EQ(converter.convert(folder.filePath(log.name), kRed, [this](int p) { progress << p; }),
              KmlTrackConverter::Outcome::Written);
    const KmlContent kml = readKml(dv::test::fileBytes(kmlOf(log.name)));
    EXPECT_TRUE(kml.wellFormed);
    EXPECT_EQ(kml.styleOrder, kStyleOrder);
    EXPECT_TRUE(kml.points.isEmpty());
    EXPECT_TRUE(kml.track.isEmpty());
    if (!log.bytes.isEmpty()) {
      EXPECT_EQ(progress.last(), KmlTrackConverter::kFedPercent);
    }
  }

  QDir(folder.path()).mkdir("folder.log");
  EXPECT_EQ(converter.convert(folder.filePath("folder.log"), kRed, [](int) {}),
            KmlTrackConverter::Outcome::InputUnreadable);
  EXPECT_EQ(converter.convert(folder.filePath("missing.log"), kRed, [](int) {}),
            KmlTrackConverter::Outcome::InputUnreadable);
  EXPECT_FALSE(QFile::exists(folder.filePath("folder.kml")));
  EXPECT_FALSE(QFile::exists(folder.filePath("missing.kml")));
}

TEST_F(KmlTrackTest, FileNamesAreEscapedIntoTheDocumentName) {
  for (const QString& name : {QStringLiteral("run 1.nma"), QStringLiteral("Å & <b>]]>.txt"),
                             QStringLiteral("track.2024.nma")}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_EQ(convertCopy("ublox-zed-f9p-nmea.log", name), KmlTrackConverter::Outcome::Written);
    const KmlContent kml = readKml(dv::test::fileBytes(kmlOf(name)));
    EXPECT_TRUE(kml.wellFormed);
    EXPECT_EQ(kml.name, QFileInfo(name).completeBaseName() + ".kml");
    EXPECT_EQ(kml.points.size(), 28);
  }
  EXPECT_TRUE(QFile::exists(folder.filePath("track.2024.kml")));
}

// The epoch a log leaves open is not carried into the next log's track.
TEST_F(KmlTrackTest, EachLogStartsAfresh) {
  const QByteArray f9p = dv::test::fileBytes(logPath("ublox-zed-f9p-nmea.log"));
  dv::test::writeFileBytes(folder.filePath("head.log"), f9p);
  dv::test::writeFileBytes(folder.filePath("tail.log"), "$GNRMC,003956.00,A,4552.65403,S,17030.00668,E,0.025,,120419,,,A,V*07\r\n");
  converter.convert(folder.filePath("head.log"), kRed, [](int) {});
  ASSERT_EQ(converter.convert(folder.filePath("tail.log"), kRed, [](int) {}), KmlTrackConverter::Outcome::Written);
  EXPECT_TRUE(readKml(dv::test::fileBytes(kmlOf("tail.log"))).points.isEmpty());
}

TEST_F(KmlTrackTest, UnwritableKmlIsReportedAndNothingIsKept) {
  QDir(folder.path()).mkdir("f9p.kml");  // the KML's place is taken by a folder
  EXPECT_EQ(convertCopy("ublox-zed-f9p-nmea.log", "f9p.log"), KmlTrackConverter::Outcome::OutputUnwritable);
  EXPECT_TRUE(converter.placemarks().isEmpty());
}

TEST(KmlSatelliteTable, OneLinePerSatelliteFromItsFirstSignal) {
  const auto signal = [](qint64 cn0) {
    satliteinfo_s info;
    info.snr.value = cn0;
    return info;
  };
  const auto system = [](int id, QMap<int, sat_entry_s> sats) {
    sig_satinfo_s entry;
    entry.sys_id = id;
    entry.sats = std::move(sats);
    return entry;
  };
  sat_entry_s gps5, gps120, noSignal, weakFirst, galileo;
  gps5.sigs = {{1, signal(42)}, {6, signal(30)}};
  gps120.sigs = {{1, signal(40)}};
  weakFirst.sigs = {{1, signal(0)}, {7, signal(44)}};
  galileo.sigs = {{7, signal(38)}, {2, signal(35)}};
  nmea_s epoch;
  epoch.sat_tables[0] = {system(255, {{5, gps5}, {120, gps120}, {301, galileo}, {7, noSignal}}),
                         system(8, {{12, galileo}, {3, weakFirst}}), system(2, {{40, gps5}})};
  EXPECT_EQ(kmlSatelliteTable(epoch), "SYS PRN C/N0\nGPS  5  42\nGAL301  35\nGAL 12  35\n");
}

}  // namespace
