// Satellite positions of the quality-check toolkit from broadcast ephemerides: orbit and clock of one
// ephemeris record, the ephemeris selection settings, and positions, velocities, clocks, variances and health
// of observed satellites at their transmission time.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include "qc_records.h"

inline constexpr double kQcClockFallbackVariance = 900.0;  // m^2: position without a clock of its own

extern "C" {

void eph2pos(gtime time, const eph* e, double* rs, double* dts, double* var);
double eph2clk(gtime time, const eph* e);
void geph2pos(gtime time, const geph* g, double* rs, double* dts, double* var);
double geph2clk(gtime time, const geph* g);
void seph2pos(gtime time, const seph* s, double* rs, double* dts, double* var);
double seph2clk(gtime time, const seph* s);
void alm2pos(gtime time, const alm* a, double* rs, double* dts);
// Ephemeris selection of a system bit, 0 at start; only Galileo's acts: 0 I/NAV only, 1 F/NAV only, else both.
int getseleph(int sys);
void setseleph(int sys, int sel);

// One satellite at transmission time `time` with the ephemeris chosen for `teph`: rs[6] position and velocity
// (velocity only with the velocity switch), dts[2] clock and drift, var, svh. 1, or 0 with svh -1 for an
// option other than 0 (broadcast) or no ephemeris.
int satpos(gtime time, gtime teph, int sat, int ephopt, const nav_data* nav, double* rs, double* dts, double* var,
           int* svh, unsigned char velocity);
// The first min(n, 140) records at their transmission time: rs[6 i], dts[2 i], var[i], svh[i] (-1 when no
// position was computed). Messages about missing data go to the general trace channel at level 255.
void satposs(gtime teph, const obs_record* obs, int n, const nav_data* nav, int ephopt, double* rs, double* dts,
             double* var, int* svh, unsigned char velocity);
// satposs for the records whose satellite stands in sats (182 entries, 0 empty), list order, at most 10 records;
// the other records' outputs are untouched. Also exported as vel_satposs.
void epoch_satposs(gtime teph, const obs_record* obs, int n, const nav_data* nav, int ephopt, double* rs,
                   double* dts, double* var, int* svh, const int* sats, unsigned char velocity);
void vel_satposs(gtime teph, const obs_record* obs, int n, const nav_data* nav, int ephopt, double* rs, double* dts,
                 double* var, int* svh, const int* sats, unsigned char velocity);

}  // extern "C"
