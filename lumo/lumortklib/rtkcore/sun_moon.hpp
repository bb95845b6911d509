// Sun and moon positions (low precision) and the earth's rotation angle, from a UTC instant given as a
// modified Julian date. Plain functions over doubles, shared by lumo and the quality-check toolkit.
#pragma once

namespace rtkcore {

constexpr double kMjdJ2000 = 51544.5;  // 2000-01-01 12:00
constexpr double kMjd1970 = 40587.0;   // 1970-01-01 00:00, where time records count from
constexpr double kSecondsPerDay = 86400.0;
constexpr double kDaysPerCentury = 36525.0;  // Julian
constexpr double kDaysPerYear = 365.25;      // Julian

// Modified Julian date of a time record (members `time`, whole seconds since 1970, and `sec`).
template <typename T>
double modified_julian_date(T t) {
  return kMjd1970 + (static_cast<double>(t.time) + t.sec) / kSecondsPerDay;
}

// Greenwich mean sidereal time (rad) at UTC (modified Julian date) with UT1 - UTC (s).
double gmst(double mjd_utc, double ut1_utc);

// Geocentric positions (m) in the mean equator and equinox of date, days counted from J2000 (UT1):
// the sun to about 0.01 degrees, the moon to about 0.3 degrees and 0.1 % of its distance.
void sun_position_eci(double days, double rsun[3]);
void moon_position_eci(double days, double rmoon[3]);

// Earth-fixed coordinates of an inertial vector: the rotation by GMST, then the pole offsets xp, yp (rad).
void eci_to_ecef(const double eci[3], double gmst_rad, double xp, double yp, double ecef[3]);

}  // namespace rtkcore
