// A base station's reference position in its two forms on the WGS-84 ellipsoid, and a saved reference point
// as the survey-in page keeps it.
#pragma once

#include <QMetaType>
#include <QString>

struct Geodetic {
  double latitude;
  double longitude;
  double height;  // metres above the ellipsoid
};

struct Cartesian {
  double x;
  double y;
  double z;
};

// Latitude and longitude in radians of an ECEF position in metres, by the library's conversion (the height of
// the point above the equatorial plane iterated to a tenth of a millimetre); on the polar axis the latitude is
// the pole's (the south pole's for the centre) and the longitude 0.
Geodetic ecefToGeodetic(const Cartesian& position);
// The ECEF position in metres of latitude and longitude in degrees.
Cartesian geodeticToEcef(const Geodetic& degrees);

// One saved survey-in result, the texts as the result edits showed them.
struct SaveCoordinate {
  int kind = 0;
  QString name;
  QString lla[3];   // the first-, second- and third-row texts: latitude, longitude, height
  QString ecef[3];  // X, Y, Z
};
Q_DECLARE_METATYPE(SaveCoordinate)

// The meta-type id of SaveCoordinate, registered on first use.
int registerSaveCoordinateType();
