// lumo's satellite orbits and clocks over the shared core, the process-wide ephemeris selection and the
// positions of an epoch's satellites.
#include "ephemeris_choice.hpp"

#include "rtkcore/geometry.hpp"
#include "rtkcore/orbit.hpp"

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

// The broadcast clock of a satellite by its chosen ephemeris.
bool broadcast_clock(LUMO_TIME_S time, int sat, const LUMO_NAV_S& nav, const lumo::engine::EphemerisChoice& s,
                     double* dt) {
  if (const LUMO_EPH_S* e = s.broadcast(nav, sat)) {
    *dt = LUMO_eph2clk(time, e);
  } else if (const LUMO_GEPH_S* g = s.glonass(nav, sat)) {
    *dt = LUMO_geph2clk(time, g);
  } else if (const LUMO_SEPH_S* e = s.sbas(nav, sat)) {
    *dt = LUMO_seph2clk(time, e);
  } else {
    return false;
  }
  return true;
}

// The broadcast position, velocity and clock of a satellite, and the ephemeris health.
bool broadcast_position(LUMO_TIME_S time, int sat, const LUMO_NAV_S& nav, const lumo::engine::EphemerisChoice& s,
                        double* rs, double* dts, double* var, int* svh) {
  if (const LUMO_EPH_S* e = s.broadcast(nav, sat)) {
    return position_and_velocity(time, e, LUMO_eph2pos, rs, dts, var, svh);
  }
  if (const LUMO_GEPH_S* g = s.glonass(nav, sat)) {
    return position_and_velocity(time, g, LUMO_geph2pos, rs, dts, var, svh);
  }
  if (const LUMO_SEPH_S* e = s.sbas(nav, sat)) {
    return position_and_velocity(time, e, LUMO_seph2pos, rs, dts, var, svh);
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
  lumo::engine::EphemerisChoice choice;
  lumo::engine::choose_ephemerides(teph, obs, n, *nav, choice);
  lumo::engine::satellite_states(obs, n, *nav, ephopt, choice, rs, dts, var, svh);
}

}  // extern "C"

namespace lumo::engine {
namespace {

// The chosen record of a satellite in an array, or null.
template <typename Record>
const Record* chosen(const std::array<rtkcore::Nearest, LUMO_MAXSAT>& choice, const Record* records, int sat) {
  if (sat < 1 || sat > LUMO_MAXSAT || !records) return nullptr;
  const int i = choice[sat - 1].index;
  return i >= 0 ? &records[i] : nullptr;
}

}  // namespace

const LUMO_EPH_S* EphemerisChoice::broadcast(const LUMO_NAV_S& nav, int sat) const {
  return chosen(eph, nav.eph, sat);
}

const LUMO_GEPH_S* EphemerisChoice::glonass(const LUMO_NAV_S& nav, int sat) const {
  return chosen(geph, nav.geph, sat);
}

const LUMO_SEPH_S* EphemerisChoice::sbas(const LUMO_NAV_S& nav, int sat) const {
  return chosen(seph, nav.seph, sat);
}

// One pass over each array finds the nearest ephemeris of every satellite of the epoch at once.
void choose_ephemerides(LUMO_TIME_S teph, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S& nav,
                        EphemerisChoice& choice) {
  choice = EphemerisChoice{};
  bool wanted[LUMO_MAXSAT] = {};
  for (int i = 0; i < n && i < LUMO_SATPOSS_MAX; ++i) {
    if (obs[i].sat >= 1 && obs[i].sat <= LUMO_MAXSAT) wanted[obs[i].sat - 1] = true;
  }
  // Galileo: the selected data source, and no ephemeris whose toe is at or after the time.
  rtkcore::choose_ephemerides(
      nav, wanted, LUMO_MAXSAT, [teph](const auto& record) { return LUMO_timediff(teph, record.toe); },
      [](int sat) { return system_of(sat, nullptr); }, LUMO_getseleph(LUMO_SYS_GAL), true, choice.eph.data(),
      choice.geph.data());
  for (int i = 0; nav.seph && i < nav.ns; ++i) {
    const LUMO_SEPH_S& e = nav.seph[i];
    if (e.sat < 1 || e.sat > LUMO_MAXSAT || !wanted[e.sat - 1]) continue;
    choice.seph[e.sat - 1].offer(i, LUMO_timediff(teph, e.t0), kSbasWindow);
  }
}

void satellite_states(const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S& nav, int ephopt,
                      const EphemerisChoice& choice, double* rs, double* dts, double* var, int* svh) {
  const int count = n < LUMO_SATPOSS_MAX ? n : LUMO_SATPOSS_MAX;
  std::memset(rs, 0, sizeof(double) * 6 * count);
  std::memset(dts, 0, sizeof(double) * 2 * count);
  std::memset(var, 0, sizeof(double) * count);
  std::memset(svh, 0, sizeof(int) * count);
  for (int i = 0; i < count; ++i) {
    const int sat = obs[i].sat;
    if (sat < 1 || sat > LUMO_MAXSAT) continue;
    double pr = 0.0;
    for (int f = 0; f < kPseudorangeSlots && pr == 0.0; ++f) pr = obs[i].P[f];
    if (pr == 0.0) continue;
    LUMO_TIME_S time = LUMO_timeadd(obs[i].time, -pr / rtkcore::kLightSpeed);
    double dt = 0.0;
    if (!broadcast_clock(time, sat, nav, choice, &dt)) continue;
    time = LUMO_timeadd(time, -dt);
    // Only broadcast ephemerides give positions: no SBAS corrections are held, other options have no data.
    if (ephopt != LUMO_EPHOPT_BRDC ||
        !broadcast_position(time, sat, nav, choice, rs + 6 * i, dts + 2 * i, var + i, svh + i)) {
      std::memset(rs + 6 * i, 0, sizeof(double) * 6);
      dts[2 * i] = dts[2 * i + 1] = var[i] = 0.0;
      svh[i] = -1;
    }
  }
}

}  // namespace lumo::engine
