// The broadcast ionosphere of IS-GPS-200, Saastamoinen's troposphere in a standard atmosphere, Niell (1996)
// mapping functions and the tropospheric model of RTCA DO-229 (appendix A).
#include "rtkcore/atmosphere.hpp"

#include "rtkcore/geometry.hpp"
#include "rtkcore/sun_moon.hpp"

#include <algorithm>
#include <cmath>

namespace rtkcore {
namespace {

// Klobuchar: pierce point limits and constants (semicircles, s).
constexpr double kKlobucharMinHeight = -1000.0;
constexpr double kMaxPierceLatitude = 0.416;
constexpr double kDay = 86400.0;
constexpr double kNightDelay = 5e-9;
constexpr double kPeakTime = 50400.0;
constexpr double kMinPeriod = 72000.0;
constexpr double kCosineLimit = 1.57;

// Single ionospheric layer.
constexpr double kLayerHeight = 350000.0;

// Saastamoinen: heights where the standard atmosphere holds.
constexpr double kSaastamoinenMinHeight = -100.0;
constexpr double kSaastamoinenMaxHeight = 1e4;

// Niell (1996), table 3, at 15, 30, 45, 60 and 75 degrees: hydrostatic a, b, c averages and amplitudes, and
// the wet a, b, c; with the height correction's coefficients.
constexpr int kLatitudes = 5;
constexpr double kLatitudeStep = 15.0;
constexpr double kNiellHydroAverage[3][kLatitudes] = {
    {1.2769934e-3, 1.2683230e-3, 1.2465397e-3, 1.2196049e-3, 1.2045996e-3},
    {2.9153695e-3, 2.9152299e-3, 2.9288445e-3, 2.9022565e-3, 2.9024912e-3},
    {62.610505e-3, 62.837393e-3, 63.721774e-3, 63.824265e-3, 64.258455e-3}};
constexpr double kNiellHydroAmplitude[3][kLatitudes] = {
    {0.0, 1.2709626e-5, 2.6523662e-5, 3.4000452e-5, 4.1202191e-5},
    {0.0, 2.1414979e-5, 3.0160779e-5, 7.2562722e-5, 11.723375e-5},
    {0.0, 9.0128400e-5, 4.3497037e-5, 84.795348e-5, 170.37206e-5}};
constexpr double kNiellWet[3][kLatitudes] = {
    {5.8021897e-4, 5.6794847e-4, 5.8118019e-4, 5.9727542e-4, 6.1641693e-4},
    {1.4275268e-3, 1.5138625e-3, 1.4572752e-3, 1.5007428e-3, 1.7599082e-3},
    {4.3472961e-2, 4.6729510e-2, 4.3908931e-2, 4.4626982e-2, 5.4736038e-2}};
constexpr double kNiellHeight[3] = {2.53e-5, 5.49e-3, 1.14e-3};
constexpr double kNiellMinHeight = -1000.0;
constexpr double kNiellMaxHeight = 20000.0;
constexpr double kSeasonDay = 28.0;  // day of year of the northern minimum

// DO-229: average and seasonal variation of pressure (mbar), temperature (K), water vapour pressure (mbar),
// temperature lapse rate (K/m) and water vapour lapse rate at 15 ... 75 degrees.
constexpr int kMetParameters = 5;
constexpr double kMetAverage[kMetParameters][kLatitudes] = {
    {1013.25, 1017.25, 1015.75, 1011.75, 1013.00},
    {299.65, 294.15, 283.15, 272.15, 263.65},
    {26.31, 21.79, 11.66, 6.78, 4.11},
    {6.30e-3, 6.05e-3, 5.58e-3, 5.39e-3, 4.53e-3},
    {2.77, 3.15, 2.57, 1.81, 1.55}};
constexpr double kMetSeasonal[kMetParameters][kLatitudes] = {
    {0.00, -3.75, -2.25, -1.75, -0.50},
    {0.00, 7.00, 11.00, 15.00, 14.50},
    {0.00, 8.85, 7.24, 5.36, 3.39},
    {0.00, 0.25e-3, 0.32e-3, 0.81e-3, 0.62e-3},
    {0.00, 0.33, 0.46, 0.74, 0.30}};
constexpr double kNorthMinimumDay = 28.0;
constexpr double kSouthMinimumDay = 211.0;
constexpr double kK1 = 77.604;    // K/mbar
constexpr double kK2 = 382000.0;  // K^2/mbar
constexpr double kRd = 287.054;   // J/kg/K
constexpr double kGm = 9.784;     // m/s^2
constexpr double kG = 9.80665;    // m/s^2
constexpr double kDo229MinHeight = -100.0;
constexpr double kDo229MaxHeight = 1e4;
constexpr double kLowElevationDeg = 4.0;
constexpr double kLowElevationFactor = 0.015;
constexpr double kDo229Sigma = 0.12;  // m, zenith

// Linear in the latitude (deg) between the table's rows at 15 ... 75 degrees, held beyond them.
double by_latitude(const double (&values)[kLatitudes], double lat_deg) {
  const double a = std::fabs(lat_deg) / kLatitudeStep;
  if (!(a >= 1.0)) return values[0];  // a latitude that is not a number too
  if (a >= kLatitudes) return values[kLatitudes - 1];
  const int i = static_cast<int>(a);
  return values[i - 1] * (1.0 - (a - i)) + values[i] * (a - i);
}

// Marini's continued fraction, normalised to 1 at the zenith.
double marini(double el, double a, double b, double c) {
  const double s = std::sin(el);
  return (1.0 + a / (1.0 + b / (1.0 + c))) / (s + a / (s + b / (s + c)));
}

}  // namespace

double klobuchar_delay(double tow, const double* ion, const double* defaults, const double* pos, const double* azel) {
  if (!pos || !azel || pos[2] < kKlobucharMinHeight || azel[1] <= 0.0) return 0.0;
  double norm = 0.0;
  for (int i = 0; ion && i < kKlobucharCoefficients; ++i) norm += ion[i] * ion[i];
  const double* c = norm > 0.0 ? ion : defaults;
  const double el = azel[1] / kPi;  // semicircles
  const double psi = 0.0137 / (el + 0.11) - 0.022;
  double phi = std::clamp(pos[0] / kPi + psi * std::cos(azel[0]), -kMaxPierceLatitude, kMaxPierceLatitude);
  const double lam = pos[1] / kPi + psi * std::sin(azel[0]) / std::cos(phi * kPi);
  phi += 0.064 * std::cos((lam - 1.617) * kPi);  // geomagnetic latitude
  double tt = 43200.0 * lam + tow;
  tt -= std::floor(tt / kDay) * kDay;
  const double f = 1.0 + 16.0 * std::pow(0.53 - el, 3.0);
  const double amp = std::max(c[0] + phi * (c[1] + phi * (c[2] + phi * c[3])), 0.0);
  const double per = std::max(c[4] + phi * (c[5] + phi * (c[6] + phi * c[7])), kMinPeriod);
  const double x = 2.0 * kPi * (tt - kPeakTime) / per;
  const double vertical = std::fabs(x) < kCosineLimit ? kNightDelay + amp * (1.0 + x * x * (-0.5 + x * x / 24.0))
                                                       : kNightDelay;
  return kLightSpeed * f * vertical;
}

double ionosphere_mapping(const double* pos, const double* azel) {
  if (!pos || !azel) return 0.0;
  if (pos[2] >= kLayerHeight) return 1.0;
  return 1.0 / std::cos(std::asin((kWgs84A + pos[2]) / (kWgs84A + kLayerHeight) *
                                  std::sin(kPi / 2.0 - azel[1])));
}

double saastamoinen_delay(const double* pos, const double* azel, double humidity) {
  if (!pos || !azel || pos[2] < kSaastamoinenMinHeight || pos[2] > kSaastamoinenMaxHeight || azel[1] <= 0.0) return 0.0;
  const double h = std::max(pos[2], 0.0);
  const double pressure = 1013.25 * std::pow(1.0 - 2.2557e-5 * h, 5.2568);
  const double temperature = 15.0 - 6.5e-3 * h + 273.16;
  const double vapour = 6.108 * humidity * std::exp((17.15 * temperature - 4684.0) / (temperature - 38.45));
  const double z = kPi / 2.0 - azel[1];
  const double dry = 0.0022768 * pressure / (1.0 - 0.00266 * std::cos(2.0 * pos[0]) - 0.00028 * h / 1e3) /
                     std::cos(z);
  const double wet = 0.002277 * (1255.0 / temperature + 0.05) * vapour / std::cos(z);
  return dry + wet;
}

double niell_mapping(double doy, const double* pos, const double* azel, double* wet) {
  if (wet) *wet = 0.0;
  if (!pos || !azel || pos[2] < kNiellMinHeight || pos[2] > kNiellMaxHeight || azel[1] <= 0.0) return 0.0;
  const double lat = pos[0] / kDeg;
  const double year = (doy - kSeasonDay) / kDaysPerYear + (lat < 0.0 ? 0.5 : 0.0);
  const double season = std::cos(2.0 * kPi * year);
  double hydro[3];
  double w[3];
  for (int i = 0; i < 3; ++i) {
    hydro[i] = by_latitude(kNiellHydroAverage[i], lat) - by_latitude(kNiellHydroAmplitude[i], lat) * season;
    w[i] = by_latitude(kNiellWet[i], lat);
  }
  const double el = azel[1];
  const double height_term = (1.0 / std::sin(el) - marini(el, kNiellHeight[0], kNiellHeight[1], kNiellHeight[2])) *
                             pos[2] / 1e3;
  if (wet) *wet = marini(el, w[0], w[1], w[2]);
  return marini(el, hydro[0], hydro[1], hydro[2]) + height_term;
}

double do229_troposphere(double doy, const double* pos, const double* azel, double* var) {
  *var = 0.0;
  if (pos[2] < kDo229MinHeight || pos[2] > kDo229MaxHeight || azel[1] <= 0.0) return 0.0;
  const double lat = pos[0] / kDeg;
  const double minimum = lat >= 0.0 ? kNorthMinimumDay : kSouthMinimumDay;
  const double season = std::cos(2.0 * kPi * (doy - minimum) / kDaysPerYear);
  double met[kMetParameters];
  for (int i = 0; i < kMetParameters; ++i) {
    met[i] = by_latitude(kMetAverage[i], lat) - by_latitude(kMetSeasonal[i], lat) * season;
  }
  const double pressure = met[0], temperature = met[1], vapour = met[2], beta = met[3], lambda = met[4];
  const double zenith_dry = 1e-6 * kK1 * kRd * pressure / kGm;
  const double zenith_wet = 1e-6 * kK2 * kRd / (kGm * (lambda + 1.0) - beta * kRd) * vapour / temperature;
  const double scale = 1.0 - beta * pos[2] / temperature;
  const double dry = std::pow(scale, kG / (kRd * beta)) * zenith_dry;
  const double wet = std::pow(scale, (lambda + 1.0) * kG / (kRd * beta) - 1.0) * zenith_wet;
  const double el_deg = azel[1] / kDeg;
  const double s = std::sin(azel[1]);
  double mapping = 1.001 / std::sqrt(0.002001 + s * s);
  if (el_deg < kLowElevationDeg) {
    mapping *= 1.0 + kLowElevationFactor * (kLowElevationDeg - el_deg) * (kLowElevationDeg - el_deg);
  }
  *var = (kDo229Sigma * mapping) * (kDo229Sigma * mapping);
  return (dry + wet) * mapping;
}

}  // namespace rtkcore
