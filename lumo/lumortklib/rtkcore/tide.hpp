// Site displacements by the earth's tides (IERS Conventions 2010, chapter 7). Plain functions over doubles.
#pragma once

namespace rtkcore {

constexpr int kOceanLoadingConstituents = 11;  // M2 S2 N2 K2 K1 O1 P1 Q1 Mf Mm Ssa, in the BLQ order
constexpr int kOceanLoadingRows = 6;           // amplitudes (m) up, west, south; phases (deg) up, west, south
constexpr int kOceanLoadingValues = kOceanLoadingConstituents * kOceanLoadingRows;

// Solid earth tide, step 1 of the Conventions: degree-2 (nominal Love and Shida numbers with their latitude
// dependence) and degree-3 terms of the sun and the moon. r, rsun, rmoon earth-fixed (m); out earth-fixed (m).
void solid_earth_tide(const double r[3], const double rsun[3], const double rmoon[3], double dr[3]);

// Ocean loading from BLQ coefficients, entry [row + 6 x constituent], at UTC (modified Julian date), with the
// astronomical arguments of the Conventions' eleven main waves; out east, north, up (m).
void ocean_loading_tide(double mjd_utc, const double odisp[kOceanLoadingValues], double denu[3]);

// Pole tide of the pole offsets xp, yp (rad) from the Conventions' mean pole at UTC (modified Julian date), for
// the geodetic latitude and longitude (rad); out east, north, up (m).
void pole_tide(double mjd_utc, double lat, double lon, double xp, double yp, double denu[3]);

}  // namespace rtkcore
