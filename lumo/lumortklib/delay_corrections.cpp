// Ionospheric and tropospheric delays of one signal path by the engine's options, with the variance each
// option stands for.
#include "lumo_rtk.h"

#include "rtkcore/geometry.hpp"

#include <cmath>

namespace {

constexpr double kIonoOffVariance = 25.0;  // m^2: 5 m when the ionosphere is left out
constexpr double kTropOffVariance = 9.0;   // m^2: 3 m when the troposphere is left out
constexpr double kBroadcastIonoShare = 0.5;  // the broadcast model's error as a share of its delay
constexpr double kSaastamoinenError = 0.3;  // m at the zenith
constexpr double kSaastamoinenElevationTerm = 0.1;
constexpr double kRelativeHumidity = 0.7;
constexpr int kKlobucharCoefficients = 8;

using rtkcore::square;

bool all_zero(const double* values, int n) {
  for (int i = 0; i < n; ++i) {
    if (values[i] != 0.0) return false;
  }
  return true;
}

// Klobuchar delay with the variance of the broadcast model.
int broadcast_delay(LUMO_TIME_S time, const double* coefficients, const double* pos, const double* azel,
                    double* ion, double* var) {
  *ion = LUMO_ionmodel(time, coefficients, pos, azel);
  *var = square(kBroadcastIonoShare * *ion);
  return 1;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_ionocorr(LUMO_TIME_S time, const LUMO_NAV_S* nav, int, const double* pos, const double* azel,
                              int ionoopt, double* ion, double* var) {
  if (!ion || !var) return 0;
  *ion = *var = 0.0;
  if (!nav || !pos || !azel) return 0;
  switch (ionoopt) {
    case LUMO_IONOOPT_BRDC:
      return broadcast_delay(time, nav->ion_gps, pos, azel, ion, var);
    case LUMO_IONOOPT_SBAS:
      return LUMO_sbsioncorr(time, nav, pos, azel, ion, var);
    case LUMO_IONOOPT_TEC:
      return LUMO_iontec(time, nav, pos, azel, 1, ion, var);
    case LUMO_IONOOPT_QZS:
      if (!all_zero(nav->ion_qzs, kKlobucharCoefficients)) {
        return broadcast_delay(time, nav->ion_qzs, pos, azel, ion, var);
      }
      break;
    default:
      break;
  }
  *var = ionoopt == LUMO_IONOOPT_OFF ? kIonoOffVariance : 0.0;
  return 1;
}

LUMO_EXPORT int LUMO_tropcorr(LUMO_TIME_S time, const LUMO_NAV_S*, const double* pos, const double* azel,
                              int tropopt, double* trp, double* var) {
  if (!trp || !var) return 0;
  *trp = *var = 0.0;
  if (!pos || !azel) return 0;
  switch (tropopt) {
    case LUMO_TROPOPT_SAAS:
    case LUMO_TROPOPT_EST:
    case LUMO_TROPOPT_ESTG:
      *trp = LUMO_tropmodel(time, pos, azel, kRelativeHumidity);
      *var = square(kSaastamoinenError / (std::sin(azel[1]) + kSaastamoinenElevationTerm));
      return 1;
    case LUMO_TROPOPT_SBAS:
      *trp = LUMO_sbstropcorr(time, pos, azel, var);
      return 1;
    default:
      *var = tropopt == LUMO_TROPOPT_OFF ? kTropOffVariance : 0.0;
      return 1;
  }
}

}  // extern "C"
