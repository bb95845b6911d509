// A base receiver derived from the simulated static data set (one receiver at a known position): each record
// moved to another position, and where asked to another time, by the change of the model terms that the
// relative filter takes off an observation (range with earth rotation, satellite clock, hydrostatic delay),
// computed with lumo's own routines. Double differences against the unmoved records are then exact, so the
// truth baseline and the true integers are known. The base's phases carry known whole cycles per satellite
// and slot (identical records would leave every bias estimate exactly 0, which the engine reads as "not
// initialised"), and its clock runs ahead of the rover's (identical pseudoranges would do the same to the
// bias estimates of a zero baseline); seeded white noise can be added to either receiver. No test framework
// here: benchmarks use it.
#pragma once

#include "lumo_rtk.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace sim_static {

using Records = std::vector<LUMO_OBS_DATA_S>;

inline constexpr double kLight = 299792458.0;
inline constexpr double kCodeNoise = 0.3;     // m, standard deviation of the seeded noise
inline constexpr double kPhaseNoise = 0.003;  // m
inline constexpr double kBaseClock = 1e-6;    // s the base's clock runs ahead

// The whole cycles added to the base's phase of a satellite and slot: known, non-zero, different per satellite.
inline int added_cycles(int sat, int slot) { return 1 + (sat * 7 + slot * 3) % 17; }

// Range with earth rotation, less the satellite clock, plus the hydrostatic delay of a record seen from an ECEF
// position, with the ephemerides selected at teph; 0 when the satellite has no position.
inline double model_terms(const LUMO_OBS_DATA_S& o, const LUMO_NAV_S& nav, const double* position, LUMO_TIME_S teph) {
  double rs[6], dts[2], var, e[3], pos[3], azel[2];
  int svh;
  LUMO_satposs(teph, &o, 1, &nav, LUMO_EPHOPT_BRDC, rs, dts, &var, &svh);
  const double range = LUMO_geodist(rs, position, e);
  if (range <= 0.0) return 0.0;
  LUMO_ecef2pos(position, pos);
  LUMO_satazel(pos, e, azel);
  const double zenith[2] = {0.0, 3.1415926535897932 / 2.0};
  return range - kLight * dts[0] + LUMO_tropmapf(o.time, pos, azel, nullptr) * LUMO_tropmodel(o.time, pos, zenith, 0.0);
}

// Seeded white noise on pseudoranges and phases.
class Noise {
 public:
  explicit Noise(uint32_t seed) : gen_(seed) {}
  void add(LUMO_OBS_DATA_S& o, const LUMO_NAV_S& nav) {
    for (int f = 0; f < LUMO_NFREQ; ++f) {
      if (o.P[f] != 0.0) o.P[f] += code_(gen_);
      const double freq = LUMO_sat2freq(o.sat, o.code[f], &nav);
      if (o.L[f] != 0.0 && freq > 0.0) o.L[f] += phase_(gen_) * freq / kLight;
    }
  }

 private:
  std::mt19937 gen_;
  std::normal_distribution<double> code_{0.0, kCodeNoise}, phase_{0.0, kPhaseNoise};
};

class DerivedBase {
 public:
  DerivedBase(const LUMO_NAV_S& nav, const std::array<double, 3>& truth) : nav_(nav), truth_(truth) {}

  // An ECEF position east, north and up of the truth.
  std::array<double, 3> offset(double east, double north, double up) const {
    double pos[3], enu[3] = {east, north, up}, d[3];
    LUMO_ecef2pos(truth_.data(), pos);
    LUMO_enu2ecef(pos, enu, d);
    return {truth_[0] + d[0], truth_[1] + d[1], truth_[2] + d[2]};
  }

  // A record of the truth as observed at `position` dt seconds later.
  LUMO_OBS_DATA_S moved(const LUMO_OBS_DATA_S& record, const double* position, double dt) const {
    const double at_truth = model_terms(record, nav_, truth_.data(), record.time);
    return shifted(record, LUMO_timeadd(record.time, dt), [&](const LUMO_OBS_DATA_S& out) {
      const double model = model_terms(out, nav_, position, record.time);
      return model != 0.0 && at_truth != 0.0 ? model - at_truth : kNoShift;
    });
  }

