// Low-precision solar and lunar coordinates after the Astronomical Almanac's published series, and the
// IAU 1982 sidereal time.
#include "rtkcore/sun_moon.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>

namespace rtkcore {
namespace {

constexpr double kAstronomicalUnit = 149597870700.0;  // m
constexpr double kParallaxUnit = 6378137.0;        // m, the earth radius the lunar parallax counts in
constexpr double kSecondsPerHalfDay = 43200.0;

// Sidereal time at 0h UT1 (s) as a polynomial in centuries from J2000, and the ratio of sidereal to solar time.
constexpr double kGmst0[] = {24110.54841, 8640184.812866, 0.093104, -6.2e-6};
constexpr double kSiderealRate = 1.002737909350795;

// Sun: mean longitude, mean anomaly (deg and deg/day); equation of centre (deg); distance (AU); obliquity.
constexpr double kSunLongitude[] = {280.460, 0.9856474};
constexpr double kSunAnomaly[] = {357.528, 0.9856003};
constexpr double kSunCentre[] = {1.915, 0.020};
constexpr double kSunDistance[] = {1.00014, -0.01671, -0.00014};
constexpr double kObliquity[] = {23.439, -0.0000004};

// Moon: a + b T (deg, T in centuries) for the mean longitude, and periodic terms amplitude x sin or cos of
// (phase + rate T), all in degrees.
struct Term {
  double amplitude;
  double phase;
  double rate;
};
constexpr double kMoonLongitude[] = {218.32, 481267.881};
constexpr Term kMoonLongitudeTerms[] = {{6.29, 135.0, 477198.87}, {-1.27, 259.3, -413335.36},
                                        {0.66, 235.7, 890534.22}, {0.21, 269.9, 954397.74},
                                        {-0.19, 357.5, 35999.05}, {-0.11, 186.5, 966404.03}};
constexpr Term kMoonLatitudeTerms[] = {{5.13, 93.3, 483202.02}, {0.28, 228.2, 960400.89},
                                       {-0.28, 318.3, 6003.15}, {-0.17, 217.6, -407332.21}};
constexpr double kMoonParallax = 0.9508;  // deg, mean
constexpr Term kMoonParallaxTerms[] = {{0.0518, 135.0, 477198.87}, {0.0095, 259.3, -413335.36},
                                       {0.0078, 235.7, 890534.22}, {0.0028, 269.9, 954397.74}};

template <size_t N>
double series(const Term (&terms)[N], double t, double (*f)(double)) {
  double sum = 0.0;
  for (const Term& term : terms) sum += term.amplitude * f((term.phase + term.rate * t) * kDeg);
  return sum;
}

// Ecliptic longitude and latitude (rad) and distance (m) to equatorial coordinates of date.
void ecliptic_to_equatorial(double lon, double lat, double distance, double obliquity, double r[3]) {
  const double cl = std::cos(lat);
  const double x = cl * std::cos(lon);
  const double y = cl * std::sin(lon);
  const double z = std::sin(lat);
  const double ce = std::cos(obliquity);
  const double se = std::sin(obliquity);
  r[0] = distance * x;
  r[1] = distance * (ce * y - se * z);
  r[2] = distance * (se * y + ce * z);
}

double obliquity(double days) { return (kObliquity[0] + kObliquity[1] * days) * kDeg; }

}  // namespace

double gmst(double mjd_utc, double ut1_utc) {
  const double mjd = mjd_utc + ut1_utc / kSecondsPerDay;
  const double midnight = std::floor(mjd);
  const double ut = (mjd - midnight) * kSecondsPerDay;
  const double t = (midnight - kMjdJ2000) / kDaysPerCentury;
  const double seconds = kGmst0[0] + (kGmst0[1] + (kGmst0[2] + kGmst0[3] * t) * t) * t + kSiderealRate * ut;
  return std::fmod(seconds, kSecondsPerDay) * kPi / kSecondsPerHalfDay;
}

void sun_position_eci(double days, double rsun[3]) {
  const double mean_longitude = kSunLongitude[0] + kSunLongitude[1] * days;
  const double g = (kSunAnomaly[0] + kSunAnomaly[1] * days) * kDeg;
  const double lon = (mean_longitude + kSunCentre[0] * std::sin(g) + kSunCentre[1] * std::sin(2.0 * g)) * kDeg;
  const double distance =
      (kSunDistance[0] + kSunDistance[1] * std::cos(g) + kSunDistance[2] * std::cos(2.0 * g)) * kAstronomicalUnit;
  ecliptic_to_equatorial(lon, 0.0, distance, obliquity(days), rsun);
}

void moon_position_eci(double days, double rmoon[3]) {
  const double t = days / kDaysPerCentury;
  const auto sin_f = static_cast<double (*)(double)>(std::sin);
  const auto cos_f = static_cast<double (*)(double)>(std::cos);
  const double lon = (kMoonLongitude[0] + kMoonLongitude[1] * t + series(kMoonLongitudeTerms, t, sin_f)) * kDeg;
  const double lat = series(kMoonLatitudeTerms, t, sin_f) * kDeg;
  const double parallax = (kMoonParallax + series(kMoonParallaxTerms, t, cos_f)) * kDeg;
  ecliptic_to_equatorial(lon, lat, kParallaxUnit / std::sin(parallax), obliquity(days), rmoon);
}

void eci_to_ecef(const double eci[3], double gmst_rad, double xp, double yp, double ecef[3]) {
  const double c = std::cos(gmst_rad);
  const double s = std::sin(gmst_rad);
  const double x = c * eci[0] + s * eci[1];
  const double y = -s * eci[0] + c * eci[1];
  const double z = eci[2];
  // Polar motion, small angles: the terrestrial pole sits xp along the Greenwich meridian and yp along 90 W.
  ecef[0] = x + xp * z;
  ecef[1] = y - yp * z;
  ecef[2] = z - xp * x + yp * y;
}

}  // namespace rtkcore
