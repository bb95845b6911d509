// The rover that drives around the base (data/sim-rtk-moving), fed at the rates where a motion carried over the
// step lands tens to hundreds of metres off its turning path, with epochs missed, across an outage and backwards:
// with dynamics every epoch that dynamics off solves is solved, and the error is no worse than without them
// beyond noise. A prediction that far off knows less than the epoch's single solution and must not reject the
// measurements as outliers against itself; without an innovation gate it must not pull the solution either. GPS
// alone (the default systems) leaves so few satellites that one pair rejected against a prediction some twenty
// metres off leaves the epoch that far off too, and a PPP float prediction metres off against a narrow gate loses
// epochs; a measurement the single solution does not fit stays an outlier.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rtk_moving_rates {

using relative_test::Engine;

constexpr double kDefaultGate = 30.0;  // m: the default max_innovation
constexpr double kNoGate = 0.0;
constexpr double kNarrowGate = 10.0;  // m: narrower than a PPP float prediction's error
constexpr int kOutageStart = 240, kOutageEnd = 360;  // s: epochs strictly between are not fed
constexpr int kOneMissedEvery = 6, kTwoMissedEvery = 8, kMissedAt = 4;  // fed epochs: which are dropped
constexpr int kGpsGalileo = LUMO_SYS_GPS | LUMO_SYS_GAL;
constexpr int kRoverReceiver = 1, kBaseReceiver = 2;

// How much worse than without dynamics a mean or largest error may be (m): the relative modes' noise is under a
// millimetre, the PPP float solution's some decimetres.
constexpr double kRelativeNoise = 0.002;
constexpr double kPppNoise = 0.5;

enum class Schedule { kEvery, kOneMissed, kTwoMissed, kOutage, kBackwards };

struct Case {
  int mode;
  int interval;  // s
  Schedule schedule;
  double gate;  // max_innovation (m)
  int systems = kGpsGalileo;
};

const Case kCases[] = {
    {LUMO_PMODE_DGPS, 15, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_KINEMA, 15, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_MOVEB, 15, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 15, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_DGPS, 30, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_KINEMA, 30, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_MOVEB, 30, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 30, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_DGPS, 60, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_KINEMA, 60, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_MOVEB, 60, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 60, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 10, Schedule::kOneMissed, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 15, Schedule::kBackwards, kDefaultGate},
    {LUMO_PMODE_DGPS, 30, Schedule::kOneMissed, kDefaultGate},
    {LUMO_PMODE_KINEMA, 30, Schedule::kOneMissed, kDefaultGate},
    {LUMO_PMODE_MOVEB, 30, Schedule::kOneMissed, kDefaultGate},
    {LUMO_PMODE_KINEMA, 30, Schedule::kTwoMissed, kDefaultGate},
    {LUMO_PMODE_MOVEB, 30, Schedule::kTwoMissed, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 30, Schedule::kTwoMissed, kDefaultGate},
    {LUMO_PMODE_DGPS, 30, Schedule::kOutage, kDefaultGate},
    {LUMO_PMODE_KINEMA, 30, Schedule::kOutage, kDefaultGate},
    {LUMO_PMODE_PPP_KINEMA, 30, Schedule::kOutage, kDefaultGate},
    {LUMO_PMODE_KINEMA, 30, Schedule::kBackwards, kDefaultGate},
    {LUMO_PMODE_MOVEB, 30, Schedule::kBackwards, kDefaultGate},
    {LUMO_PMODE_KINEMA, 60, Schedule::kEvery, kNoGate},
    {LUMO_PMODE_MOVEB, 60, Schedule::kOutage, kNoGate},
    {LUMO_PMODE_PPP_KINEMA, 15, Schedule::kEvery, kNoGate},
};

// GPS alone, after missed epochs: the motion carried some twenty metres off; and the PPP float prediction
// against a narrow gate. The rows before kMovingBaseRow have their base where the options place it.
const Case kGpsCases[] = {
    {LUMO_PMODE_KINEMA, 10, Schedule::kOneMissed, kDefaultGate, LUMO_SYS_GPS},
    {LUMO_PMODE_DGPS, 15, Schedule::kOneMissed, kDefaultGate, LUMO_SYS_GPS},
    {LUMO_PMODE_MOVEB, 15, Schedule::kTwoMissed, kDefaultGate, LUMO_SYS_GPS},
    {LUMO_PMODE_PPP_KINEMA, 5, Schedule::kEvery, kNarrowGate, LUMO_SYS_GPS},
};
constexpr int kMovingBaseRow = 2;

