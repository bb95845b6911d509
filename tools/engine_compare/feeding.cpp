#include "feeding.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine_compare {

namespace {

constexpr double kLightSpeed = 299792458.0;  // m/s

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

// The receiver's records as its clock stamps them when it runs `offset` s ahead: times later, pseudoranges and
// phases longer by as much.
void clock_ahead(Records& records, double offset, const LUMO_NAV_S& nav) {
  for (LUMO_OBS_DATA_S& o : records) {
    o.time = LUMO_timeadd(o.time, offset);
    for (int f = 0; f < LUMO_NSLOT; ++f) {
      if (o.P[f] != 0.0) o.P[f] += kLightSpeed * offset;
      if (o.L[f] != 0.0) o.L[f] += LUMO_sat2freq(o.sat, o.code[f], &nav) * offset;
    }
  }
}

void raise_code(Records& records, int prn, double error) {
  const int sat = LUMO_satno(LUMO_SYS_GPS, prn);
  for (LUMO_OBS_DATA_S& o : records) {
    if (o.sat == sat && o.P[0] != 0.0) o.P[0] += error;
  }
}

}  // namespace

std::vector<int> fed_tenths(const Case& c) {
  constexpr int kLast = (SimulatedRun::kEpochCount - 1) * kTenthsPerSecond;
  constexpr int kOutageAfter = kOutageFrom * kTenthsPerSecond, kOutageBefore = kOutageTo * kTenthsPerSecond;
  std::vector<int> fed;
  for (int t = 0; t <= kLast; t += c.step_tenths) {
    const bool missed = c.fault == Fault::kMissedEpoch && t == kMissedSecond * kTenthsPerSecond;
    const bool out = c.fault == Fault::kOutage && t > kOutageAfter && t < kOutageBefore;
    if (!missed && !out) fed.push_back(t);
  }
  return fed;
}

std::vector<bool> spoiled_epochs(const Case& c, const std::vector<int>& fed) {
  std::vector<bool> spoiled(fed.size(), false);
  if (c.fault != Fault::kRoverCode && c.fault != Fault::kBaseCode) return spoiled;
  if (c.fault_epochs == 1) {
    constexpr int kNear = kSingleOutlierNear * kTenthsPerSecond;
    const auto nearest = std::min_element(fed.begin(), fed.end(),
                                          [](int a, int b) { return std::abs(a - kNear) < std::abs(b - kNear); });
    spoiled[static_cast<size_t>(nearest - fed.begin())] = true;
    return spoiled;
  }
  const auto first = std::lower_bound(fed.begin(), fed.end(), kLongOutlierFrom * kTenthsPerSecond);
  for (size_t i = static_cast<size_t>(first - fed.begin()), n = 0; i < fed.size() && n < kLongOutlierEpochs;
       ++i, ++n) {
    spoiled[i] = true;
  }
  return spoiled;
}

Records epoch_records(const Case& c, const SimulatedRun& run, int tenths, bool spoiled) {
  Records rover = rover_records(run, tenths);
  Records base = run.base[static_cast<size_t>(tenths / kTenthsPerSecond)];
  if (c.fault == Fault::kClockOffset) clock_ahead(rover, c.clock_offset, run.nav.get());
  if (spoiled && c.fault == Fault::kRoverCode) raise_code(rover, kRoverOutlierPrn, c.code_error);
  if (spoiled && c.fault == Fault::kBaseCode) raise_code(base, kBaseOutlierPrn, c.code_error);
  rover.insert(rover.end(), base.begin(), base.end());
  return rover;
}

}  // namespace engine_compare
