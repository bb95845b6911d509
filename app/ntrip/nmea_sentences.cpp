#include "nmea_sentences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace ntrip {

namespace {

constexpr std::size_t kSentenceCapacity = 512;
constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;
constexpr double kMaxHeight = 99999.9;  // altitude and geoid separation, metres
constexpr double kMinutesScale = 1e6;   // minutes are written with six decimals
constexpr double kMaxSeconds = 59.999;

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

double clamped(double value, double limit) { return std::clamp(finiteOrZero(value), -limit, limit); }

// Degrees and minutes as written: the minutes rounded to their six decimals first, so that a value just
// below a whole degree carries into the degrees instead of printing 60 minutes.
struct NmeaAngle {
  int degrees;
  double minutes;
  const char* hemisphere;
};

NmeaAngle nmeaAngle(double value, double limit, const char* positive, const char* negative) {
  const double bounded = clamped(value, limit);
  const double magnitude = std::fabs(bounded);
  int degrees = static_cast<int>(magnitude);
  double minutes = std::round((magnitude - degrees) * 60 * kMinutesScale) / kMinutesScale;
  if (minutes >= 60) {
    ++degrees;
    minutes -= 60;
  }
  return {degrees, minutes, bounded >= 0 ? positive : negative};
}

NmeaAngle latitudeOf(double latitude) { return nmeaAngle(latitude, kMaxLatitude, "N", "S"); }
NmeaAngle longitudeOf(double longitude) { return nmeaAngle(longitude, kMaxLongitude, "E", "W"); }

double crawlerSeconds(double seconds) { return std::clamp(finiteOrZero(seconds), 0.0, kMaxSeconds); }

// Appends "*HH" and CR LF to the sentence body.
QByteArray finished(const char* body) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  QByteArray text(body);
  const quint8 sum = nmeaChecksum(text);
  const char tail[] = {'*', kHexDigits[sum >> 4], kHexDigits[sum & 0xf], '\r', '\n'};
  return text.append(tail, sizeof tail);
}

// A crawler sentence: `format` takes the point's seconds, then its latitude and longitude as written.
QByteArray crawlerSentence(const char* format, const CrawlerPoint& point) {
  const NmeaAngle lat = latitudeOf(point.latitude);
  const NmeaAngle lon = longitudeOf(point.longitude);
  std::array<char, kSentenceCapacity> body{};
  std::snprintf(body.data(), body.size(), format, crawlerSeconds(point.seconds), lat.degrees, lat.minutes,
                lat.hemisphere, lon.degrees, lon.minutes, lon.hemisphere);
  return finished(body.data());
}

}  // namespace

quint8 nmeaChecksum(const QByteArray& body) {
  quint8 sum = 0;
  const int end = body.indexOf('*') < 0 ? body.size() : body.indexOf('*');
  for (int i = body.startsWith('$') ? 1 : 0; i < end; ++i) sum ^= static_cast<quint8>(body[i]);
  return sum;
}

QByteArray positionGga(const QDateTime& utc, double latitude, double longitude, double altitude,
                       double geoidSeparation) {
  const QByteArray time = utc.toUTC().time().toString(QStringLiteral("hhmmss")).toLatin1() + ".000";
  const NmeaAngle lat = latitudeOf(latitude);
  const NmeaAngle lon = longitudeOf(longitude);
  std::array<char, kSentenceCapacity> body{};
  std::snprintf(body.data(), body.size(), "$GNGGA,%s,%02d%09.6f,%s,%03d%09.6f,%s,,,,%.1f,M,%.1f,M,,", time.constData(),
                lat.degrees, lat.minutes, lat.hemisphere, lon.degrees, lon.minutes, lon.hemisphere,
                clamped(altitude, kMaxHeight), clamped(geoidSeparation, kMaxHeight));
  return finished(body.data());
}

QByteArray crawlerGga(const CrawlerPoint& point) {
  return crawlerSentence("$GPGGA,0230%06.3f,%02d%09.6f,%s,%03d%09.6f,%s,1,12,1.0,0.0,M,0.0,M,,", point);
}

QByteArray crawlerRmc(const CrawlerPoint& point) {
  return crawlerSentence("$GPRMC,0230%06.3f,A,%02d%09.6f,%s,%03d%09.6f,%s,3768.1,180.8,071023,000.0,W", point);
}

}  // namespace ntrip
