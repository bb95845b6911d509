// lumo's satellite numbering (231 numbers with SBAS and LEO) and the per-satellite routines over it.
#include "lumo_rtk_signals.h"
#include "rtkcore/numbering.hpp"
#include "rtkcore/signals.hpp"

namespace {

// Systems in satellite-number order.
constexpr rtkcore::NumberedSystem kNumberedSystems[] = {
    {LUMO_SYS_GPS, 'G', LUMO_MINPRNGPS, LUMO_MAXPRNGPS, 1, 0, true, false},
    {LUMO_SYS_GLO, 'R', LUMO_MINPRNGLO, LUMO_MAXPRNGLO, 33, 0, false, false},
    {LUMO_SYS_GAL, 'E', LUMO_MINPRNGAL, LUMO_MAXPRNGAL, 60, 0, false, false},
    {LUMO_SYS_QZS, 'J', LUMO_MINPRNQZS, LUMO_MAXPRNQZS, 96, 192, true, false},
    {LUMO_SYS_BDS, 'C', LUMO_MINPRNBDS, LUMO_MAXPRNBDS, 106, 0, false, false},
    {LUMO_SYS_IRN, 'I', LUMO_MINPRNIRN, LUMO_MAXPRNIRN, 169, 0, false, false},
    {LUMO_SYS_LEO, 'L', LUMO_MINPRNLEO, LUMO_MAXPRNLEO, 183, 0, false, false},
    {LUMO_SYS_SBS, 'S', LUMO_MINPRNSBS, LUMO_MAXPRNSBS, 193, 100, true, true},
};
constexpr rtkcore::Numbering kNumbering{kNumberedSystems, sizeof kNumberedSystems / sizeof kNumberedSystems[0]};

static_assert(LUMO_MAXSAT == 193 + LUMO_MAXPRNSBS - LUMO_MINPRNSBS, "SBAS closes the numbering");
static_assert(LUMO_SATID_SIZE == rtkcore::kSatIdSize, "one id size");

constexpr double kMaxEphemerisVariance = 300.0 * 300.0;  // m^2
constexpr int kGloChannelBias = 8;                       // glo_fcn holds channel + 8
constexpr int kQzssHealthMask = 0xFE;                    // QZSS: bit 0 (L1C/B) does not make it unhealthy

int glonass_channel(int sat, int prn, const LUMO_NAV_S* nav, int* fcn) {
  if (nav->geph) {
    for (int i = 0; i < nav->ng; ++i) {
      if (nav->geph[i].sat == sat) {
        *fcn = nav->geph[i].frq;
        return 1;
      }
    }
  }
  if (prn >= 1 && prn <= LUMO_MAXGLOFCN && nav->glo_fcn[prn - 1] > 0) {
    *fcn = nav->glo_fcn[prn - 1] - kGloChannelBias;
    return 1;
  }
  return 0;
}

}  // namespace

extern "C" {

int LUMO_satno(int sys, int prn) { return rtkcore::satno(kNumbering, sys, prn); }

int LUMO_satsys(int sat, int* prn) {
  const int sys = rtkcore::satsys(kNumbering, sat, prn);
  return sys ? sys : -1;
}

int LUMO_satno2id(int sat, char* id) { return id ? rtkcore::satno2id(kNumbering, sat, id, LUMO_SATID_SIZE) : 0; }

int LUMO_satid2no(const char* id) { return id ? rtkcore::satid2no(kNumbering, id) : 0; }

double LUMO_sat2freq(int sat, uint8_t code, const LUMO_NAV_S* nav) {
  int prn = 0;
  const int sys = rtkcore::satsys(kNumbering, sat, &prn);
  if (sys != LUMO_SYS_GLO) return rtkcore::code2freq(sys, code, 0);
  int fcn = 0;
  return nav && glonass_channel(sat, prn, nav, &fcn) ? rtkcore::code2freq(sys, code, fcn) : 0.0;
}

int LUMO_satexclude(int sat, double var, int svh, const LUMO_PRCOPT_S* opt) {
  if (svh < 0) return 1;
  const int sys = rtkcore::satsys(kNumbering, sat, nullptr);
  if (opt) {
    const int exclusion = sat >= 1 && sat <= LUMO_MAXSAT ? opt->sat_exclusion[sat - 1] : 0;
    if (exclusion == 1) return 1;
    if (exclusion == 2) return 0;
    if (!(sys & opt->nav_systems)) return 1;
  }
  if (sys == LUMO_SYS_QZS) svh &= kQzssHealthMask;
  return svh != 0 || var > kMaxEphemerisVariance;
}

}  // extern "C"
