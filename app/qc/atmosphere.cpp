// The toolkit's atmosphere: the core's models over gtime, with the toolkit's own Klobuchar coefficients for a
// navigation message without them.
#include "qc_geometry.h"
#include "qc_time.h"

#include "rtkcore/atmosphere.hpp"

namespace {

// alpha0-3, beta0-3
constexpr double kKlobucharDefaults[rtkcore::kKlobucharCoefficients] = {
    2.328306436539e-08, 0.0, -1.192092895508e-07, 0.0, 129024.0, -16384.0, -262144.0, 65536.0};

}  // namespace

extern "C" {

double tropmodel(gtime, const double* pos, const double* azel, double humi) {
  return rtkcore::saastamoinen_delay(pos, azel, humi);
}

double ionmodel(gtime t, const double* ion, const double* pos, const double* azel) {
  return rtkcore::klobuchar_delay(time2gpst(t, nullptr), ion, kKlobucharDefaults, pos, azel);
}

double tropmapf(gtime t, const double* pos, const double* azel, double* mapfw) {
  return rtkcore::niell_mapping(rtkcore::day_of_year(t), pos, azel, mapfw);
}

double ionmapf(const double* pos, const double* azel) { return rtkcore::ionosphere_mapping(pos, azel); }

}  // extern "C"
