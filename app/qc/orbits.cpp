// The toolkit's orbits and clocks of single ephemeris records over the core, and its selection settings.
#include "qc_orbits.h"

#include "qc_signals.h"
#include "qc_time.h"
#include "qc_trace.h"

#include "rtkcore/ephemeris_selection.hpp"
#include "rtkcore/orbit.hpp"

namespace {

constexpr double kGlonassVariance = 25.0;  // m^2

int g_selection[rtkcore::kSelectionSystems];

}  // namespace

extern "C" {

void eph2pos(gtime time, const eph* e, double* rs, double* dts, double* var) {
  if (!e || !rs || !dts || !var) return;
  int prn = 0;
  const int sys = satsys(e->sat, &prn);
  bool overflow = false;
  const bool ok = rtkcore::eph_position(*e, rtkcore::orbit_model(sys, prn), timediff(time, e->toe),
                                        timediff(time, e->toc), rs, dts, &overflow);
  if (overflow) trace(kTraceLevel, "eph2pos: kepler iteration overflow sat=%2d\n", e->sat);
  *var = ok ? rtkcore::ephemeris_variance(sys == rtkcore::kSysGal, e->sva) : 0.0;
}

double eph2clk(gtime time, const eph* e) { return e ? rtkcore::eph_clock(*e, timediff(time, e->toc)) : 0.0; }

void geph2pos(gtime time, const geph* g, double* rs, double* dts, double* var) {
  if (!g || !rs || !dts || !var) return;
  rtkcore::geph_position(*g, timediff(time, g->toe), rs, dts);
  *var = kGlonassVariance;
}

double geph2clk(gtime time, const geph* g) { return g ? rtkcore::geph_clock(*g, timediff(time, g->toe)) : 0.0; }

void seph2pos(gtime time, const seph* s, double* rs, double* dts, double* var) {
  if (!s || !rs || !dts || !var) return;
  rtkcore::seph_position(*s, timediff(time, s->t0), rs, dts);
  *var = rtkcore::ephemeris_variance(false, s->sva);
}

double seph2clk(gtime time, const seph* s) { return s ? rtkcore::seph_clock(*s, timediff(time, s->t0)) : 0.0; }

void alm2pos(gtime time, const alm* a, double* rs, double* dts) {
  if (!a || !rs || !dts) return;
  bool overflow = false;
  rtkcore::alm_position(*a, satsys(a->sat, nullptr) == rtkcore::kSysGal, timediff(time, a->toa), rs, dts, &overflow);
  if (overflow) trace(kTraceLevel, "alm2pos: kepler iteration overflow sat=%2d\n", a->sat);
}

int getseleph(int sys) {
  const int i = rtkcore::selection_index(sys);
  return i < 0 ? 0 : g_selection[i];
}

void setseleph(int sys, int sel) {
  const int i = rtkcore::selection_index(sys);
  if (i >= 0) g_selection[i] = sel;
}

}  // extern "C"
