// The sentences the NTRIP client uploads in place of the module's own: a GGA of a typed position and the GGA
// and RMC of a crawler point. Every number is brought into range first, so no input can overflow the text.
#pragma once

#include <QByteArray>
#include <QDateTime>

// One point of a crawler walk.
struct CrawlerPoint {
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, east positive
  double seconds = 0;    // seconds of the sentence time, 0 to 59
};

namespace ntrip {

// The NMEA checksum: XOR of the characters after the leading '$'.
quint8 nmeaChecksum(const QByteArray& body);

// "$GNGGA,hhmmss.000,..." of a fixed position at `utc`, with its checksum and CR LF.
QByteArray positionGga(const QDateTime& utc, double latitude, double longitude, double altitude,
                       double geoidSeparation);
// The crawler's sentences: always at 02:30 and the point's seconds.
QByteArray crawlerGga(const CrawlerPoint& point);
QByteArray crawlerRmc(const CrawlerPoint& point);

}  // namespace ntrip
