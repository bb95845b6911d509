// Antenna phase-centre offsets and variations along the line of sight.
#include "lumo_rtk.h"

#include "rtkcore/geometry.hpp"

#include <cmath>

namespace {

constexpr double kDeg = rtkcore::kPi / 180.0;
constexpr double kZenithStep = 5.0;  // degrees between the receiver variations
constexpr double kNadirScale = 5.0;  // satellite variations run 1 degree apart on the same 19-point table

// Variation at an angle (deg) on points kZenithStep apart, held beyond the table.
double variation(const double* var, double angle) {
  const double a = angle / kZenithStep;
  const int i = static_cast<int>(a);
  if (!(a >= 0.0)) return var[0];
  if (i >= LUMO_PCV_ZENITH - 1) return var[LUMO_PCV_ZENITH - 1];
  return var[i] * (1.0 - a + i) + var[i + 1] * (a - i);
}

}  // namespace

extern "C" {

LUMO_EXPORT void LUMO_antmodel(const LUMO_PCV_S* pcv, const double* del, const double* azel, int opt, double* dant) {
  if (!azel || !dant) return;
  const double los[3] = {std::sin(azel[0]) * std::cos(azel[1]), std::cos(azel[0]) * std::cos(azel[1]),
                         std::sin(azel[1])};
  for (int f = 0; f < LUMO_NFREQ; ++f) {
    double offset[3];
    for (int j = 0; j < 3; ++j) offset[j] = (pcv ? pcv->off[f][j] : 0.0) + (del ? del[j] : 0.0);
    dant[f] = -LUMO_dot(offset, los, 3);
    if (opt && pcv) dant[f] += variation(pcv->var[f], 90.0 - azel[1] / kDeg);
  }
}

LUMO_EXPORT void LUMO_antmodel_s(const LUMO_PCV_S* pcv, double nadir, double* dant) {
  if (!dant) return;
  for (int f = 0; f < LUMO_NFREQ; ++f) dant[f] = pcv ? variation(pcv->var[f], nadir / kDeg * kNadirScale) : 0.0;
}

}  // extern "C"
