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

// Range with earth rotation, less the satellite clock, plus the hydrostatic delay of each record seen from an
// ECEF position, with the ephemerides selected at teph; 0 where the satellite has no position.
inline std::vector<double> model_terms(const Records& records, const LUMO_NAV_S& nav, const double* position,
                                       LUMO_TIME_S teph) {
  const int n = static_cast<int>(records.size());
  std::vector<double> rs(6 * records.size()), dts(2 * records.size()), var(records.size()), model(records.size());
  std::vector<int> svh(records.size());
  LUMO_satposs(teph, records.data(), n, &nav, LUMO_EPHOPT_BRDC, rs.data(), dts.data(), var.data(), svh.data());
  double pos[3];
  LUMO_ecef2pos(position, pos);
  const double zenith[2] = {0.0, 3.1415926535897932 / 2.0};
  for (int i = 0; i < n; ++i) {
    double e[3], azel[2];
    const double range = LUMO_geodist(&rs[6 * i], position, e);
    if (range <= 0.0) continue;
    LUMO_satazel(pos, e, azel);
    const LUMO_TIME_S t = records[i].time;
    model[i] = range - kLight * dts[2 * i] + LUMO_tropmapf(t, pos, azel, nullptr) * LUMO_tropmodel(t, pos, zenith, 0.0);
  }
  return model;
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

  // Records of the truth as observed at `position` dt seconds later.
  Records moved(const Records& records, const double* position, double dt) const {
    const LUMO_TIME_S teph = records.empty() ? LUMO_TIME_S{} : records[0].time;
    const std::vector<double> at_truth = model_terms(records, nav_, truth_.data(), teph);
    return shifted(records, dt, [&](const Records& out) {
      std::vector<double> shift = model_terms(out, nav_, position, teph);
      for (size_t i = 0; i < shift.size(); ++i) shift[i] = shift[i] && at_truth[i] ? shift[i] - at_truth[i] : kNoShift;
      return shift;
    });
  }

  // Records of the truth as lumo's models see them: ranges and phases moved together so that the pseudorange is
  // the model terms at the truth. For a system whose broadcast orbits do not follow the simulator's sky (its
  // GLONASS); the phase keeps its ambiguity. Records of other systems stay as they are.
  Records modelled(const Records& records, int systems) const {
    if (!systems) return records;
    const LUMO_TIME_S teph = records.empty() ? LUMO_TIME_S{} : records[0].time;
    return shifted(records, 0.0, [&](const Records& out) {
      std::vector<double> shift = model_terms(out, nav_, truth_.data(), teph);
      for (size_t i = 0; i < shift.size(); ++i) {
        const bool mine = LUMO_satsys(records[i].sat, nullptr) & systems;
        shift[i] = mine && shift[i] && records[i].P[0] ? shift[i] - records[i].P[0] : kNoShift;
      }
      return shift;
    });
  }

  // The rover's records (receiver 1), moved dt seconds along at the truth.
  Records rover(const Records& epoch, double dt = 0.0, Noise* noise = nullptr) const {
    Records out = dt != 0.0 ? moved(epoch, truth_.data(), dt) : epoch;
    for (LUMO_OBS_DATA_S& o : out) {
      o.rcv = 1;
      if (noise) noise->add(o, nav_);
    }
    return out;
  }

  // The base's records (receiver 2) at `position`, dt seconds along, with the added cycles. Its clock's lead
  // shows in every range and phase; the time tags stay those of the clock.
  Records base(const Records& epoch, const std::array<double, 3>& position, double dt = 0.0,
               Noise* noise = nullptr) const {
    Records out = moved(epoch, position.data(), dt - kBaseClock);
    for (size_t i = 0; i < out.size(); ++i) {
      LUMO_OBS_DATA_S& b = out[i];
      b.rcv = 2;
      b.time = LUMO_timeadd(epoch[i].time, dt);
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

  // The records dt seconds along with every range and phase of record i moved by shift_of(moved records)[i]: the
  // pseudorange sets the transmission time and with it the shift, so this repeats until no shift changes.
  template <typename Shift>
  Records shifted(const Records& records, double dt, Shift shift_of) const {
    constexpr int kMaxRounds = 10;
    Records out = records;
    std::vector<double> shift(records.size(), 0.0);
    for (int round = 0; round < kMaxRounds; ++round) {
      for (size_t i = 0; i < out.size(); ++i) {
        const double s = shift[i] == kNoShift ? 0.0 : shift[i];
        out[i].time = LUMO_timeadd(records[i].time, dt);
        for (int f = 0; f < LUMO_NSLOT; ++f) out[i].P[f] = records[i].P[f] != 0.0 ? records[i].P[f] + s : 0.0;
      }
      const std::vector<double> next = shift_of(out);
      const bool settled = next == shift;
      shift = next;
      if (settled) break;
    }
    for (size_t i = 0; i < out.size(); ++i) {
      if (shift[i] == kNoShift) {
        out[i] = records[i];
        out[i].time = LUMO_timeadd(records[i].time, dt);
        continue;
      }
      for (int f = 0; f < LUMO_NSLOT; ++f) {
        out[i].P[f] = records[i].P[f] != 0.0 ? records[i].P[f] + shift[i] : 0.0;
        const double freq = LUMO_sat2freq(out[i].sat, out[i].code[f], &nav_);
        if (out[i].L[f] != 0.0 && freq > 0.0) out[i].L[f] = records[i].L[f] + shift[i] * freq / kLight;
      }
    }
    return out;
  }

  const LUMO_NAV_S& nav_;
  std::array<double, 3> truth_;
};

}  // namespace sim_static
