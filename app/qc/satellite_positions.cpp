// Observed satellites at their transmission time from broadcast ephemerides, chosen once per call for the
// ephemeris time: the nearest record in its system's window (later records win ties), Galileo by the selection
// setting's data source and with toe at or after the time kept, GLONASS clocks beyond 1 s refused.
#include "qc_orbits.h"

#include "qc_signals.h"
#include "qc_time.h"
#include "qc_trace.h"

#include "rtkcore/ephemeris_selection.hpp"
#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kVelocityStep = 1e-3;     // s: velocity and drift from a second position this much later
constexpr double kMaxGlonassClock = 1.0;   // s: a larger |tau_n| gives no clock
constexpr int kMaxListedRecords = 10;      // records epoch_satposs handles
constexpr int kNoIode = -1;                // the ephemeris is chosen by time alone
constexpr int kKeplerSystems =
    rtkcore::kSysGps | rtkcore::kSysGal | rtkcore::kSysQzs | rtkcore::kSysBds | rtkcore::kSysIrn;

// The ephemerides of one call for its ephemeris time, per satellite number - 1.
struct Choice {
  gtime teph;
  const nav_data* nav;
  std::array<rtkcore::Nearest, kQcMaxSat> eph, geph;
};

void choose(gtime teph, const nav_data* nav, const bool* wanted, Choice& c) {
  c.teph = teph;
  c.nav = nav;
  rtkcore::choose_ephemerides(
      *nav, wanted, kQcMaxSat, [teph](const auto& record) { return timediff(teph, record.toe); },
      [](int sat) { return satsys(sat, nullptr); }, getseleph(rtkcore::kSysGal), false, c.eph.data(),
      c.geph.data());
}

// The chosen record of a valid satellite of a Kepler system, or a message and null.
const eph* select_eph(const Choice& c, int sat) {
  if (const int i = c.eph[sat - 1].index; i >= 0) return &c.nav->eph[i];
  char id[kQcSatIdSize];
  satno2id(sat, id);
  trace(kTraceLevel, "no broadcast ephemeris: %s %s iode=%3d\n", time_str(c.teph, 0), id, kNoIode);
  return nullptr;
}

const geph* select_geph(const Choice& c, int sat) {
  if (const int i = c.geph[sat - 1].index; i >= 0) return &c.nav->geph[i];
  trace(kTraceLevel, "no glonass ephemeris  : %s sat=%2d iode=%2d\n", time_str(c.teph, 0), sat, kNoIode);
  return nullptr;
}

bool broadcast_clock(gtime time, const Choice& c, int sat, double* dt) {
  const int sys = satsys(sat, nullptr);
  if (sys & kKeplerSystems) {
    const eph* e = select_eph(c, sat);
    if (e) *dt = eph2clk(time, e);
    return e != nullptr;
  }
  if (sys != rtkcore::kSysGlo) return false;
  const geph* g = select_geph(c, sat);
  if (!g || !(std::fabs(g->taun) <= kMaxGlonassClock)) return false;
  *dt = geph2clk(time, g);
  return true;
}

// Position, clock and variance of a record at `time`; with the velocity switch also velocity and drift from a
// second position 1 ms later.
template <typename Record>
void position_of(gtime time, const Record* record, void (*position)(gtime, const Record*, double*, double*, double*),
                 bool velocity, double* rs, double* dts, double* var) {
  position(time, record, rs, &dts[0], var);
  if (!velocity) return;
  double later[3], later_clock = 0.0, later_var = 0.0;
  position(timeadd(time, kVelocityStep), record, later, &later_clock, &later_var);
  for (int i = 0; i < 3; ++i) rs[3 + i] = (later[i] - rs[i]) / kVelocityStep;
  dts[1] = (later_clock - dts[0]) / kVelocityStep;
}

bool broadcast_position(gtime time, const Choice& c, int sat, bool velocity, double* rs, double* dts, double* var,
                        int* svh) {
  *svh = -1;
  const int sys = satsys(sat, nullptr);
  if (sys & kKeplerSystems) {
    const eph* e = select_eph(c, sat);
    if (!e) return false;
    position_of(time, e, eph2pos, velocity, rs, dts, var);
    *svh = e->svh;
    return true;
  }
  const geph* g = sys == rtkcore::kSysGlo ? select_geph(c, sat) : nullptr;
  if (!g) return false;
  position_of(time, g, geph2pos, velocity, rs, dts, var);
  *svh = g->svh;
  return true;
}

