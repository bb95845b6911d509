// Signal delays of the atmosphere: the broadcast ionosphere (Klobuchar) with its single-layer mapping, the
// Saastamoinen troposphere, Niell's mapping functions and the RTCA DO-229 troposphere. Geodetic positions
// {lat, lon (rad), height (m)}, directions {azimuth, elevation} (rad). Without a position or a direction the
// Klobuchar, mapping and Saastamoinen functions give 0.
#pragma once

#include "rtkcore/time.hpp"

namespace rtkcore {

constexpr int kKlobucharCoefficients = 8;  // alpha0-3, beta0-3

// L1 ionospheric delay (m) at GPS seconds of week `tow`; `defaults` replace coefficients whose norm is 0 (or
// none at all).
double klobuchar_delay(double tow, const double* ion, const double* defaults, const double* pos, const double* azel);

double ionosphere_mapping(const double* pos, const double* azel);

double saastamoinen_delay(const double* pos, const double* azel, double humidity);

// Niell hydrostatic mapping function, the wet one into *wet when not null, on day of year `doy`.
double niell_mapping(double doy, const double* pos, const double* azel, double* wet);

// RTCA DO-229 tropospheric delay (m) on day of year `doy`; its variance into *var.
double do229_troposphere(double doy, const double* pos, const double* azel, double* var);

// Day of year of a time, 1.0 at the start of 1 January, with the fraction of the day.
template <typename T>
double day_of_year(T t) {
  double ep[kEpochFields];
  time2epoch(t, ep);
  ep[1] = ep[2] = 1.0;
  ep[3] = ep[4] = ep[5] = 0.0;
  return timediff(t, epoch2time<T>(ep)) / static_cast<double>(kDaySeconds) + 1.0;
}

}  // namespace rtkcore
