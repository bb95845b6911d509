/* Satellite positions and clocks from broadcast ephemerides and almanacs, and the ephemeris selection of an
 * epoch's satellites. Positions are ECEF (m), clocks s, variances m^2. */
#ifndef LUMO_RTK_ORBITS_H
#define LUMO_RTK_ORBITS_H

#include "lumo_rtk_records.h"

#define LUMO_SATPOSS_MAX 192 /* observation records handled per LUMO_satposs call */
#define LUMO_EPHOPT_BRDC 0   /* broadcast ephemerides */
#define LUMO_EPHOPT_SBAS 2   /* broadcast ephemerides with SBAS corrections */

LUMO_BEGIN_DECLS

/* Almanac of one satellite; angles in rad. */
typedef struct LUMO_ALM_S {
  int sat, svh, svconf, week;
  LUMO_TIME_S toa;
  double A, e, i0, OMG0, omg, M0, OMGd;
  double toas; /* toa in seconds of week */
  double f0, f1;
} LUMO_ALM_S;

/* Kepler ephemeris (GPS, Galileo, QZSS, BeiDou incl. GEO, NavIC) at a time: position, clock with the relativistic
 * term, variance from the accuracy index. All three are 0 for A <= 0, e outside [0, 1), values that are not
 * finite, or a Kepler iteration that does not converge in 30 steps. */
LUMO_EXPORT void LUMO_eph2pos(LUMO_TIME_S time, const LUMO_EPH_S* eph, double* rs, double* dts, double* var);
LUMO_EXPORT double LUMO_eph2clk(LUMO_TIME_S time, const LUMO_EPH_S* eph);
/* GLONASS: the state at toe integrated to the time in Runge-Kutta steps of 60 s; variance 25 m^2. */
LUMO_EXPORT void LUMO_geph2pos(LUMO_TIME_S time, const LUMO_GEPH_S* geph, double* rs, double* dts, double* var);
LUMO_EXPORT double LUMO_geph2clk(LUMO_TIME_S time, const LUMO_GEPH_S* geph);
LUMO_EXPORT void LUMO_seph2pos(LUMO_TIME_S time, const LUMO_SEPH_S* seph, double* rs, double* dts, double* var);
LUMO_EXPORT double LUMO_seph2clk(LUMO_TIME_S time, const LUMO_SEPH_S* seph);
LUMO_EXPORT void LUMO_alm2pos(LUMO_TIME_S time, const LUMO_ALM_S* alm, double* rs, double* dts);

/* Ephemeris selection of a system (LUMO_SYS_* bit), 0 at start. Galileo: 0 I/NAV only, 1 F/NAV only, others
 * all. Process-wide; other systems' values are kept but change nothing. */
LUMO_EXPORT int LUMO_getseleph(int sys);
LUMO_EXPORT void LUMO_setseleph(int sys, int sel);

/* Positions, velocities (rs[6 n]), clock biases and drifts (dts[2 n]), variances (var[n]) and health (svh[n]) of
 * the first LUMO_SATPOSS_MAX observation records at their transmission time, with the ephemerides selected for
 * the time `teph`. Option LUMO_EPHOPT_BRDC gives positions; LUMO_EPHOPT_SBAS gives none while no SBAS
 * corrections are held; other options give none. A record without pseudorange or ephemeris keeps zeros; health
 * is -1 when its clock was found but its position not. */
LUMO_EXPORT void LUMO_satposs(LUMO_TIME_S teph, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav,
                              int ephopt, double* rs, double* dts, double* var, int* svh);

LUMO_END_DECLS

#endif
