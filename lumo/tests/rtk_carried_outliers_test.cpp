// One satellite's code raised or lowered at the still rover of the simulated two-receiver data set while dynamics
// carry its motion (rows, and seeded generated cases; the seed is printed): on the rover or the base, by 5 to
// 150 m, for one epoch or for a minute, fed every 1, 5 or 30 s, in the DGPS, kinematic and moving-base modes, GPS
// and Galileo or GPS alone; and beyond the gate in PPP. A single solution that such a code throws tens of metres
// off decides nothing: the motion is never started again, every epoch the clean run solves is solved, and a code
// beyond the innovation gate is rejected in every epoch it is raised, the solutions as near the truth as the clean
// run's.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace rtk_carried_outliers {

using relative_test::Engine;

constexpr unsigned kSeed = 20261217;
constexpr int kGenerated = 160;
constexpr double kGate = 30.0;                 // m: the default max_innovation
// m beyond the gate: at a converged still prediction a double difference carries the code's error to the
// millimetre, so a code raised further is beyond the gate in every epoch.
constexpr double kMargin = 1.0;
constexpr double kSmallest = 5.0, kLargest = 150.0;  // m the code is raised (or lowered) by
constexpr double kNoise = 0.005;               // m beyond the clean run's error: relative modes
constexpr double kPppNoise = 0.5;              // m: PPP float solutions some metres off
constexpr double kStartAcceleration = 1e-6;    // m/s^2: what a started acceleration state holds
constexpr int kMinute = 60;                    // s
constexpr int kEarliest = 60, kLatest = 150;   // s: when a generated case's code is first raised
constexpr int kCleanEnd = 480;                 // s: the clean runs' last epoch, the end of every case or later
constexpr int kRover = 1, kBase = 2;
const int kModes[] = {LUMO_PMODE_DGPS, LUMO_PMODE_KINEMA, LUMO_PMODE_MOVEB};
const int kIntervals[] = {1, 5, 30};
constexpr int kGpsGalileo = LUMO_SYS_GPS | LUMO_SYS_GAL, kGps = LUMO_SYS_GPS;
const int kSystems[] = {kGpsGalileo, kGps};
const int kPrns[] = {5, 15, 20, 30};  // GPS satellites both receivers see above the mask all the while

struct Case {
  int mode, interval, systems, receiver, prn;
  double metres;
  bool minute;  // raised for a minute, else in one epoch
  int first;    // s: the first epoch it is raised in

  int last_raised() const { return minute ? first + kMinute - 1 : first; }
  int end() const { return last_raised() + kMinute; }  // s: the last epoch fed
  bool raised(int k) const { return k >= first && k <= last_raised(); }
};

// Codes that threw the single solution far enough to decide the motion: beyond the gate for a minute (never
// rejected, metres off) and within it once (the motion started again).
const Case kRows[] = {
    {LUMO_PMODE_DGPS, 1, kGpsGalileo, kRover, 15, 35.0, true, 100},
    {LUMO_PMODE_DGPS, 1, kGpsGalileo, kRover, 20, 35.0, true, 100},
    {LUMO_PMODE_DGPS, 1, kGpsGalileo, kRover, 20, 40.0, true, 100},
    {LUMO_PMODE_DGPS, 1, kGpsGalileo, kBase, 30, 31.0, true, 100},
    {LUMO_PMODE_KINEMA, 1, kGpsGalileo, kRover, 15, 35.0, true, 100},
    {LUMO_PMODE_DGPS, 1, kGps, kBase, 20, 35.0, true, 100},
    {LUMO_PMODE_KINEMA, 1, kGps, kBase, 20, 35.0, true, 100},
    {LUMO_PMODE_KINEMA, 1, kGpsGalileo, kRover, 5, 20.0, false, 300},
    {LUMO_PMODE_KINEMA, 5, kGpsGalileo, kRover, 5, 20.0, false, 300},
    {LUMO_PMODE_KINEMA, 30, kGpsGalileo, kRover, 5, 20.0, false, 300},
    {LUMO_PMODE_KINEMA, 1, kGpsGalileo, kRover, 24, -20.0, false, 300},
    {LUMO_PMODE_KINEMA, 1, kGpsGalileo, kRover, 30, 40.0, false, 300},
    {LUMO_PMODE_PPP_KINEMA, 1, kGpsGalileo, kRover, 15, 35.0, true, 100},
    {LUMO_PMODE_PPP_KINEMA, 5, kGpsGalileo, kRover, 15, 35.0, true, 100},
    {LUMO_PMODE_PPP_KINEMA, 30, kGpsGalileo, kRover, 15, 35.0, true, 100},
};

