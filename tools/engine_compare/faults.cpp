#include "faults.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace engine_compare {

namespace {

constexpr uint8_t kLossOfLockFlag = 0x01, kHalfCycleFlag = 0x02;
constexpr int kMostCycles = 1000;     // the largest jump looked for that keeps the geometry-free phase
constexpr double kWholeCycle = 1e-6;  // cycles: how near a whole number counts as one

// The simulated pairs' times (their 10 minutes), sim-static's 4 hours and the station stretches' 2 hours.
constexpr FaultTimes kPairTimes{300.0, 100.0};
constexpr FaultTimes kSimStaticTimes{7200.0, 7200.0};
constexpr FaultTimes kStretchTimes{3600.0, 3600.0};

size_t nearest(const std::vector<double>& fed, double near) {
  const auto it = std::min_element(fed.begin(), fed.end(),
                                   [near](double a, double b) { return std::fabs(a - near) < std::fabs(b - near); });
  return static_cast<size_t>(it - fed.begin());
}

bool phase_fault(Fault f) { return f == Fault::kSlip || f == Fault::kLossOfLock || f == Fault::kHalfCycle; }

// The fewest whole cycles of two carriers that span the same range: jumps of these leave the geometry-free phase
// as it was (77 and 60 for GPS L1 and L2).
std::pair<int, int> same_range_cycles(double f1, double f2) {
  for (int n2 = 1; n2 <= kMostCycles; ++n2) {
    const double n1 = n2 * f1 / f2;
    if (std::fabs(n1 - std::round(n1)) < kWholeCycle) return {static_cast<int>(std::lround(n1)), n2};
  }
  throw std::runtime_error("no whole cycles of the two carriers span the same range");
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

void spoil_record(const Case& c, const EpochFault& at, const Spoil& s, LUMO_OBS_DATA_S& o, const LUMO_NAV_S& nav) {
  if (c.fault == Fault::kCode && at.code && o.P[0] != 0.0) o.P[0] += s.size;
  if (c.fault == Fault::kSlip && at.slipped && o.L[0] != 0.0) o.L[0] += s.size;
  if (c.fault == Fault::kHalfCycle && at.half_cycle && o.L[0] != 0.0) {
    o.L[0] += s.size;
    o.LLI[0] |= kHalfCycleFlag;
  }
  if (c.fault == Fault::kLossOfLock && at.slipped && o.L[0] != 0.0 && o.L[1] != 0.0) {
    const auto [n1, n2] =
        same_range_cycles(LUMO_sat2freq(o.sat, o.code[0], &nav), LUMO_sat2freq(o.sat, o.code[1], &nav));
    o.L[0] += n1;
    o.L[1] += n2;
    if (at.slip_starts) {
      o.LLI[0] |= kLossOfLockFlag;
      o.LLI[1] |= kLossOfLockFlag;
    }
  }
}

}  // namespace

FaultTimes fault_times(Source source) {
  if (is_simulated_pair(source)) return kPairTimes;
  if (source == Source::kSimStatic || source == Source::kSimStaticAtmosphere) return kSimStaticTimes;
  return kStretchTimes;
}

std::vector<EpochFault> epoch_faults(const Case& c, const std::vector<double>& fed_seconds) {
  std::vector<EpochFault> out(fed_seconds.size());
  if (fed_seconds.empty()) return out;
  const FaultTimes times = fault_times(c.source);
  if (c.fault == Fault::kCode && c.fault_epochs == 1) {
    out[nearest(fed_seconds, times.near)].code = true;
  } else if (c.fault == Fault::kCode) {
    const auto first = std::lower_bound(fed_seconds.begin(), fed_seconds.end(), times.from);
    const size_t from = static_cast<size_t>(first - fed_seconds.begin());
    for (size_t i = from, n = 0; i < fed_seconds.size(); ++i, ++n) {
      out[i].code = c.fault_seconds ? fed_seconds[i] < fed_seconds[from] + c.fault_seconds
                                    : n < static_cast<size_t>(c.fault_epochs);
    }
  } else if (phase_fault(c.fault)) {
    const size_t at = nearest(fed_seconds, times.near);
    out[at].slip_starts = true;
    for (size_t i = at; i < out.size(); ++i) {
      out[i].slipped = true;
      out[i].half_cycle = i - at < kHalfCycleEpochs;
    }
  }
  return out;
}

void apply_fault(const Case& c, const EpochFault& at, Records& records, const LUMO_NAV_S& nav) {
  if (c.fault == Fault::kClockOffset) clock_ahead(records, c.clock_offset, nav);
  for (const Spoil& s : c.spoils) {
    for (LUMO_OBS_DATA_S& o : records) {
      if (o.sat == s.sat) spoil_record(c, at, s, o, nav);
    }
  }
}

}  // namespace engine_compare
