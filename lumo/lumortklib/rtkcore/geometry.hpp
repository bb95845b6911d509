// Vectors, WGS-84 coordinates, local frames, satellite geometry and dilution of precision.
//
// Geodetic positions are {latitude rad, longitude rad, ellipsoidal height m}; ECEF {x, y, z} m; local
// vectors {east, north, up}; directions {azimuth rad from north, clockwise, elevation rad}. 3 x 3 matrices
// are column-major.
#pragma once

namespace rtkcore {

inline constexpr double kPi = 3.1415926535897932;
inline constexpr double kDeg = kPi / 180.0;  // radians per degree
inline constexpr double kWgs84A = 6378137.0;                // semi-major axis, m
inline constexpr double kWgs84E2 = 0.0066943799901413165;   // first eccentricity squared
inline constexpr double kEarthRotation = 7.2921151467e-5;   // rad/s
inline constexpr double kLightSpeed = 299792458.0;          // m/s

inline constexpr double square(double x) { return x * x; }

double dot(const double* a, const double* b, int n);  // summed from the last index down; 0 for n <= 0
double norm(const double* a, int n);
int normv3(const double* a, double* b);  // 0 (b untouched) for a zero vector, else 1
void cross3(const double* a, const double* b, double* c);

void ecef2pos(const double* r, double* pos);
void pos2ecef(const double* pos, double* r);
void xyz2enu(const double* pos, double* E);  // rotation from ECEF to local at pos
void ecef2enu(const double* pos, const double* r, double* e);
void enu2ecef(const double* pos, const double* e, double* r);
void covenu(const double* pos, const double* P, double* Q);   // Q = E P E^T
void covecef(const double* pos, const double* Q, double* P);  // P = E^T Q E

void deg2dms(double deg, double* dms, int ndec);
double dms2deg(const double* dms);

// Range with the earth-rotation term and the unit vector e from rr to rs; -1 (e untouched) when |rs| is
// below the semi-major axis.
double geodist(const double* rs, const double* rr, double* e);
// Elevation of the line of sight e seen from pos; {azimuth, elevation} into azel when not null.
double satazel(const double* pos, const double* e, double* azel);
// {GDOP, PDOP, HDOP, VDOP} of every one of the ns directions with elevation >= elmin and > 0 (the caller
// caps ns); all 0 for fewer than four or a singular geometry.
void dops(int ns, const double* azel, double elmin, double* dop);

}  // namespace rtkcore
