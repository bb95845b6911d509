// Coordinates, geometry and atmosphere of the quality-check toolkit: WGS-84 geodetic {lat, lon (rad), height
// (m)} and ECEF positions, local {east, north, up} frames, directions {azimuth, elevation} (rad), satellite
// geometry, dilution of precision and the broadcast ionosphere and tropospheric models.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include "qc_records.h"

inline constexpr int kQcMaxDopDirections = kQcMaxSat;  // dops considers at most the first 182 directions

extern "C" {

void pos2ecef(const double* pos, double* r);
void ecef2pos(const double* r, double* pos);
void xyz2enu(const double* pos, double* E);
void ecef2enu(const double* pos, const double* r, double* e);
void enu2ecef(const double* pos, const double* e, double* r);
void covenu(const double* pos, const double* P, double* Q);
void covecef(const double* pos, const double* Q, double* P);
double dot(const double* a, const double* b, int n);
double norm(const double* a, int n);
int normv3(const double* a, double* b);
void cross3(const double* a, const double* b, double* w);
void deg2dms(double deg, double* dms, int ndec);
double dms2deg(const double* dms);
double geodist(const double* rs, const double* rr, double* e);  // -1 (e untouched) below the earth's radius
double satazel(const double* pos, const double* e, double* azel);  // azel may be null
void dops(int ns, const double* azel, double elmin, double* dop);
// Klobuchar delay (m); coefficients whose norm is 0 are replaced by the toolkit's defaults.
double ionmodel(gtime t, const double* ion, const double* pos, const double* azel);
double ionmapf(const double* pos, const double* azel);
double tropmodel(gtime t, const double* pos, const double* azel, double humi);
double tropmapf(gtime t, const double* pos, const double* azel, double* mapfw);  // mapfw may be null
// Horizontal distance (m) of r from rref in the local frame of rref.
double calHerr(const double* r, const double* rref);

}  // extern "C"