  // A record of the truth as lumo's models see it: ranges and phases moved together so that the pseudorange is
  // the model terms at the truth. For a system whose broadcast orbits do not follow the simulator's sky (its
  // GLONASS); the phase keeps its ambiguity.
  LUMO_OBS_DATA_S modelled(const LUMO_OBS_DATA_S& record) const {
    return shifted(record, record.time, [&](const LUMO_OBS_DATA_S& out) {
      const double model = model_terms(out, nav_, truth_.data(), record.time);
      return model != 0.0 && record.P[0] != 0.0 ? model - record.P[0] : kNoShift;
    });
  }

  // The records with those of the given systems modelled.
  Records modelled(Records epoch, int systems) const {
    for (LUMO_OBS_DATA_S& o : epoch) {
      if (LUMO_satsys(o.sat, nullptr) & systems) o = modelled(o);
    }
    return epoch;
  }

  // The rover's records (receiver 1), moved dt seconds along at the truth.
  Records rover(const Records& epoch, double dt = 0.0, Noise* noise = nullptr) const {
    Records out;
    for (const LUMO_OBS_DATA_S& o : epoch) {
      out.push_back(dt != 0.0 ? moved(o, truth_.data(), dt) : o);
      out.back().rcv = 1;
      if (noise) noise->add(out.back(), nav_);
    }
    return out;
  }

  // The base's records (receiver 2) at `position`, dt seconds along, with the added cycles. Its clock's lead
  // shows in every range and phase; the time tags stay those of the clock.
  Records base(const Records& epoch, const std::array<double, 3>& position, double dt = 0.0,
               Noise* noise = nullptr) const {
    Records out;
    for (const LUMO_OBS_DATA_S& o : epoch) {
      out.push_back(moved(o, position.data(), dt - kBaseClock));
      LUMO_OBS_DATA_S& b = out.back();
      b.rcv = 2;
      b.time = LUMO_timeadd(o.time, dt);
      for (int f = 0; f < LUMO_NSLOT; ++f) {
        const double freq = LUMO_sat2freq(b.sat, b.code[f], &nav_);
        if (b.P[f] != 0.0) b.P[f] += kLight * kBaseClock;
        if (b.L[f] != 0.0 && freq > 0.0) b.L[f] += kBaseClock * freq + (f < LUMO_NFREQ ? added_cycles(b.sat, f) : 0);
      }
      if (noise) noise->add(b, nav_);
    }
    return out;
  }

 private:
  static constexpr double kNoShift = 1e300;  // the record cannot be moved: it stays as it is

  // The record at `time` with every range and phase moved by shift_of(moved record): the pseudorange sets the
  // transmission time and with it the shift, so this repeats until the shift stops changing.
  template <typename Shift>
  LUMO_OBS_DATA_S shifted(const LUMO_OBS_DATA_S& record, LUMO_TIME_S time, Shift shift_of) const {
    constexpr int kMaxRounds = 10;
    LUMO_OBS_DATA_S out = record;
    out.time = time;
    double shift = 0.0;
    for (int round = 0; round < kMaxRounds; ++round) {
      for (int f = 0; f < LUMO_NSLOT; ++f) out.P[f] = record.P[f] != 0.0 ? record.P[f] + shift : 0.0;
      const double next = shift_of(out);
      if (next == kNoShift) return record;
      const bool settled = next == shift;
      shift = next;
      if (settled) break;
    }
    for (int f = 0; f < LUMO_NSLOT; ++f) {
      out.P[f] = record.P[f] != 0.0 ? record.P[f] + shift : 0.0;
      const double freq = LUMO_sat2freq(out.sat, out.code[f], &nav_);
      if (out.L[f] != 0.0 && freq > 0.0) out.L[f] = record.L[f] + shift * freq / kLight;
    }
    return out;
  }

  const LUMO_NAV_S& nav_;
  std::array<double, 3> truth_;
};

}  // namespace sim_static
