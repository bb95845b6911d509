// Pseudoranges on the first frequency that no satellite of the system can give beside the others of the epoch
// (negative, zero-ish, far too short or far too long, or farther from the other GPS pseudoranges than GPS orbits
// reach), on the rover (in every mode) or on the base (in the relative modes) of the simulated two-receiver data
// set, on one or four GPS satellites (the reference among them), for one epoch or twenty: each counts as not
// observed, and every epoch is solved exactly as with that pseudorange missing. So does a base pseudorange that
// does not fit its satellite's range at the base's given position beside the others (not in the moving-base mode,
// whose base is placed by its own single solution). Values just within those bounds stay observed.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace rtk_bad_pseudorange {

using relative_test::Engine;

constexpr int kBadFrom = 20, kOnTimeAfter = 10;
constexpr double kSameSolution = 1e-9;  // m
constexpr double kMargin = 1000.0;      // m on either side of a bound
// How far apart two GPS pseudoranges of one receiver and epoch can be (m): from the nearest a GPS orbit (25,900
// km from the earth's centre) comes to a receiver up to 100 km above the earth to the farthest radius (27,300 km),
// each widened by 1 ms of satellite clock.
constexpr double kSatelliteClockRoom = 299792458.0 * 1e-3;
constexpr double kGpsSpan = 27.3e6 + kSatelliteClockRoom - (25.9e6 - (6378137.0 + 100e3) - kSatelliteClockRoom);
// Two base pseudoranges fit the base's given position together when they differ from their satellites' ranges by
// no more than twice the 100 km that position may be off (m).
constexpr double kBaseRoom = 2 * 100e3;

enum Receiver { kRover = 1, kBase = 2 };

// How a bad value is made: put in place, added to the pseudorange, or placed from the nearest or the farthest of
// the receiver's other GPS pseudoranges of the epoch (those of the spoiled satellites' other frequencies
// included), one GPS span farther or nearer.
enum How { kValue, kShifted, kPastNearest, kShortOfFarthest };

struct BadRange {
  const char* name;
  double value;
  How how;
  bool rover, base;  // the receivers it is tried on
  bool observed;     // stays observed
};

const BadRange kBadRanges[] = {
    {"-1e7", -1e7, kValue, true, true, false},
    {"-1", -1.0, kValue, true, true, false},
    {"0", 0.0, kValue, true, true, false},
    {"1", 1.0, kValue, true, true, false},
    {"1e6", 1e6, kValue, true, true, false},
    {"5e7, beyond every orbit", 5e7, kValue, true, true, false},
    {"a span beyond the nearest, and more", kMargin, kPastNearest, true, true, false},
    {"a span beyond the nearest, and less", -kMargin, kPastNearest, true, false, true},
    {"a span short of the farthest, and less", kMargin, kShortOfFarthest, true, false, true},
    {"a span short of the farthest, and more", -kMargin, kShortOfFarthest, true, true, false},
    {"base range beyond the position room ahead", kBaseRoom + kMargin, kShifted, false, true, false},
    {"base range beyond the position room behind", -kBaseRoom - kMargin, kShifted, false, true, false},
    {"base range within the position room", kBaseRoom - kMargin, kShifted, false, true, true},
};

using Case = std::tuple<int, Receiver, int, int>;  // the mode, the receiver, satellites, epochs

struct Epoch {
  int taken, status;
  double position[3];
};

// GPS satellites both receivers track above the mask throughout, the reference satellite G13 among them.
constexpr int kSpoiledPrns[] = {5, 13, 14, 15};

bool spoiled(const LUMO_OBS_DATA_S& o, int satellites) {
  const int* end = kSpoiledPrns + satellites;
  int prn = 0;
  return LUMO_satsys(o.sat, &prn) == LUMO_SYS_GPS && std::find(kSpoiledPrns, end, prn) != end;
}

