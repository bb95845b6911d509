// The faults change what a case feeds: every fault case of the matrix feeds other epochs or other records than the
// same case fed clean, on the receiver and the satellites its name gives; a loss of lock keeps the geometry-free
// phase and flags the jump alone; a half cycle is flagged while it lasts; a spoil of one minute spoils a minute of
// fed epochs at every rate.
#include "faults.hpp"
#include "feeding.hpp"
#include "loaded_sources.hpp"
#include "matrix.hpp"
#include "matrix_parts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace engine_compare {
namespace {

constexpr DataRow kStill{"still", Source::kStillRover, kGpsGalileo};
constexpr double kSameRange = 1e-6;  // m

bool same_record(const LUMO_OBS_DATA_S& a, const LUMO_OBS_DATA_S& b) {
  if (a.time.time != b.time.time || a.time.sec != b.time.sec || a.sat != b.sat || a.rcv != b.rcv) return false;
  for (int f = 0; f < LUMO_NSLOT; ++f) {
    if (a.SNR[f] != b.SNR[f] || a.LLI[f] != b.LLI[f] || a.code[f] != b.code[f] || a.L[f] != b.L[f] ||
        a.P[f] != b.P[f] || a.D[f] != b.D[f]) {
      return false;
    }
  }
  return true;
}

std::string clean_twin(const std::string& name) { return name.substr(0, name.rfind('/') + 1) + "clean"; }

class ComparisonFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cases_ = new std::vector<Case>(matrix());
    loaded_ = new LoadedSources(*cases_, ENGINE_COMPARE_DATA_DIR, ENGINE_COMPARE_STATION_DIR);
  }
  static void TearDownTestSuite() {
    delete loaded_;
    delete cases_;
  }
  static std::vector<Case>* cases_;
  static LoadedSources* loaded_;
};

std::vector<Case>* ComparisonFaults::cases_ = nullptr;
LoadedSources* ComparisonFaults::loaded_ = nullptr;

// Where the fault case first feeds something else than its twin: the fed times (a missed epoch, an outage), or the
// records of the first epoch that differs, each of which must be of the faulty receiver and satellites.
void expect_fault_feeds_otherwise(const Case& c, const Case& twin, const Sources& sources) {
  const Feed fault(c, sources), clean(twin, sources);
  std::vector<double> fault_times, clean_times;
  for (size_t i = 0; i < fault.size(); ++i) fault_times.push_back(fault.seconds(i));
  for (size_t i = 0; i < clean.size(); ++i) clean_times.push_back(clean.seconds(i));
  if (fault_times != clean_times) {
    EXPECT_TRUE(c.fault == Fault::kMissedEpoch || c.fault == Fault::kOutage) << c.name << ": other epochs fed";
    return;
  }
  const int rcv = c.receiver == Receiver::kRover ? kRoverReceiver : kBaseReceiver;
  for (size_t i = 0; i < fault.size(); ++i) {
    const Records a = fault.records(i), b = clean.records(i);
    ASSERT_EQ(a.size(), b.size()) << c.name << " at epoch " << i;
    bool differs = false;
    for (size_t k = 0; k < a.size(); ++k) {
      if (same_record(a[k], b[k])) continue;
      differs = true;
      EXPECT_EQ(a[k].rcv, rcv) << c.name << " changes the other receiver's records";
      const bool named = c.spoils.empty() || std::any_of(c.spoils.begin(), c.spoils.end(),
                                                         [&](const Spoil& s) { return s.sat == a[k].sat; });
      EXPECT_TRUE(named) << c.name << " changes satellite " << int(a[k].sat);
    }
    if (differs) return;
  }
  ADD_FAILURE() << c.name << " feeds what its clean twin feeds";
}