// A code raised on one receiver's first pseudorange of a GPS satellite in every epoch: one beyond the gate at any
// single solution, and one that throws the single solution tens of metres off (49 m at the still rover).
// The rover's is raised once the motion is under way: raised from the start, the motion starts from the single
// solution it throws, and the first updates fit it in part.
struct Outlier {
  int receiver, prn;  // both receivers see the satellite above the mask all run
  double metres;
  int from;                // s
  bool beyond_any_single;  // rejected without dynamics too
};
constexpr Outlier kBaseOutlier{kBaseReceiver, 30, 100.0, 0, true};
constexpr Outlier kRoverOutlier{kRoverReceiver, 15, 35.0, 120, false};

// The rates at which a prediction lands within, near and far beyond the gate, GPS and Galileo.
const Case kRoverOutlierCases[] = {
    {LUMO_PMODE_DGPS, 1, Schedule::kEvery, kDefaultGate},  {LUMO_PMODE_KINEMA, 1, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_MOVEB, 1, Schedule::kEvery, kDefaultGate}, {LUMO_PMODE_DGPS, 5, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_KINEMA, 5, Schedule::kEvery, kDefaultGate}, {LUMO_PMODE_KINEMA, 15, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_DGPS, 30, Schedule::kEvery, kDefaultGate}, {LUMO_PMODE_KINEMA, 30, Schedule::kEvery, kDefaultGate},
    {LUMO_PMODE_MOVEB, 30, Schedule::kEvery, kDefaultGate},
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << "mode " << c.mode << " every " << c.interval << " s, schedule " << static_cast<int>(c.schedule) << ", gate "
       << c.gate << " m, systems " << c.systems;
}

// The epochs fed (indices of 1 s epochs), in feeding order.
std::vector<int> fed_epochs(const Case& c) {
  std::vector<int> all, fed;
  for (int k = 0; k < sim_rtk::kEpochCount; k += c.interval) all.push_back(k);
  for (size_t i = 0; i < all.size(); ++i) {
    const int k = all[i];
    const bool dropped = (c.schedule == Schedule::kOneMissed && i % kOneMissedEvery == kMissedAt) ||
                         (c.schedule == Schedule::kTwoMissed && (i % kTwoMissedEvery == kMissedAt ||
                                                                 i % kTwoMissedEvery == kMissedAt + 1)) ||
                         (c.schedule == Schedule::kOutage && k > kOutageStart && k < kOutageEnd);
    if (!dropped) fed.push_back(k);
  }
  if (c.schedule == Schedule::kBackwards) std::reverse(fed.begin(), fed.end());
  return fed;
}

// The distance of each fed epoch's solution from the truth, or a negative value for an epoch without one.
struct Errors {
  std::vector<double> error;

  double mean() const {
    double sum = 0.0;
    int solved = 0;
    for (double e : error) {
      if (e < 0.0) continue;
      sum += e;
      ++solved;
    }
    return solved ? sum / solved : 0.0;
  }
  double largest() const { return *std::max_element(error.begin(), error.end()); }
};

// The moving rover, read once a suite, and its runs.
class MovingRover : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = std::make_unique<sim_rtk::Data>(sim_rtk::kNoAtmosphere, true);
    truth_ = sim_rtk::moving_truth();
  }
  static void TearDownTestSuite() {
    data_.reset();
    truth_.clear();
  }

  // The rover's solutions, or in the moving-base mode the baseline (its base is placed by its single solution).
  // An outlier, where given, must be rejected in every epoch the motion is carried into (and in every epoch without
  // dynamics, where it is beyond the gate at any single solution).
  static Errors run(const Case& c, bool dynamics, const Outlier* outlier = nullptr) {
    const sim_rtk::Positions still = sim_rtk::positions();
    LUMO_PRCOPT_S opt = sim_rtk::options(c.mode, dynamics);
    opt.max_innovation = c.gate;
    opt.nav_systems = c.systems;
    if (!(c.systems & LUMO_SYS_GAL)) std::fill(std::begin(opt.sat_exclusion), std::end(opt.sat_exclusion), 0);
    Engine rtk(opt);
    Errors r;
    const int sat = outlier ? LUMO_satno(LUMO_SYS_GPS, outlier->prn) : 0;
    for (int k : fed_epochs(c)) {
      sim_static::Records records = data_->epochs()[static_cast<size_t>(k)];
      const auto spoiled = std::find_if(records.begin(), records.end(), [&](const LUMO_OBS_DATA_S& o) {
        return outlier && k >= outlier->from && o.rcv == outlier->receiver && o.sat == sat;
      });
      if (spoiled != records.end()) spoiled->P[0] += outlier->metres;
      rtk.pos(records, data_->nav());
      EXPECT_EQ(relative_test::variance_fault(rtk.get()), "") << "epoch at " << k << " s";
      if (spoiled != records.end() && (dynamics ? !r.error.empty() : outlier->beyond_any_single)) {
        EXPECT_TRUE(relative_test::rejects_first_code(rtk.messages(), sat))
            << "epoch at " << k << " s\n" << rtk.messages();
      }
      if (rtk->sol.status == LUMO_SOLQ_NONE) {
        r.error.push_back(-1.0);
        continue;
      }
      const std::array<double, 3>& truth = truth_[static_cast<size_t>(k) * sim_rtk::kTruthPerEpoch];
      double position[3];
      for (int i = 0; i < 3; ++i) {
        position[i] = rtk->sol.pos_vel[i];
        if (c.mode == LUMO_PMODE_MOVEB) position[i] += still.base[i] - rtk->base_pos_vel[i];
      }
      r.error.push_back(relative_test::distance(position, truth));
    }
    return r;
  }

  static inline std::unique_ptr<sim_rtk::Data> data_;
  static inline std::vector<std::array<double, 3>> truth_;
  // The simulator's Galileo navigation records are F/NAV.
  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
};

