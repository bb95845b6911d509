// lumo's satellite orbits and clocks over the shared core, the process-wide ephemeris selection and the
// positions of an epoch's satellites.
#include "lumo_rtk.h"

#include "rtkcore/ephemeris_selection.hpp"
#include "rtkcore/geometry.hpp"
#include "rtkcore/orbit.hpp"

#include <array>
#include <atomic>
#include <cstring>

namespace {

constexpr double kVelocityStep = 1e-3;  // s: velocity and clock drift from a second position this much later
constexpr double kGlonassVariance = 25.0;  // m^2
constexpr double kSbasWindow = 360.0;   // s: SBAS ephemerides are broadcast every few minutes
constexpr int kPseudorangeSlots = 3;

// Selection settings of GPS, SBAS, GLONASS, Galileo, QZSS, BeiDou and NavIC, by the bit's position.
std::atomic<int> g_selection[rtkcore::kSelectionSystems];

int system_of(int sat, int* prn) {
  const int sys = LUMO_satsys(sat, prn);
  return sys < 0 ? LUMO_SYS_NONE : sys;
}

// Position, velocity, clock, drift and variance from one ephemeris record: the position at `time` and again
// 1 ms later; false when the record gives no position.
template <typename Record>
bool position_and_velocity(LUMO_TIME_S time, const Record* record,
                           void (*position)(LUMO_TIME_S, const Record*, double*, double*, double*), double* rs,
                           double* dts, double* var, int* svh) {
  double later[3];
  double later_clock = 0.0;
  double later_var = 0.0;
  *svh = record->svh;
  position(time, record, rs, &dts[0], var);
  position(LUMO_timeadd(time, kVelocityStep), record, later, &later_clock, &later_var);
  if (rs[0] == 0.0 && rs[1] == 0.0 && rs[2] == 0.0) return false;
  for (int i = 0; i < 3; ++i) rs[3 + i] = (later[i] - rs[i]) / kVelocityStep;
  dts[1] = (later_clock - dts[0]) / kVelocityStep;
  return true;
}

// The ephemerides chosen for one epoch: per satellite number - 1 an index into each array, or -1.
struct Selection {
  std::array<rtkcore::Nearest, LUMO_MAXSAT> eph, geph, seph;
};

// One pass over each array finds the nearest ephemeris of every satellite of the epoch at once.
void select_for_epoch(LUMO_TIME_S teph, const bool* wanted, const LUMO_NAV_S& nav, Selection& s) {
  // Galileo: the selected data source, and no ephemeris whose toe is at or after the time.
  rtkcore::choose_ephemerides(
      nav, wanted, LUMO_MAXSAT, [teph](const auto& record) { return LUMO_timediff(teph, record.toe); },
      [](int sat) { return system_of(sat, nullptr); }, LUMO_getseleph(LUMO_SYS_GAL), true, s.eph.data(),
      s.geph.data());
  for (int i = 0; nav.seph && i < nav.ns; ++i) {
    const LUMO_SEPH_S& e = nav.seph[i];
    if (e.sat < 1 || e.sat > LUMO_MAXSAT || !wanted[e.sat - 1]) continue;
    s.seph[e.sat - 1].offer(i, LUMO_timediff(teph, e.t0), kSbasWindow);
  }
}

// The broadcast clock of a satellite by its selected ephemeris.
bool broadcast_clock(LUMO_TIME_S time, int sat, const LUMO_NAV_S& nav, const Selection& s, double* dt) {
  if (const int i = s.eph[sat - 1].index; i >= 0) {
    *dt = LUMO_eph2clk(time, &nav.eph[i]);
  } else if (const int g = s.geph[sat - 1].index; g >= 0) {
    *dt = LUMO_geph2clk(time, &nav.geph[g]);
  } else if (const int e = s.seph[sat - 1].index; e >= 0) {
    *dt = LUMO_seph2clk(time, &nav.seph[e]);
  } else {
    return false;
  }
  return true;
}

// The broadcast position, velocity and clock of a satellite, and the ephemeris health.
bool broadcast_position(LUMO_TIME_S time, int sat, const LUMO_NAV_S& nav, const Selection& s, double* rs,
                        double* dts, double* var, int* svh) {
  if (const int i = s.eph[sat - 1].index; i >= 0) {
    return position_and_velocity(time, &nav.eph[i], LUMO_eph2pos, rs, dts, var, svh);
  }
  if (const int g = s.geph[sat - 1].index; g >= 0) {
    return position_and_velocity(time, &nav.geph[g], LUMO_geph2pos, rs, dts, var, svh);
  }
  if (const int e = s.seph[sat - 1].index; e >= 0) {
    return position_and_velocity(time, &nav.seph[e], LUMO_seph2pos, rs, dts, var, svh);
  }
  return false;
}

}  // namespace

