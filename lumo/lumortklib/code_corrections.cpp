// Pseudoranges corrected for the satellites' code biases and broadcast group delays, alone or as the
// ionosphere-free combination of the first two signal slots (the third standing in for a second left out).
#include "signal_biases.hpp"
#include "single_point.hpp"

#include "rtkcore/signals.hpp"

namespace lumo::engine {
namespace {

constexpr double kCodeBiasVariance = 0.3 * 0.3;  // m^2 of a single-frequency group delay correction

// Systems whose first two slots form the iono-free combination.
bool forms_iono_free(int sys) {
  return sys == LUMO_SYS_GPS || sys == LUMO_SYS_QZS || sys == LUMO_SYS_GLO || sys == LUMO_SYS_GAL ||
         sys == LUMO_SYS_BDS || sys == LUMO_SYS_IRN;
}

}  // namespace

double corrected_pseudorange(const LUMO_OBS_DATA_S& obs, const LUMO_NAV_S& nav, const EphemerisChoice& choice,
                             int iono_option, double* var, DelayNotes* notes) {
  *var = 0.0;
  *notes = {};
  const int sys = LUMO_satsys(obs.sat, nullptr);
  if (sys <= 0) return 0.0;
  const bool combined = iono_option == LUMO_IONOOPT_IFLC;
  if (obs.P[0] == 0.0 || (combined && obs.P[1] == 0.0)) return 0.0;
  const double p1 = obs.P[0] + code_bias(obs.sat, obs.code[0], nav);
  const GroupDelay d1 = group_delay(obs.sat, obs.code[0], nav, choice);
  if (!combined) {
    *var = kCodeBiasVariance;
    *notes = {d1.missing ? 1u : 0u, d1.left_out ? 1u : 0u};
    return d1.left_out ? 0.0 : p1 - d1.metres;
  }
  if (!forms_iono_free(sys)) return p1;
  const GroupDelay second = group_delay(obs.sat, obs.code[1], nav, choice);
  const GroupDelay third = second.left_out ? group_delay(obs.sat, obs.code[kStandInSlot], nav, choice) : GroupDelay{};
  const int partner = iono_free_partner(obs, second, third);
  const GroupDelay& d2 = partner == 1 ? second : third;
  // The combination of the two corrected signals, by their frequencies' squared ratio.
  const double f1 = rtkcore::code2freq(sys, obs.code[0], 0), f2 = rtkcore::code2freq(sys, obs.code[partner], 0);
  if (f1 == 0.0 || f2 == 0.0 || f1 == f2) return 0.0;
  const unsigned partner_bit = 1u << partner;
  *notes = {(d1.missing ? 1u : 0u) | (d2.missing ? partner_bit : 0u),
            (d1.left_out ? 1u : 0u) | (d2.left_out ? partner_bit : 0u)};
  if (notes->left_out) return 0.0;
  const double p2 = obs.P[partner] + code_bias(obs.sat, obs.code[partner], nav);
  const double gamma = (f1 / f2) * (f1 / f2);
  return ((p2 - d2.metres) - gamma * (p1 - d1.metres)) / (1.0 - gamma);
}

}  // namespace lumo::engine
