// Pseudoranges corrected for the satellites' code biases and broadcast group delays, alone or as the
// ionosphere-free combination of the first two signal slots.
#include "single_point.hpp"

#include "rtkcore/geometry.hpp"
#include "rtkcore/signal_tables.hpp"

#include <cstring>

namespace lumo::engine {
namespace {

constexpr uint8_t code_of(const char* text) {
  for (int code = 1; code <= rtkcore::kMaxCode; ++code) {
    const char* c = rtkcore::kObsCodes[code];
    if (c[0] == text[0] && c[1] == text[1]) return static_cast<uint8_t>(code);
  }
  return 0;
}

constexpr uint8_t kCodeL1C = code_of("1C");
constexpr uint8_t kCodeL1P = code_of("1P");
constexpr uint8_t kCodeL2C = code_of("2C");
constexpr uint8_t kCodeL2I = code_of("2I");

// Columns of the code bias table: P1-P2, P1-C1, P2-C2.
constexpr int kBiasP1C1 = 1;
constexpr int kBiasP2C2 = 2;

constexpr double kCodeBiasVariance = 0.3 * 0.3;  // m^2 of a single-frequency group delay correction

// Squared frequency ratios f1^2 / f2^2 of the combinations.
constexpr double kGammaGps = 1.6469444444444448;     // (1575.42 / 1227.60)^2
constexpr double kGammaGlonass = 1.6530612244897962;  // (1602 / 1246)^2
constexpr double kGammaGalileo = 1.7032461936225225;  // (1575.42 / 1207.14)^2
constexpr double kGammaNavic = 0.22286461156004214;   // (1176.45 / 2492.028)^2
constexpr double kNavicL5Factor = 4.487029111531191;  // (2492.028 / 1176.45)^2
constexpr double kBdsB1I = 1561.098e6;
constexpr double kBdsB1C = 1575.42e6;
constexpr double kBdsB2b = 1207.14e6;

constexpr int kGroupDelays = 6;

// Group delays of a satellite in metres, from its first ephemeris (GLONASS: -dtaun as the only entry).
struct GroupDelays {
  double tgd[kGroupDelays] = {};
};

GroupDelays group_delays(int sat, int sys, const LUMO_NAV_S& nav, const FirstEphemerides& first) {
  GroupDelays d;
  if (sys == LUMO_SYS_GLO) {
    if (const int g = first.geph[sat - 1]; g >= 0) d.tgd[0] = -nav.geph[g].dtaun * rtkcore::kLightSpeed;
  } else if (const int e = first.eph[sat - 1]; e >= 0) {
    for (int i = 0; i < kGroupDelays; ++i) d.tgd[i] = nav.eph[e].tgd[i] * rtkcore::kLightSpeed;
  }
  return d;
}

double iono_free(double p1, double p2, double gamma) { return (p2 - gamma * p1) / (1.0 - gamma); }

double iono_free_combination(int sys, const LUMO_OBS_DATA_S& obs, double p1, double p2, const GroupDelays& d) {
  const double* tgd = d.tgd;
  switch (sys) {
    case LUMO_SYS_GPS:
    case LUMO_SYS_QZS:
      return iono_free(p1, p2, kGammaGps);
    case LUMO_SYS_GLO:
      return iono_free(p1, p2, kGammaGlonass);
    case LUMO_SYS_GAL:
      if (LUMO_getseleph(LUMO_SYS_GAL)) p2 -= tgd[0] - tgd[1];
      return iono_free(p1, p2, kGammaGalileo);
    case LUMO_SYS_BDS: {
      const bool b1i = obs.code[0] == kCodeL2I;
      const double f1 = b1i ? kBdsB1I : kBdsB1C;
      const double gamma = (f1 / kBdsB2b) * (f1 / kBdsB2b);
      const double b1 = b1i ? tgd[0] : obs.code[0] == kCodeL1P ? tgd[2] : tgd[2] + tgd[4];
      const double b2 = tgd[1];
      return ((p2 - gamma * p1) - (b2 - gamma * b1)) / (1.0 - gamma);
    }
    case LUMO_SYS_IRN:
      return iono_free(p1, p2, kGammaNavic);
    default:
      return p1;
  }
}

double single_frequency(int sys, const LUMO_OBS_DATA_S& obs, double p1, const GroupDelays& d) {
  const double* tgd = d.tgd;
  switch (sys) {
    case LUMO_SYS_GPS:
    case LUMO_SYS_QZS:
      return p1 - tgd[0];
    case LUMO_SYS_GLO:
      return p1 - tgd[0] / (kGammaGlonass - 1.0);
    case LUMO_SYS_GAL:
      return LUMO_getseleph(LUMO_SYS_GAL) ? p1 - tgd[0] : p1 - tgd[1];
    case LUMO_SYS_BDS:
      if (obs.code[0] == kCodeL2I) return p1 - tgd[0];
      if (obs.code[0] == kCodeL1P) return p1 - tgd[2];
      return p1 - (tgd[2] + tgd[4]);
    case LUMO_SYS_IRN:
      return p1 - kNavicL5Factor * tgd[0];
    default:
      return p1;
  }
}

}  // namespace

FirstEphemerides::FirstEphemerides(const LUMO_NAV_S& nav) {
  std::memset(eph, -1, sizeof eph);
  std::memset(geph, -1, sizeof geph);
  for (int i = nav.eph ? nav.n - 1 : -1; i >= 0; --i) {
    if (nav.eph[i].sat >= 1 && nav.eph[i].sat <= LUMO_MAXSAT) eph[nav.eph[i].sat - 1] = i;
  }
  for (int i = nav.geph ? nav.ng - 1 : -1; i >= 0; --i) {
    if (nav.geph[i].sat >= 1 && nav.geph[i].sat <= LUMO_MAXSAT) geph[nav.geph[i].sat - 1] = i;
  }
}

double corrected_pseudorange(const LUMO_OBS_DATA_S& obs, const LUMO_NAV_S& nav, const FirstEphemerides& first,
                             int iono_option, double* var) {
  *var = 0.0;
  int prn = 0;
  const int sys = LUMO_satsys(obs.sat, &prn);
  if (sys <= 0) return 0.0;
  const bool combined = iono_option == LUMO_IONOOPT_IFLC;
  double p1 = obs.P[0];
  double p2 = obs.P[1];
  if (p1 == 0.0 || (combined && p2 == 0.0)) return 0.0;
  if (sys == LUMO_SYS_GPS || sys == LUMO_SYS_GLO) {
    if (obs.code[0] == kCodeL1C) p1 += nav.cbias[obs.sat - 1][kBiasP1C1];
    if (obs.code[1] == kCodeL2C) p2 += nav.cbias[obs.sat - 1][kBiasP2C2];
  }
  const GroupDelays delays = group_delays(obs.sat, sys, nav, first);
  if (combined) return iono_free_combination(sys, obs, p1, p2, delays);
  *var = kCodeBiasVariance;
  return single_frequency(sys, obs, p1, delays);
}

}  // namespace lumo::engine