// The first-frequency pseudorange of the receiver's records of the first `satellites` of them made bad.
void spoil(sim_rtk::Records& records, int receiver, int satellites, const BadRange& bad) {
  double nearest = 1e99, farthest = -1e99;  // of the receiver's other GPS pseudoranges, every frequency
  for (const LUMO_OBS_DATA_S& o : records) {
    if (o.rcv != receiver || LUMO_satsys(o.sat, nullptr) != LUMO_SYS_GPS) continue;
    for (int f = spoiled(o, satellites) ? 1 : 0; f < LUMO_NSLOT; ++f) {
      if (o.P[f] == 0.0) continue;
      nearest = std::min(nearest, o.P[f]);
      farthest = std::max(farthest, o.P[f]);
    }
  }
  for (LUMO_OBS_DATA_S& o : records) {
    if (o.rcv != receiver || !spoiled(o, satellites)) continue;
    switch (bad.how) {
      case kValue: o.P[0] = bad.value; break;
      case kShifted: o.P[0] += bad.value; break;
      case kPastNearest: o.P[0] = nearest + kGpsSpan + bad.value; break;
      case kShortOfFarthest: o.P[0] = farthest - kGpsSpan + bad.value; break;
    }
  }
}

class RtkBadPseudorange : public sim_rtk::SimRtk, public ::testing::WithParamInterface<Case> {
 protected:
  // The epochs from kBadFrom on, continued from before, with the spoiled pseudoranges in the bad epochs; also the
  // messages of those epochs.
  std::vector<Epoch> run(const Engine& before, const BadRange& bad, std::string* messages) const {
    const auto& [mode, receiver, satellites, epochs] = GetParam();
    Engine rtk(before);
    std::vector<Epoch> out;
    for (int k = kBadFrom; k < kBadFrom + epochs + kOnTimeAfter; ++k) {
      sim_rtk::Records records = data_->epochs()[static_cast<size_t>(k)];
      if (k < kBadFrom + epochs) spoil(records, receiver, satellites, bad);
      Epoch e{rtk.pos(records, data_->nav()), rtk->sol.status, {}};
      for (int i = 0; i < 3; ++i) e.position[i] = rtk->sol.pos_vel[i];
      out.push_back(e);
      if (messages) *messages += rtk.messages();
    }
    return out;
  }
};

// The first epoch at which two runs differ, or -1.
int first_difference(const std::vector<Epoch>& a, const std::vector<Epoch>& b) {
  for (size_t k = 0; k < a.size(); ++k) {
    const relative_test::Position p = {b[k].position[0], b[k].position[1], b[k].position[2]};
    if (a[k].taken != b[k].taken || a[k].status != b[k].status ||
        !(relative_test::distance(a[k].position, p) <= kSameSolution)) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

TEST_P(RtkBadPseudorange, NotObservedBeyondTheBounds) {
  const auto& [mode, receiver, satellites, epochs] = GetParam();
  Engine before(sim_rtk::options(mode, false));
  for (int k = 0; k < kBadFrom; ++k) before.pos(data_->epochs()[static_cast<size_t>(k)], data_->nav());
  const BadRange missing = {"missing", 0.0, kValue, true, true, false};
  const std::vector<Epoch> without = run(before, missing, nullptr);
  for (const BadRange& bad : kBadRanges) {
    if (!(receiver == kRover ? bad.rover : bad.base)) continue;
    if (bad.how == kShifted && mode == LUMO_PMODE_MOVEB) continue;  // its base is placed by its own single solution
    std::string messages;
    const int differs = first_difference(run(before, bad, &messages), without);
    if (bad.observed) {
      // Taken, it moves the solution, or the filter rejects its residual as an outlier.
      EXPECT_TRUE(differs >= 0 || messages.find("outlier rejected") != std::string::npos) << bad.name;
    } else {
      EXPECT_EQ(differs, -1) << bad.name << ": from epoch " << kBadFrom + differs << " on";
    }
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  const auto& [mode, receiver, satellites, epochs] = info.param;
  return "mode" + std::to_string(mode) + (receiver == kRover ? "_rover_" : "_base_") + std::to_string(satellites) +
         "sats_" + std::to_string(epochs) + "epochs";
}

// The rover in every mode, the base in the relative ones.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (int mode = LUMO_PMODE_SINGLE; mode <= LUMO_PMODE_PPP_FIXED; ++mode) {
    for (Receiver receiver : {kRover, kBase}) {
      if (receiver == kBase && (mode < LUMO_PMODE_DGPS || mode > LUMO_PMODE_FIXED)) continue;
      for (int satellites : {1, 4}) {
        for (int epochs : {1, 20}) all.emplace_back(mode, receiver, satellites, epochs);
      }
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, RtkBadPseudorange, ::testing::ValuesIn(cases()), case_name);

}  // namespace rtk_bad_pseudorange
