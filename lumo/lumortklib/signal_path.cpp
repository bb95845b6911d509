// lumo's ionosphere and troposphere models over the shared core.
#include "lumo_rtk.h"

#include "rtkcore/atmosphere.hpp"

namespace {

// lumo's Klobuchar coefficients for a navigation message without them.
constexpr double kKlobucharDefaults[rtkcore::kKlobucharCoefficients] = {
    1.118e-08, -7.451e-09, -5.961e-08, 1.192e-07, 116700.0, -229400.0, -131100.0, 1049000.0};

}  // namespace

extern "C" {

LUMO_EXPORT double LUMO_ionmodel(LUMO_TIME_S t, const double* ion, const double* pos, const double* azel) {
  return rtkcore::klobuchar_delay(LUMO_time2gpst(t, nullptr), ion, kKlobucharDefaults, pos, azel);
}

LUMO_EXPORT double LUMO_ionmapf(const double* pos, const double* azel) {
  return rtkcore::ionosphere_mapping(pos, azel);
}

LUMO_EXPORT int LUMO_sbsioncorr(LUMO_TIME_S, const LUMO_NAV_S*, const double*, const double*, double* delay,
                                double* var) {
  if (delay) *delay = 0.0;
  if (var) *var = 0.0;
  return 0;
}

LUMO_EXPORT int LUMO_iontec(LUMO_TIME_S, const LUMO_NAV_S*, const double*, const double*, int, double* delay,
                            double* var) {
  if (delay) *delay = 0.0;
  if (var) *var = 0.0;
  return 0;
}

LUMO_EXPORT double LUMO_tropmodel(LUMO_TIME_S, const double* pos, const double* azel, double humi) {
  return rtkcore::saastamoinen_delay(pos, azel, humi);
}

LUMO_EXPORT double LUMO_tropmapf(LUMO_TIME_S t, const double* pos, const double* azel, double* mapfw) {
  return rtkcore::niell_mapping(rtkcore::day_of_year(t), pos, azel, mapfw);
}

LUMO_EXPORT double LUMO_sbstropcorr(LUMO_TIME_S t, const double* pos, const double* azel, double* var) {
  double variance = 0.0;
  const double delay = pos && azel ? rtkcore::do229_troposphere(rtkcore::day_of_year(t), pos, azel, &variance) : 0.0;
  if (var) *var = variance;
  return delay;
}

}  // extern "C"
