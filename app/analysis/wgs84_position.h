// Geodetic position from WGS-84 ECEF coordinates, and the great-circle distance of two points.
#pragma once

namespace wgs84 {

struct Geodetic {
  double latitude;   // degrees
  double longitude;  // degrees
  double height;     // metres above the ellipsoid
};

// x, y, z in metres. Points on the polar axis get longitude 0 and latitude ±90 (-90 at the centre).
Geodetic fromEcef(double x, double y, double z);
// Haversine distance in kilometres on the mean Earth sphere; latitudes and longitudes in degrees.
double sphericalDistanceKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace wgs84