TEST_F(ComparisonFaults, EveryFaultCaseFeedsOtherwiseThanItsCleanTwin) {
  std::map<std::string, const Case*> by_name;
  for (const Case& c : *cases_) by_name[c.name] = &c;
  const Sources sources = loaded_->sources();
  int checked = 0;
  for (const Case& c : *cases_) {
    if (c.fault == Fault::kClean) continue;
    const auto twin = by_name.find(clean_twin(c.name));
    if (twin == by_name.end()) {
      ADD_FAILURE() << c.name << " has no clean twin";
      continue;
    }
    expect_fault_feeds_otherwise(c, *twin->second, sources);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The fed epochs whose record of the satellite on the rover differs from the one fed clean: the first of them, and
// the faulty and clean records of each.
struct Jump {
  size_t epoch;
  std::vector<std::pair<LUMO_OBS_DATA_S, LUMO_OBS_DATA_S>> records;
};

Jump jump(const Case& c, const Sources& sources, int sat) {
  Case twin = c;
  twin.fault = Fault::kClean;
  twin.spoils.clear();
  const Feed fault(c, sources), clean_feed(twin, sources);
  Jump j{fault.size(), {}};
  const auto rover_record = [sat](const Records& records) {
    return *std::find_if(records.begin(), records.end(),
                         [sat](const LUMO_OBS_DATA_S& o) { return o.sat == sat && o.rcv == kRoverReceiver; });
  };
  for (size_t i = 0; i < fault.size(); ++i) {
    const LUMO_OBS_DATA_S a = rover_record(fault.records(i)), b = rover_record(clean_feed.records(i));
    if (same_record(a, b)) continue;
    if (j.records.empty()) j.epoch = i;
    j.records.emplace_back(a, b);
  }
  return j;
}

TEST_F(ComparisonFaults, LossOfLockKeepsTheGeometryFreePhaseAndFlagsTheJumpAlone) {
  const Case c = make_case(kStill, kKinematic, false, kRate5s, loss_of_lock(Receiver::kRover, "G20"));
  const Sources sources = loaded_->sources();
  const Feed feed(c, sources);
  const Jump j = jump(c, sources, c.spoils[0].sat);
  ASSERT_FALSE(j.records.empty());
  EXPECT_EQ(feed.seconds(j.epoch), 300.0);
  for (size_t k = 0; k < j.records.size(); ++k) {
    const auto& [a, b] = j.records[k];
    const LUMO_NAV_S& nav = feed.nav();
    const double f1 = LUMO_sat2freq(a.sat, a.code[0], &nav), f2 = LUMO_sat2freq(a.sat, a.code[1], &nav);
    const double gf = a.L[0] * kLightSpeed / f1 - a.L[1] * kLightSpeed / f2;
    const double clean_gf = b.L[0] * kLightSpeed / f1 - b.L[1] * kLightSpeed / f2;
    EXPECT_NEAR(gf, clean_gf, kSameRange) << "epoch " << j.epoch + k;
    EXPECT_EQ(a.L[0] - b.L[0], 77.0);  // GPS L1 and L2: 77 and 60 cycles span the same range
    EXPECT_EQ(a.LLI[0] & 1, k == 0 ? 1 : 0) << "epoch " << j.epoch + k;
  }
}

TEST_F(ComparisonFaults, HalfCycleIsFlaggedWhileItLasts) {
  const Case c = make_case(kStill, kKinematic, false, kRate5s, half_cycle(Receiver::kRover, "G20"));
  const Jump j = jump(c, loaded_->sources(), c.spoils[0].sat);
  ASSERT_EQ(j.records.size(), static_cast<size_t>(kHalfCycleEpochs));
  for (const auto& [a, b] : j.records) {
    EXPECT_EQ(a.L[0] - b.L[0], 0.5);
    EXPECT_EQ(a.LLI[0] & 2, 2);
  }
}

TEST(ComparisonFaultTimes, OneMinuteSpoilAtEveryRate) {
  const struct {
    Rate rate;
    int spoiled;
  } rows[] = {{kRate1s, 60}, {kRate5s, 12}, {kRate15s, 4}, {kRate30s, 2}, {kRate60s, 1}};
  for (const auto& row : rows) {
    const Case c =
        make_case(kStill, kPppKinematic, false, row.rate, code(Receiver::kRover, {spoil("G20", 35.0)}, 0, 60));
    std::vector<double> seconds;
    for (int t : fed_tenths(c)) seconds.push_back(t / static_cast<double>(kTenthsPerSecond));
    const std::vector<EpochFault> faults = epoch_faults(c, seconds);
    std::vector<double> spoiled;
    for (size_t i = 0; i < faults.size(); ++i) {
      if (faults[i].code) spoiled.push_back(seconds[i]);
    }
    ASSERT_EQ(static_cast<int>(spoiled.size()), row.spoiled) << row.rate.name;
    EXPECT_EQ(spoiled.front(), *std::lower_bound(seconds.begin(), seconds.end(), 100.0)) << row.rate.name;
  }
}

}  // namespace
}  // namespace engine_compare