class RtkMovingRates : public MovingRover, public ::testing::WithParamInterface<Case> {};

TEST_P(RtkMovingRates, DynamicsSolveEveryEpochAndDoNoWorse) {
  const Case& c = GetParam();
  const Errors with = run(c, true), without = run(c, false);
  const std::vector<int> fed = fed_epochs(c);
  for (size_t i = 0; i < fed.size(); ++i) {
    if (without.error[i] >= 0.0) {
      EXPECT_GE(with.error[i], 0.0) << "epoch at " << fed[i] << " s unsolved";
    }
  }
  const double noise = c.mode == LUMO_PMODE_PPP_KINEMA ? kPppNoise : kRelativeNoise;
  EXPECT_LE(with.mean(), without.mean() + noise);
  EXPECT_LE(with.largest(), without.largest() + noise);
}

struct OutlierCase {
  Case c;
  Outlier outlier;
};

void PrintTo(const OutlierCase& c, std::ostream* out) {
  PrintTo(c.c, out);
  *out << ", G" << c.outlier.prn << (c.outlier.receiver == kBaseReceiver ? " base +" : " rover +") << c.outlier.metres
       << " m";
}

class RtkMovingOutliers : public MovingRover, public ::testing::WithParamInterface<OutlierCase> {};

// At motion carried tens of metres off, a code beyond the gate where the epoch's other codes place the receiver is
// an outlier still: rejected at every epoch, with dynamics as without, and the solutions are no worse. (In the
// moving-base mode the base's own single solution takes a bad base pseudorange in.)
TEST_P(RtkMovingOutliers, CarriedMotionStillRejectsThem) {
  const OutlierCase& o = GetParam();
  const Errors with = run(o.c, true, &o.outlier), without = run(o.c, false, &o.outlier);
  EXPECT_LE(with.mean(), without.mean() + kRelativeNoise);
  EXPECT_LE(with.largest(), without.largest() + kRelativeNoise);
}

std::vector<OutlierCase> outlier_cases() {
  std::vector<OutlierCase> cases;
  for (auto c = std::begin(kGpsCases); c != std::begin(kGpsCases) + kMovingBaseRow; ++c) {
    cases.push_back({*c, kBaseOutlier});
  }
  for (const Case& c : kRoverOutlierCases) cases.push_back({c, kRoverOutlier});
  return cases;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  static const char* const kSchedules[] = {"", "_one_missed", "_two_missed", "_outage", "_backwards"};
  const Case& c = info.param;
  return "mode" + std::to_string(c.mode) + "_every" + std::to_string(c.interval) + "s" +
         kSchedules[static_cast<int>(c.schedule)] + (c.gate == kNoGate ? "_no_gate" : "") +
         (c.gate == kNarrowGate ? "_narrow_gate" : "") +
         (c.systems == LUMO_SYS_GPS ? "_gps" : "");
}

std::string outlier_case_name(const ::testing::TestParamInfo<OutlierCase>& info) {
  const Outlier& o = info.param.outlier;
  return case_name({info.param.c, info.index}) + (o.receiver == kBaseReceiver ? "_base_G" : "_rover_G") +
         std::to_string(o.prn);
}

INSTANTIATE_TEST_SUITE_P(Rows, RtkMovingRates, ::testing::ValuesIn(kCases), case_name);
INSTANTIATE_TEST_SUITE_P(GpsRows, RtkMovingRates, ::testing::ValuesIn(kGpsCases), case_name);
INSTANTIATE_TEST_SUITE_P(Rows, RtkMovingOutliers, ::testing::ValuesIn(outlier_cases()), outlier_case_name);

}  // namespace rtk_moving_rates