// One record's outputs at its transmission time; health -1 until a position is computed.
void position_record(const obs_record& o, const Choice& c, int ephopt, bool velocity, double* rs, double* dts,
                     double* var, int* svh) {
  std::fill(rs, rs + 6, 0.0);
  dts[0] = dts[1] = 0.0;
  *var = 0.0;
  *svh = -1;
  const double* p = std::find_if(o.P, o.P + kQcFreqSlots, [](double v) { return v != 0.0; });
  if (p == o.P + kQcFreqSlots) {
    trace(kTraceLevel, "no pseudorange %s sat=%2d\n", time_str(o.time, 3), o.sat);
    return;
  }
  gtime t = timeadd(o.time, -*p / rtkcore::kLightSpeed);
  double dt = 0.0;
  if (!broadcast_clock(t, c, o.sat, &dt)) {
    trace(kTraceLevel, "no broadcast clock %s sat=%2d\n", time_str(t, 3), o.sat);
    return;
  }
  t = timeadd(t, -dt);
  *svh = 0;
  if (ephopt != 0 || !broadcast_position(t, c, o.sat, velocity, rs, dts, var, svh)) {
    *svh = -1;
    trace(kTraceLevel, "no ephemeris %s sat=%2d\n", time_str(t, 3), o.sat);
    return;
  }
  // A position step that gave no clock: the broadcast clock, with a large variance.
  if (dts[0] == 0.0 && broadcast_clock(t, c, o.sat, &dt)) {
    dts[0] = dt;
    dts[1] = 0.0;
    *var = kQcClockFallbackVariance;
  }
}

bool outputs_given(const obs_record* obs, const nav_data* nav, double* rs, double* dts, double* var, int* svh) {
  return obs && nav && rs && dts && var && svh;
}

}  // namespace

extern "C" {

int satpos(gtime time, gtime teph, int sat, int ephopt, const nav_data* nav, double* rs, double* dts, double* var,
           int* svh, unsigned char velocity) {
  if (!nav || !rs || !dts || !var || !svh) return 0;
  *svh = 0;
  if (ephopt != 0 || satsys(sat, nullptr) == 0) {
    *svh = -1;
    return 0;
  }
  bool wanted[kQcMaxSat] = {};
  wanted[sat - 1] = true;
  Choice c;
  choose(teph, nav, wanted, c);
  return broadcast_position(time, c, sat, velocity != 0, rs, dts, var, svh);
}

void satposs(gtime teph, const obs_record* obs, int n, const nav_data* nav, int ephopt, double* rs, double* dts,
             double* var, int* svh, unsigned char velocity) {
  if (!outputs_given(obs, nav, rs, dts, var, svh)) return;
  const int count = std::min(n, kQcMaxEpochRecords);
  bool wanted[kQcMaxSat] = {};
  for (int i = 0; i < count; ++i) {
    if (obs[i].sat >= 1 && obs[i].sat <= kQcMaxSat) wanted[obs[i].sat - 1] = true;
  }
  Choice c;
  choose(teph, nav, wanted, c);
  for (int i = 0; i < count; ++i) {
    position_record(obs[i], c, ephopt, velocity != 0, rs + 6 * i, dts + 2 * i, var + i, svh + i);
  }
}

void epoch_satposs(gtime teph, const obs_record* obs, int n, const nav_data* nav, int ephopt, double* rs,
                   double* dts, double* var, int* svh, const int* sats, unsigned char velocity) {
  if (!outputs_given(obs, nav, rs, dts, var, svh) || !sats) return;
  const int count = std::min(n, kQcMaxEpochRecords);
  bool wanted[kQcMaxSat] = {};
  for (int k = 0; k < kQcMaxSat; ++k) {
    if (sats[k] >= 1 && sats[k] <= kQcMaxSat) wanted[sats[k] - 1] = true;
  }
  Choice c;
  choose(teph, nav, wanted, c);
  int handled = 0;
  for (int k = 0; k < kQcMaxSat; ++k) {
    if (sats[k] == 0) continue;
    for (int i = 0; i < count; ++i) {
      if (obs[i].sat != sats[k]) continue;
      if (++handled > kMaxListedRecords) return;
      position_record(obs[i], c, ephopt, velocity != 0, rs + 6 * i, dts + 2 * i, var + i, svh + i);
    }
  }
}

void vel_satposs(gtime, const obs_record*, int, const nav_data*, int, double*, double*, double*, int*, const int*,
                 unsigned char) __attribute__((alias("epoch_satposs")));

}  // extern "C"
