// Tidal site displacements after the IERS Conventions (2010), chapter 7: the solid earth tide's step 1
// (equations 7.5 and 7.6), ocean loading from the eleven BLQ waves with the Conventions' astronomical
// arguments, and the pole tide (equation 7.26) against the 2010 mean pole.
#include "rtkcore/tide.hpp"

#include "rtkcore/geometry.hpp"
#include "rtkcore/sun_moon.hpp"

#include <cmath>

namespace rtkcore {
namespace {

constexpr double kArcsec = kDeg / 3600.0;
constexpr double kMilliarcsec = kArcsec / 1000.0;

// Gravitational parameters (m^3/s^2) and the earth's equatorial radius (m).
constexpr double kGmEarth = 3.986004418e14;
constexpr double kGmSun = 1.32712442076e20;
constexpr double kGmMoon = 4.9028e12;
constexpr double kTideEarthRadius = 6378136.6;

// Love and Shida numbers of degree 2 (nominal and latitude dependence) and of degree 3.
constexpr double kH2 = 0.6078;
constexpr double kH2Latitude = -0.0006;
constexpr double kL2 = 0.0847;
constexpr double kL2Latitude = 0.0002;
constexpr double kH3 = 0.292;
constexpr double kL3 = 0.015;

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Degree 2 and 3 displacement of one body at rb (earth-fixed m) for the station's unit vector u.
void body_tide(const double u[3], const double rb[3], double gm, double h2, double l2, double dr[3]) {
  const double distance = std::sqrt(dot3(rb, rb));
  if (distance <= 0.0) return;
  const double b[3] = {rb[0] / distance, rb[1] / distance, rb[2] / distance};
  const double p = dot3(b, u);
  const double k2 = gm / kGmEarth * std::pow(kTideEarthRadius, 4) / std::pow(distance, 3);
  const double k3 = k2 * kTideEarthRadius / distance;
  const double radial = k2 * h2 * (1.5 * p * p - 0.5) + k3 * kH3 * (2.5 * p * p * p - 1.5 * p);
  const double transverse = k2 * 3.0 * l2 * p + k3 * kL3 * (7.5 * p * p - 1.5);
  for (int i = 0; i < 3; ++i) dr[i] += radial * u[i] + transverse * (b[i] - p * u[i]);
}

// Ocean loading waves in BLQ order: angular speed (rad/s) and the multiples of the sun's and the moon's mean
// longitudes and of the lunar perigee, plus a constant in whole turns, at 0h UT.
struct Wave {
  double speed;
  double sun;
  double moon;
  double perigee;
  double turns;
};
constexpr Wave kWaves[kOceanLoadingConstituents] = {
    {1.40519e-4, 2, -2, 0, 0},       // M2
    {1.45444e-4, 0, 0, 0, 0},        // S2
    {1.37880e-4, 2, -3, 1, 0},       // N2
    {1.45842e-4, 2, 0, 0, 0},        // K2
    {0.72921e-4, 1, 0, 0, 0.25},     // K1
    {0.67598e-4, 1, -2, 0, -0.25},   // O1
    {0.72523e-4, -1, 0, 0, -0.25},   // P1
    {0.64959e-4, 1, -3, 1, -0.25},   // Q1
    {0.053234e-4, 0, 2, 0, 0},       // Mf
    {0.026392e-4, 0, 1, -1, 0},      // Mm
    {0.003982e-4, 2, 0, 0, 0},       // Ssa
};
constexpr double kMjdJ1900 = 15019.5;  // 1900 January 0.5, the epoch of the mean longitudes

// Mean pole of the Conventions (mas, years from 2000.0): a cubic until 2010.0, linear after.
constexpr double kMeanPoleSwitch = 10.0;
constexpr double kMeanPoleXCubic[] = {55.974, 1.8243, 0.18413, 0.007024};
constexpr double kMeanPoleYCubic[] = {346.346, 1.7896, -0.10729, -0.000908};
constexpr double kMeanPoleXLinear[] = {23.513, 7.6141};
constexpr double kMeanPoleYLinear[] = {358.891, -0.6287};
constexpr double kMjd2000 = 51544.5;
// Pole tide amplitudes (mm per arcsecond of pole offset).
constexpr double kPoleRadial = -33.0;
constexpr double kPoleHorizontal = 9.0;
constexpr double kMillimetre = 1e-3;

double cubic(const double c[4], double t) { return c[0] + (c[1] + (c[2] + c[3] * t) * t) * t; }

}  // namespace

void solid_earth_tide(const double r[3], const double rsun[3], const double rmoon[3], double dr[3]) {
  dr[0] = dr[1] = dr[2] = 0.0;
  const double distance = std::sqrt(dot3(r, r));
  if (distance <= 0.0) return;
  const double u[3] = {r[0] / distance, r[1] / distance, r[2] / distance};
  const double latitude_term = (3.0 * u[2] * u[2] - 1.0) / 2.0;
  const double h2 = kH2 + kH2Latitude * latitude_term;
  const double l2 = kL2 + kL2Latitude * latitude_term;
  body_tide(u, rsun, kGmSun, h2, l2, dr);
  body_tide(u, rmoon, kGmMoon, h2, l2, dr);
}

void ocean_loading_tide(double mjd_utc, const double odisp[kOceanLoadingValues], double denu[3]) {
  const double midnight = std::floor(mjd_utc);
  const double seconds = (mjd_utc - midnight) * kSecondsPerDay;
  const double t = (midnight - kMjdJ1900) / kDaysPerCentury;
  const double sun = (279.69668 + (36000.768930485 + 3.03e-4 * t) * t) * kDeg;
  const double moon = (((1.9e-6 * t - 0.001133) * t + 481267.88314137) * t + 270.434358) * kDeg;
  const double perigee = (((-1.2e-5 * t - 0.010325) * t + 4069.0340329577) * t + 334.329653) * kDeg;
  double up_west_south[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < kOceanLoadingConstituents; ++k) {
    const Wave& w = kWaves[k];
    const double angle = w.speed * seconds + w.sun * sun + w.moon * moon + w.perigee * perigee + w.turns * 2.0 * kPi;
    for (int c = 0; c < 3; ++c) {
      const double amplitude = odisp[c + kOceanLoadingRows * k];
      const double phase = odisp[c + 3 + kOceanLoadingRows * k] * kDeg;
      up_west_south[c] += amplitude * std::cos(angle - phase);
    }
  }
  denu[0] = -up_west_south[1];
  denu[1] = -up_west_south[2];
  denu[2] = up_west_south[0];
}

void pole_tide(double mjd_utc, double lat, double lon, double xp, double yp, double denu[3]) {
  const double years = (mjd_utc - kMjd2000) / kDaysPerYear;
  const bool cubic_model = years < kMeanPoleSwitch;
  const double mean_x = (cubic_model ? cubic(kMeanPoleXCubic, years) : kMeanPoleXLinear[0] + kMeanPoleXLinear[1] * years);
  const double mean_y = (cubic_model ? cubic(kMeanPoleYCubic, years) : kMeanPoleYLinear[0] + kMeanPoleYLinear[1] * years);
  const double m1 = (xp - mean_x * kMilliarcsec) / kArcsec;
  const double m2 = -(yp - mean_y * kMilliarcsec) / kArcsec;
  const double colatitude = kPi / 2.0 - lat;
  const double along = m1 * std::cos(lon) + m2 * std::sin(lon);
  const double across = m1 * std::sin(lon) - m2 * std::cos(lon);
  denu[0] = kPoleHorizontal * std::cos(colatitude) * across * kMillimetre;
  denu[1] = kPoleHorizontal * std::cos(2.0 * colatitude) * along * kMillimetre;  // north = -S_theta
  denu[2] = kPoleRadial * std::sin(2.0 * colatitude) * along * kMillimetre;
}

}  // namespace rtkcore