extern "C" {

LUMO_EXPORT void LUMO_eph2pos(LUMO_TIME_S time, const LUMO_EPH_S* eph, double* rs, double* dts, double* var) {
  if (!eph || !rs || !dts || !var) return;
  int prn = 0;
  const int sys = system_of(eph->sat, &prn);
  const rtkcore::OrbitModel model = rtkcore::orbit_model(sys, prn);
  const bool ok = rtkcore::eph_position(*eph, model, LUMO_timediff(time, eph->toe), LUMO_timediff(time, eph->toc),
                                        rs, dts);
  *var = ok ? rtkcore::ephemeris_variance(sys == LUMO_SYS_GAL, eph->sva) : 0.0;
}

LUMO_EXPORT double LUMO_eph2clk(LUMO_TIME_S time, const LUMO_EPH_S* eph) {
  if (!eph) return 0.0;
  return rtkcore::eph_clock(*eph, LUMO_timediff(time, eph->toc));
}

LUMO_EXPORT void LUMO_geph2pos(LUMO_TIME_S time, const LUMO_GEPH_S* geph, double* rs, double* dts, double* var) {
  if (!geph || !rs || !dts || !var) return;
  rtkcore::geph_position(*geph, LUMO_timediff(time, geph->toe), rs, dts);
  *var = kGlonassVariance;
}

LUMO_EXPORT double LUMO_geph2clk(LUMO_TIME_S time, const LUMO_GEPH_S* geph) {
  if (!geph) return 0.0;
  return rtkcore::geph_clock(*geph, LUMO_timediff(time, geph->toe));
}

LUMO_EXPORT void LUMO_seph2pos(LUMO_TIME_S time, const LUMO_SEPH_S* seph, double* rs, double* dts, double* var) {
  if (!seph || !rs || !dts || !var) return;
  rtkcore::seph_position(*seph, LUMO_timediff(time, seph->t0), rs, dts);
  *var = rtkcore::ephemeris_variance(false, seph->sva);
}

LUMO_EXPORT double LUMO_seph2clk(LUMO_TIME_S time, const LUMO_SEPH_S* seph) {
  if (!seph) return 0.0;
  return rtkcore::seph_clock(*seph, LUMO_timediff(time, seph->t0));
}

LUMO_EXPORT void LUMO_alm2pos(LUMO_TIME_S time, const LUMO_ALM_S* alm, double* rs, double* dts) {
  if (!alm || !rs || !dts) return;
  const bool galileo = system_of(alm->sat, nullptr) == LUMO_SYS_GAL;
  rtkcore::alm_position(*alm, galileo, LUMO_timediff(time, alm->toa), rs, dts);
}

LUMO_EXPORT int LUMO_getseleph(int sys) {
  const int slot = rtkcore::selection_index(sys);
  return slot < 0 ? 0 : g_selection[slot].load(std::memory_order_relaxed);
}

LUMO_EXPORT void LUMO_setseleph(int sys, int sel) {
  const int slot = rtkcore::selection_index(sys);
  if (slot >= 0) g_selection[slot].store(sel, std::memory_order_relaxed);
}

LUMO_EXPORT void LUMO_satposs(LUMO_TIME_S teph, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav,
                              int ephopt, double* rs, double* dts, double* var, int* svh) {
  if (!obs || !nav || !rs || !dts || !var || !svh || n <= 0) return;
  const int count = n < LUMO_SATPOSS_MAX ? n : LUMO_SATPOSS_MAX;
  std::memset(rs, 0, sizeof(double) * 6 * count);
  std::memset(dts, 0, sizeof(double) * 2 * count);
  std::memset(var, 0, sizeof(double) * count);
  std::memset(svh, 0, sizeof(int) * count);
  bool wanted[LUMO_MAXSAT] = {};
  for (int i = 0; i < count; ++i) {
    if (obs[i].sat >= 1 && obs[i].sat <= LUMO_MAXSAT) wanted[obs[i].sat - 1] = true;
  }
  Selection selection;
  select_for_epoch(teph, wanted, *nav, selection);

  for (int i = 0; i < count; ++i) {
    const int sat = obs[i].sat;
    if (sat < 1 || sat > LUMO_MAXSAT) continue;
    double pr = 0.0;
    for (int f = 0; f < kPseudorangeSlots && pr == 0.0; ++f) pr = obs[i].P[f];
    if (pr == 0.0) continue;
    LUMO_TIME_S time = LUMO_timeadd(obs[i].time, -pr / rtkcore::kLightSpeed);
    double dt = 0.0;
    if (!broadcast_clock(time, sat, *nav, selection, &dt)) continue;
    time = LUMO_timeadd(time, -dt);
    // Only broadcast ephemerides give positions: no SBAS corrections are held, other options have no data.
    if (ephopt != LUMO_EPHOPT_BRDC ||
        !broadcast_position(time, sat, *nav, selection, rs + 6 * i, dts + 2 * i, var + i, svh + i)) {
      std::memset(rs + 6 * i, 0, sizeof(double) * 6);
      dts[2 * i] = dts[2 * i + 1] = var[i] = 0.0;
      svh[i] = -1;
    }
  }
}

}  // extern "C"