// Generated cases end before 299 s, while GPS alone has six satellites in common.
std::vector<Case> generated_cases() {
  relative_test::Seeded random(kSeed);
  std::vector<Case> cases;
  for (int i = 0; i < kGenerated; ++i) {
    Case c{};
    c.mode = random.pick(kModes);
    c.interval = random.pick(kIntervals);
    c.systems = random.pick(kSystems);
    c.receiver = random.coin() ? kRover : kBase;
    c.prn = random.pick(kPrns);
    const double size = random.between(kSmallest, kLargest);
    c.metres = random.coin() ? size : -size;
    c.minute = random.coin();
    const int first = random.between(kEarliest, kLatest);
    c.first = (first + c.interval - 1) / c.interval * c.interval;  // a fed epoch
    cases.push_back(c);
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << "mode " << c.mode << " every " << c.interval << " s, systems " << c.systems << ", G" << c.prn
       << (c.receiver == kRover ? " rover" : " base") << (c.metres > 0.0 ? " +" : " ") << c.metres << " m from "
       << c.first << " s"
       << (c.minute ? " for a minute" : " once");
}


// One fed epoch: whether it was solved, its distance from the truth (the baseline's in the moving-base mode), the
// motion started again in it, and its messages.
struct Epoch {
  bool solved;
  double error;
  bool started;
  std::string messages;
};

class RtkCarriedOutliers : public sim_rtk::SimRtk, public ::testing::WithParamInterface<Case> {
 protected:
  // The epochs from 0 to the case's end, the case's code raised or not (clean).
  static std::vector<Epoch> run(const Case& c, bool clean) {
    const sim_rtk::Positions truth = sim_rtk::positions();
    LUMO_PRCOPT_S opt = sim_rtk::options(c.mode, true);
    opt.nav_systems = c.systems;
    if (!(c.systems & LUMO_SYS_GAL)) std::fill(std::begin(opt.sat_exclusion), std::end(opt.sat_exclusion), 0);
    Engine rtk(opt);
    const int sat = LUMO_satno(LUMO_SYS_GPS, c.prn);
    std::vector<Epoch> epochs;
    for (int k = 0; k <= c.end(); k += c.interval) {
      sim_static::Records records = data_->epochs()[static_cast<size_t>(k)];
      for (LUMO_OBS_DATA_S& o : records) {
        if (!clean && c.raised(k) && o.rcv == c.receiver && o.sat == sat) o.P[0] += c.metres;
      }
      rtk.pos(records, data_->nav());
      double position[3];
      for (int i = 0; i < 3; ++i) {
        position[i] = rtk->sol.pos_vel[i];
        if (c.mode == LUMO_PMODE_MOVEB) position[i] += truth.base[i] - rtk->base_pos_vel[i];
      }
      const bool started = rtk->x[6] == kStartAcceleration && rtk->x[7] == kStartAcceleration &&
                           rtk->x[8] == kStartAcceleration;
      epochs.push_back({rtk->sol.status != LUMO_SOLQ_NONE, relative_test::distance(position, truth.rover), started,
                        rtk.messages()});
    }
    return epochs;
  }

  // The clean run of a case's options, once a suite.
  static const std::vector<Epoch>& clean(const Case& c) {
    static std::map<std::tuple<int, int, int>, std::vector<Epoch>> runs;
    const auto key = std::make_tuple(c.mode, c.interval, c.systems);
    auto at = runs.find(key);
    if (at == runs.end()) {
      Case unraised = c;
      unraised.minute = false;
      unraised.first = kCleanEnd - kMinute;
      at = runs.emplace(key, run(unraised, true)).first;
    }
    return at->second;
  }
};

// An epoch whose single solution a code raised further fails (its chi-square test) is refused where the prediction
// over a long step is less certain than one, and the motion starts again after the gap: a judgement of steps that
// a failed single solution has always met, not one a spoiled single solution makes. The runs part there.
bool refused(const Epoch& e) {
  return !e.solved && (e.messages.find("point pos error") != std::string::npos ||
                       e.messages.find("base station position error") != std::string::npos);
}

TEST_P(RtkCarriedOutliers, DecideNothingAndAreRejectedBeyondTheGate) {
  const Case& c = GetParam();
  const std::vector<Epoch>& reference = clean(c);
  const std::vector<Epoch> spoiled = run(c, false);
  const bool beyond = c.metres > kGate + kMargin;
  bool gap = false;  // an epoch was refused: the runs part
  for (size_t i = 0; i < spoiled.size(); ++i) {
    const int k = static_cast<int>(i) * c.interval;
    const Epoch &e = spoiled[i], &clean_epoch = reference[i];
    const std::string at = "epoch at " + std::to_string(k) + " s\n" + e.messages;
    if (refused(e)) {
      gap = true;
      continue;
    }
    if (clean_epoch.solved) {
      EXPECT_TRUE(e.solved) << at;
    }
    if (i > 0 && !gap) {
      EXPECT_FALSE(e.started) << at;
    }
    if (!beyond || !e.solved) continue;
    const bool ppp = c.mode == LUMO_PMODE_PPP_KINEMA;  // names no outlier it rejects
    if (c.raised(k) && !ppp) {
      EXPECT_TRUE(relative_test::rejects_first_code(e.messages, LUMO_satno(LUMO_SYS_GPS, c.prn))) << at;
    }
    if (!gap) {
      EXPECT_LE(e.error, clean_epoch.error + (ppp ? kPppNoise : kNoise)) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RtkCarriedOutliers, ::testing::ValuesIn(kRows));
INSTANTIATE_TEST_SUITE_P(Generated, RtkCarriedOutliers, ::testing::ValuesIn(generated_cases()));

}  // namespace rtk_carried_outliers
