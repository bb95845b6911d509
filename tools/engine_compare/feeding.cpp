#include "feeding.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine_compare {

namespace {

// A value and its rate at each end of a 1 s step, at the fraction s of it: the cubic whose values and slopes
// match at both ends, which follows a satellite's range to well within a millimetre over a second.
double hermite(double v0, double rate0, double v1, double rate1, double s) {
  const double s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * rate0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * rate1;
}

// The rover's record of one satellite at the fraction s between its records a and b one second apart: phase
// and pseudorange of each signal both ends measure with a Doppler (phase falls by the Doppler in cycles a second),
// the Doppler itself in between. Signals not measured at both ends are left out.
LUMO_OBS_DATA_S interpolated(const LUMO_OBS_DATA_S& a, const LUMO_OBS_DATA_S& b, double s, const LUMO_NAV_S& nav) {
  LUMO_OBS_DATA_S o = a;
  o.time = LUMO_timeadd(a.time, s);
  for (int f = 0; f < LUMO_NSLOT; ++f) {
    o.P[f] = o.L[f] = 0.0;
    o.D[f] = 0.0f;
    const double frequency = LUMO_sat2freq(a.sat, a.code[f], &nav);
    if (a.code[f] == 0 || a.code[f] != b.code[f] || a.D[f] == 0.0f || b.D[f] == 0.0f || frequency <= 0.0) continue;
    const double cycles0 = -a.D[f], cycles1 = -b.D[f];  // phase rate, cycles/s
    o.D[f] = static_cast<float>(a.D[f] + (b.D[f] - a.D[f]) * s);
    if (a.L[f] != 0.0 && b.L[f] != 0.0) o.L[f] = hermite(a.L[f], cycles0, b.L[f], cycles1, s);
    const double wavelength = kLightSpeed / frequency;
    if (a.P[f] != 0.0 && b.P[f] != 0.0) {
      o.P[f] = hermite(a.P[f], cycles0 * wavelength, b.P[f], cycles1 * wavelength, s);
    }
  }
  return o;
}

// The rover's records at a time: those of its epoch, or between two epochs those of the satellites both hold.
Records rover_records(const SimulatedRun& run, int tenths) {
  const size_t second = static_cast<size_t>(tenths / kTenthsPerSecond);
  const int tenth = tenths % kTenthsPerSecond;
  if (tenth == 0) return run.rover[second];
  const Records& before = run.rover[second];
  const Records& after = run.rover[second + 1];
  const double fraction = tenth / static_cast<double>(kTenthsPerSecond);
  Records out;
  for (const LUMO_OBS_DATA_S& a : before) {
    const auto b = std::find_if(after.begin(), after.end(), [&a](const LUMO_OBS_DATA_S& o) { return o.sat == a.sat; });
    if (b != after.end()) out.push_back(interpolated(a, *b, fraction, run.nav.get()));
  }
  return out;
}

}  // namespace

std::vector<int> fed_tenths(const Case& c) {
  constexpr int kOutageAfter = kOutageFrom * kTenthsPerSecond, kOutageBefore = kOutageTo * kTenthsPerSecond;
  std::vector<int> fed;
  for (int t = c.first_second * kTenthsPerSecond; t <= c.last_second * kTenthsPerSecond; t += c.step_tenths) {
    const bool missed = c.fault == Fault::kMissedEpoch && t == kMissedSecond * kTenthsPerSecond;
    const bool out = c.fault == Fault::kOutage && t > kOutageAfter && t < kOutageBefore;
    if (!missed && !out) fed.push_back(t);
  }
  return fed;
}

Records pair_records(const Case& c, const SimulatedRun& run, int tenths, const EpochFault& at) {
  Records rover = rover_records(run, tenths);
  Records base = run.base[static_cast<size_t>(tenths / kTenthsPerSecond)];
  apply_fault(c, at, c.receiver == Receiver::kRover ? rover : base, run.nav.get());
  rover.insert(rover.end(), base.begin(), base.end());
  return rover;
}

std::vector<double> epoch_seconds(const StationRun& run) {
  std::vector<double> seconds;
  for (const Records& epoch : run.epochs) seconds.push_back(LUMO_timediff(epoch[0].time, run.epochs[0][0].time));
  return seconds;
}

Records station_records(const Case& c, const StationRun& run, size_t epoch, const EpochFault& at) {
  Records records = run.epochs[epoch];
  apply_fault(c, at, records, run.nav.get());
  return records;
}

Feed::Feed(const Case& c, const Sources& sources) : case_(c) {
  if (is_simulated_pair(c.source)) {
    pair_ = sources.pairs.at(c.source);
    tenths_ = fed_tenths(c);
    for (int t : tenths_) seconds_.push_back(t / static_cast<double>(kTenthsPerSecond));
  } else {
    station_ = sources.stations.at(c.source);
    seconds_ = epoch_seconds(*station_);
  }
  faults_ = epoch_faults(c, seconds_);
}

Records Feed::records(size_t i) const {
  return pair_ ? pair_records(case_, *pair_, tenths_[i], faults_[i]) : station_records(case_, *station_, i, faults_[i]);
}

const LUMO_NAV_S& Feed::nav() const { return pair_ ? pair_->nav.get() : station_->nav.get(); }

const Position& Feed::rover_truth(size_t i) const {
  return pair_ ? pair_->rover_truth_at(tenths_[i]) : station_->position;
}

const Position& Feed::base_truth(size_t i) const {
  return pair_ ? pair_->base_truth_at(tenths_[i]) : station_->position;
}

}  // namespace engine_compare
