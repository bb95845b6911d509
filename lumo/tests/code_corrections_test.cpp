// Pseudoranges corrected by code biases and group delays per system, single-frequency and iono-free.
#include "lumo_rtk.h"
#include "single_point.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double c = 299792458.0;
constexpr double kP1 = 2.2e7, kP2 = 2.2e7 + 7.5;
// Group delays of the ephemerides, s; in metres below as tgd(i).
constexpr double kTgd[6] = {4e-9, -2.5e-9, 6e-9, 0, 1.5e-9, 0};
double tgd(int i) { return kTgd[i] * c; }
double iono_free(double p1, double p2, double gamma) { return (p2 - gamma * p1) / (1 - gamma); }
double sq(double x) { return x * x; }

struct CorrectionCase {
  const char* name;
  int sys, prn;
  const char* code1;
  const char* code2;
  int galileo_selection;
  bool combined;
  double expected;  // m; 0: no pseudorange
};

TEST(CodeCorrections, PerSystemAndOption) {
  const double gamma_gps = sq(1575.42 / 1227.60), gamma_glo = sq(1602.0 / 1246.0);
  const double gamma_gal = sq(1575.42 / 1207.14), gamma_irn = sq(1176.45 / 2492.028);
  const double gamma_b1i = sq(1561.098 / 1207.14), gamma_b1c = sq(1575.42 / 1207.14);
  const double glo_delay = -(-3e-9) * c;  // -dtaun
  const CorrectionCase cases[] = {
      {"GPS", LUMO_SYS_GPS, 5, "1W", "2W", 0, false, kP1 - tgd(0)},
      {"GPS C/A with its code biases", LUMO_SYS_GPS, 5, "1C", "2C", 0, false, kP1 + 0.25 - tgd(0)},
      {"GPS iono-free", LUMO_SYS_GPS, 5, "1C", "2C", 0, true, iono_free(kP1 + 0.25, kP2 + 0.5, gamma_gps)},
      {"QZSS", LUMO_SYS_QZS, 193, "1C", "2L", 0, false, kP1 - tgd(0)},
      {"GLONASS", LUMO_SYS_GLO, 3, "1P", "2P", 0, false, kP1 - glo_delay / (gamma_glo - 1)},
      {"GLONASS iono-free", LUMO_SYS_GLO, 3, "1P", "2P", 0, true, iono_free(kP1, kP2, gamma_glo)},
      {"Galileo I/NAV", LUMO_SYS_GAL, 11, "1C", "7Q", 0, false, kP1 - tgd(1)},
      {"Galileo F/NAV", LUMO_SYS_GAL, 11, "1C", "5Q", 1, false, kP1 - tgd(0)},
      {"Galileo iono-free I/NAV", LUMO_SYS_GAL, 11, "1C", "7Q", 0, true, iono_free(kP1, kP2, gamma_gal)},
      {"Galileo iono-free F/NAV", LUMO_SYS_GAL, 11, "1C", "5Q", 1, true,
       iono_free(kP1, kP2 - (tgd(0) - tgd(1)), gamma_gal)},
      {"BeiDou B1I", LUMO_SYS_BDS, 20, "2I", "7I", 0, false, kP1 - tgd(0)},
      {"BeiDou B1 pilot", LUMO_SYS_BDS, 20, "1P", "7I", 0, false, kP1 - tgd(2)},
      {"BeiDou B1 data+pilot", LUMO_SYS_BDS, 20, "1X", "7I", 0, false, kP1 - (tgd(2) + tgd(4))},
      {"BeiDou iono-free B1I", LUMO_SYS_BDS, 20, "2I", "7I", 0, true,
       ((kP2 - gamma_b1i * kP1) - (tgd(1) - gamma_b1i * tgd(0))) / (1 - gamma_b1i)},
      {"BeiDou iono-free B1C", LUMO_SYS_BDS, 20, "1X", "7I", 0, true,
       ((kP2 - gamma_b1c * kP1) - (tgd(1) - gamma_b1c * (tgd(2) + tgd(4)))) / (1 - gamma_b1c)},
      {"NavIC", LUMO_SYS_IRN, 2, "5A", "9A", 0, false, kP1 - sq(2492.028 / 1176.45) * tgd(0)},
      {"NavIC iono-free", LUMO_SYS_IRN, 2, "5A", "9A", 0, true, iono_free(kP1, kP2, gamma_irn)},
      {"SBAS", LUMO_SYS_SBS, 129, "1C", "5I", 0, false, kP1},
  };
  for (const CorrectionCase& k : cases) {
    SCOPED_TRACE(k.name);
    const int sat = LUMO_satno(k.sys, k.prn);
    auto nav = std::make_unique<LUMO_NAV_S>();
    LUMO_EPH_S first{}, later{};
    first.sat = later.sat = sat;
    for (int i = 0; i < 6; ++i) first.tgd[i] = kTgd[i];
    later.tgd[0] = 1e-6;  // only the first ephemeris of the satellite counts
    LUMO_EPH_S eph[2] = {first, later};
    LUMO_GEPH_S geph[2] = {};
    geph[0].sat = geph[1].sat = sat;
    geph[0].dtaun = -3e-9;
    geph[1].dtaun = 1e-6;
    nav->eph = eph;
    nav->n = nav->nmax = 2;
    nav->geph = geph;
    nav->ng = nav->ngmax = 2;
    nav->cbias[sat - 1][1] = 0.25;  // P1-C1
    nav->cbias[sat - 1][2] = 0.5;   // P2-C2
    LUMO_OBS_DATA_S obs{};
    obs.sat = static_cast<uint8_t>(sat);
    obs.code[0] = LUMO_obs2code(k.code1);
    obs.code[1] = LUMO_obs2code(k.code2);
    obs.P[0] = kP1;
    obs.P[1] = kP2;
    const int saved = LUMO_getseleph(LUMO_SYS_GAL);
    LUMO_setseleph(LUMO_SYS_GAL, k.galileo_selection);
    const lumo::engine::FirstEphemerides firsts(*nav);
    const int option = k.combined ? LUMO_IONOOPT_IFLC : LUMO_IONOOPT_OFF;
    double var = -1;
    EXPECT_NEAR(lumo::engine::corrected_pseudorange(obs, *nav, firsts, option, &var), k.expected, 1e-6);
    EXPECT_EQ(var, k.combined ? 0.0 : 0.09);
    obs.P[1] = 0.0;
    EXPECT_EQ(lumo::engine::corrected_pseudorange(obs, *nav, firsts, option, &var) == 0.0, k.combined)
        << "the combination needs both pseudoranges";
    obs.P[0] = 0.0;
    EXPECT_EQ(lumo::engine::corrected_pseudorange(obs, *nav, firsts, option, &var), 0.0);
    LUMO_setseleph(LUMO_SYS_GAL, saved);
  }
}

}  // namespace
