/* Models of the signal path and the site: ionosphere, troposphere, antennas, earth tides and the geoid.
 * Positions are geodetic {lat, lon (rad), height (m)} unless named ECEF; azel is {azimuth, elevation} (rad). */
#ifndef LUMO_RTK_MODELS_H
#define LUMO_RTK_MODELS_H

#include "lumo_rtk_records.h"

#define LUMO_TIDE_SOLID 1 /* LUMO_tidedisp mode bits */
#define LUMO_TIDE_OCEAN 2
#define LUMO_TIDE_POLE 4
#define LUMO_ERP_VALUES 4 /* x pole, y pole (rad), UT1 - UTC, length of day (s) */

LUMO_BEGIN_DECLS

/* Broadcast (Klobuchar) L1 ionospheric delay (m); ion = alpha0-3, beta0-3, lumo's defaults when their norm is 0. */
LUMO_EXPORT double LUMO_ionmodel(LUMO_TIME_S t, const double* ion, const double* pos, const double* azel);
/* Single-layer (350 km) mapping factor. */
LUMO_EXPORT double LUMO_ionmapf(const double* pos, const double* azel);
/* SBAS ionosphere and TEC maps: nothing fills their grids, so both return 0 with delay and variance 0. */
LUMO_EXPORT int LUMO_sbsioncorr(LUMO_TIME_S t, const LUMO_NAV_S* nav, const double* pos, const double* azel,
                                double* delay, double* var);
LUMO_EXPORT int LUMO_iontec(LUMO_TIME_S t, const LUMO_NAV_S* nav, const double* pos, const double* azel, int opt,
                            double* delay, double* var);

/* Saastamoinen slant delay (m) in a standard atmosphere of relative humidity humi. */
LUMO_EXPORT double LUMO_tropmodel(LUMO_TIME_S t, const double* pos, const double* azel, double humi);
/* Niell mapping functions: the hydrostatic one, the wet one into *mapfw when not NULL. */
LUMO_EXPORT double LUMO_tropmapf(LUMO_TIME_S t, const double* pos, const double* azel, double* mapfw);
/* RTCA DO-229 tropospheric delay (m), its variance into *var. */
LUMO_EXPORT double LUMO_sbstropcorr(LUMO_TIME_S t, const double* pos, const double* azel, double* var);

/* Receiver antenna: range corrections per frequency (m) of the phase-centre offset plus the antenna delta
 * (east/north/up) along the line of sight, and with opt != 0 the phase-centre variation at the zenith angle. */
LUMO_EXPORT void LUMO_antmodel(const LUMO_PCV_S* pcv, const double* del, const double* azel, int opt, double* dant);
/* Satellite antenna: phase-centre variation per frequency (m) at the nadir angle (rad). */
LUMO_EXPORT void LUMO_antmodel_s(const LUMO_PCV_S* pcv, double nadir, double* dant);

/* Site displacement (ECEF m) at UTC of the tides selected by mode (LUMO_TIDE_* bits); erp and odisp may be NULL
 * (no pole tide, no ocean loading). */
LUMO_EXPORT void LUMO_tidedisp(LUMO_TIME_S tutc, const double* rr, int mode, const LUMO_ERP_DATA_S* erp,
                               const double* odisp, double* dr);
/* Sun and moon (ECEF m) at UTC with the earth rotation values erpv (LUMO_ERP_VALUES, NULL for none); rmoon and
 * gmst (rad) may be NULL. */
LUMO_EXPORT void LUMO_sunmoonpos(LUMO_TIME_S tutc, const double* erpv, double* rsun, double* rmoon, double* gmst);
/* Ocean loading coefficients of a station from a BLQ file (LUMO_BLQ_VALUES); 1 found, 0 not. */
LUMO_EXPORT int LUMO_readblq(const char* file, const char* sta, double* odisp);
/* Appends the entries of an IGS ERP file; 1 read, 0 when the file cannot be opened or memory runs out. */
LUMO_EXPORT int LUMO_readerp(const char* file, LUMO_ERP_DATA_S* erp);

/* Geoid height (m) above the ellipsoid (EGM96, one-degree table, bilinear); 0 outside latitudes -90..90 and
 * longitudes -360..360 (exclusive at 360) and for values that are not numbers. */
LUMO_EXPORT double LUMO_geoidh(const double* pos);

LUMO_END_DECLS

#endif
