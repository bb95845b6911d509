#include "kml_placemark.h"

#include <QStringBuilder>

#include "nmea_s.h"

namespace {
constexpr int kKmlDegreeDecimals = 8;
constexpr int kKmlValueDecimals = 1;
constexpr int kSatelliteNumberWidth = 3;

// System ids of the satellite table.
constexpr int kGpsTalker = 1;
constexpr int kGlonass = 4;
constexpr int kGalileo = 8;
constexpr int kQzss = 16;
constexpr int kBeidou = 32;
constexpr int kNavic = 64;
constexpr int kCombinedTalker = 255;

// The satellite numbers a GPS or combined talker uses for each system, inclusive.
struct NumberRange {
  int first;
  int last;
  const char* label;
};
constexpr NumberRange kTalkerRanges[] = {{1, 32, "GPS"},    {33, 64, "SBA"},   {65, 92, "GLO"},  {141, 177, "BDS"},
                                         {183, 202, "QZS"}, {301, 336, "GAL"}, {801, 807, "NAV"}};

// The three-letter label of a satellite, or null when its system or number has none.
const char* labelOf(int systemId, int satellite) {
  switch (systemId) {
    case kGlonass:
      return "GLO";
    case kGalileo:
      return "GAL";
    case kQzss:
      return "QZS";
    case kBeidou:
      return "BDS";
    case kNavic:
      return "NAV";
    case kGpsTalker:
    case kCombinedTalker:
      for (const NumberRange& range : kTalkerRanges) {
        if (satellite >= range.first && satellite <= range.last) return range.label;
      }
      return nullptr;
    default:
      return nullptr;
  }
}

QString degrees(double value) { return QString::number(value, 'f', kKmlDegreeDecimals); }
QString oneDecimal(double value) { return QString::number(value, 'f', kKmlValueDecimals); }
}  // namespace

QString kmlSatelliteTable(const nmea_s& epoch) {
  QString table = QStringLiteral("SYS PRN C/N0\n");
  for (const sig_satinfo_s& system : epoch.sat_tables[0]) {
    for (auto sat = system.sats.cbegin(); sat != system.sats.cend(); ++sat) {
      if (sat->sigs.isEmpty()) continue;
      const qint64 cn0 = sat->sigs.first().snr.value;
      const char* label = labelOf(system.sys_id, sat.key());
      if (cn0 <= 0 || label == nullptr) continue;
      table += QLatin1String(label) + QStringLiteral("%1  %2\n").arg(sat.key(), kSatelliteNumberWidth).arg(cn0);
    }
  }
  return table;
}

kml_placemark_s kmlPlacemarkOf(const nmea_s& epoch, bool withSatellites) {
  kml_placemark_s placemark;
  placemark.longitude = degrees(epoch.longitude.value);
  placemark.latitude = degrees(epoch.latitude.value);
  // The blanks before the labels line the colons up in the viewer's fixed-width box.
  placemark.description = QStringLiteral("<body><pre style=\"font-family: Courier, Mono\">Frame Data\n    UTC: ") %
                          epoch.utc_time.toString(QStringLiteral("hh:mm:ss.zzz")) % QStringLiteral("\n   DATE: ") %
                          epoch.nmea_date.toString(QStringLiteral("yyyy-MM-dd")) % QStringLiteral("\n    LAT: ") %
                          placemark.latitude % QStringLiteral("&deg;\n    LON: ") % placemark.longitude %
                          QStringLiteral("&deg;\n    ALT: ") % oneDecimal(epoch.altitude.value) %
                          QStringLiteral(" m\n   HDOP: ") % oneDecimal(epoch.hdop.value) %
                          QStringLiteral("\n    COG: ") % oneDecimal(epoch.cog.value) %
                          QStringLiteral("&deg;\n   SOGK: ") % oneDecimal(epoch.speed.value) %
                          QStringLiteral(" km/h\nQuality: ") % QString::number(epoch.gnss_quality) %
                          QStringLiteral("\n") % (withSatellites ? kmlSatelliteTable(epoch) : QString()) %
                          QStringLiteral("\n</pre></body>");
  return placemark;
}
