// Several satellites' codes spoiled at once while dynamics carry the motion, against the same run with dynamics off
// and against the clean run: the still and the moving rover of the simulated two-receiver data set, GPS and
// Galileo, two or three GPS codes raised or lowered by 5 to 500 m on the rover or the base, once or for a minute,
// fed every 1, 5 or 30 s in the DGPS, kinematic and moving-base modes, and one code raised or lowered by 10 to 45 m
// in PPP kinematic, still and moving, GPS alone and with Galileo, fed every 5 to 60 s, and one GPS code within the
// innovation gate on either receiver for a minute or five in the relative modes, GPS alone, fed every 5 to 30 s, and
// two of the rover's codes within the gate at once, once or for a minute (seeded generated cases; the seed is
// printed), and rows of GPS alone and of PPP. The dynamics make no run worse: every epoch the run without them solves
// as near as the clean run comes is solved, the largest error grows by no more than noise beyond the larger of the two
// runs', and every code beyond the innovation gate is rejected, or left out of the epoch's code point, in every epoch
// it is raised in.
#include "relative_support.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace rtk_spoiled_dynamics {

using relative_test::Engine;

constexpr unsigned kSeed = 20261217;
constexpr int kGenerated = 90;
constexpr int kMostCodes = 3;
constexpr double kGate = 30.0;                       // m: the default max_innovation
constexpr double kSmallest = 5.0, kLargest = 500.0;  // m a code is raised (or lowered) by
constexpr int kMinute = 60;                          // s
constexpr int kEarliest = 60, kLatest = 150;         // s: when a generated case's codes are first raised
// Generated PPP cases: one code raised or lowered about the gate (as its iono-free combination carries it), once, for
// a minute or until the run's last minute, starting as late as the epochs where four GPS satellites are left.
constexpr int kPppGenerated = 60;
constexpr double kPppSmallest = 10.0, kPppLargest = 45.0;  // m
constexpr int kPppLatest = 300;                            // s
constexpr int kLastSecond = 600;                           // s: the data's last epoch
// Generated relative cases of GPS alone with one code within the gate, at the paces users feed.
constexpr int kWithinGateGenerated = 60;
constexpr double kWithinGateSmallest = 10.0;  // m
const int kWithinGateIntervals[] = {5, 15, 30};
// Generated relative cases of GPS alone with two codes within the gate at once.
constexpr int kTwoWithinGateGenerated = 60;
// The noise a relative run's largest error may grow by: a share of it and a floor, as between runs that differ in
// no fault at all (a clock offset moves a DGPS solution by up to 2 cm).
constexpr double kNoiseShare = 0.25, kNoiseFloor = 0.02;  // -, m
constexpr double kPppShare = 0.5, kPppFloor = 1.0;         // PPP float solutions some metres off
constexpr int kRover = 1, kBase = 2;
const int kModes[] = {LUMO_PMODE_DGPS, LUMO_PMODE_KINEMA, LUMO_PMODE_MOVEB};
const int kIntervals[] = {1, 5, 30};
const int kPppIntervals[] = {5, 15, 30, 60};
constexpr int kGpsGalileo = LUMO_SYS_GPS | LUMO_SYS_GAL, kGps = LUMO_SYS_GPS;
const int kPrns[] = {5, 15, 20, 30};  // GPS satellites both receivers see above the mask all the while

struct Code {
  int prn;
  double metres;
};

struct Case {
  bool moving;
  int mode, interval, systems, receiver;
  std::array<Code, kMostCodes> codes;
  int count;    // codes spoiled
  int first;    // s: the first epoch they are raised in
  int seconds;  // raised for so long (one epoch: 1)

  bool raised(int k) const { return k >= first && k < first + seconds; }
  int end() const { return first + seconds + kMinute; }  // s: the last epoch fed
};

// The cases of the comparison that the code point mended: two codes beyond the gate at once on the base of GPS
// alone, the satellite that PPP kinematic met at long steps, two codes raised for five minutes, whose PPP point
// left one out and took the other up, one base code within the gate for one epoch where GPS alone has no satellite
// to spare (the velocity that took up its pull carried the prediction off), one PPP code within the gate for five
// minutes, which a prediction less certain than a single solution took up at long steps, and three PPP codes of GPS
// alone beyond the gate, which moved the median of the few codes that the single solution judged them by; then PPP
// codes beyond the gate where four GPS codes take part, whose spread about a prediction less certain than a single
// solution tells little: one for the rest of a run fed every minute, which the velocity carried the prediction to
// fit, and two or three at once, every minute and every 15 s, GPS alone too, whose prediction came to fit one of them
// (starting at 100 s and, a neighbour, at 240 s); and a moving rover of GPS alone with two codes beyond the gate
// fed every 15 s, whose single solution fails: an epoch without one was carried into at a prediction its codes did
// not fit; and PPP codes within the gate for the rest of a run: one of GPS alone fed every 30 s, whose phase bias
// started from the code that the epochs left out, and then led the position once three other satellites were left;
// one of a moving rover fed every 15 s, GPS alone and with Galileo, where a prediction that strayed to fit the bad
// code named a sound one apart while the single solution named the bad one; one lowered, every 15 s and every 5 s,
// that the post-fit test could not find once four GPS satellites were left; and one of GPS alone fed every 30 s
// beyond the gate, whose phase bias started from the code that the gate rejected; a DGPS code of GPS alone within the
// gate for the rest of a run fed every 30 s, which the post-fit test could not find once four satellites were left;
// and a moving rover with Galileo, whose single solution a PPP code beyond the gate threw (fed every 15 s and every
// 5 s): the prediction carried into those epochs, holding no clock, gated sound codes out, and the three left moved
// the position freely; then a moving rover fed every 15 s or 5 s whose PPP code within the gate (in the iono-free
// combination beyond it) threw the single solution, or, of GPS alone, left the epoch without one: at the prediction
// that the turn carried tens of metres off, a sound code lay beyond the gate and the bad one within, while the
// epoch's codes placed the receiver at a checked point that left the bad one out (with the single solution: the
// point was taken for one two bad codes threw, and the codes judged at the prediction; without one: the prediction
// gated the codes at a point within its reach, or beyond it, where the codes fit neither); and a moving rover fed
// every 5 s, a PPP code within the gate for the rest of the run, once five GPS satellites were left: the post-fit
// test of one to spare let it move the position; and PPP codes of two satellites, one beyond the gate, the other
// within it at the prediction (the same test of the five satellites left it in: 59 m, and 173 m with two 35 m codes
// fed every 15 s), and a moving rover whose five GPS satellites held both bad codes: a fit of one to spare passed
// them together, 110 m off, and the motion started again there; and a still rover of GPS alone whose four satellites
// held both (fed every 5 s): the three codes an epoch kept moved the motion freely, though the epoch was not solved;
// and a still rover in DGPS fed every 15 or 30 s, a rover's first code within the gate for five minutes once four GPS
// satellites are left: the motion started again from a single solution that fitted the bad code, and the prediction,
// as the single solution, found the same satellite's sound second code apart and left it out (120 m where off lies
// 61 m off); a base code, which the single solution does not fit, is still left out alone; and two or three rover
// codes within the gate at once, GPS alone fed every 5 s, which leave the epoch without a single solution: the
// prediction carried into it, fitting the other codes, left none out (two of six passed the post-fit test together:
// DGPS 9.3 m once and 62 m over five minutes of a moving rover, kinematic and moving base for a minute 6.9 and 5.9 m,
// where without dynamics the epochs are not solved), and three of six, which no prediction tells from a strayed one,
// were solved in DGPS 21 m off, and for a minute moved the motion so that it lay 5.6 m off once the codes were sound
// again (kinematic 8.3 m; two codes for five minutes, the moving rover in kinematic, 2.9 m).
const Case kRows[] = {
    {false, LUMO_PMODE_KINEMA, 1, kGps, kBase, {{{15, 35.0}, {5, 35.0}}}, 2, 100, kMinute},
    {false, LUMO_PMODE_DGPS, 1, kGps, kBase, {{{15, 35.0}, {5, 35.0}}}, 2, 100, kMinute},
    {false, LUMO_PMODE_KINEMA, 1, kGpsGalileo, kRover, {{{20, 35.0}, {5, -35.0}}}, 2, 100, kMinute},
    {false, LUMO_PMODE_KINEMA, 5, kGpsGalileo, kBase, {{{5, 500.0}, {30, -500.0}}}, 2, 100, 5 * kMinute},
    {false, LUMO_PMODE_KINEMA, 1, kGpsGalileo, kRover, {{{15, 35.0}, {5, -28.0}, {30, 42.0}}}, 3, 100, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 30, kGpsGalileo, kRover, {{{20, 35.0}}}, 1, 90, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGpsGalileo, kRover, {{{15, -35.0}}}, 1, 90, kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 30, kGpsGalileo, kRover, {{{15, 10.0}}}, 1, 90, 5 * kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 5, kGpsGalileo, kRover, {{{15, 35.0}, {5, -35.0}}}, 2, 100, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 5, kGpsGalileo, kRover, {{{5, 35.0}, {20, 35.0}}}, 2, 120, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 5, kGps, kBase, {{{30, 20.0}}}, 1, 300, 1},
    {false, LUMO_PMODE_DGPS, 30, kGps, kBase, {{{30, 10.0}}}, 1, 300, 1},
    {false, LUMO_PMODE_PPP_KINEMA, 30, kGpsGalileo, kRover, {{{15, 10.0}}}, 1, 150, 5 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 60, kGps, kRover, {{{5, 35.0}, {20, 35.0}, {24, 35.0}}}, 3, 120, 7 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 60, kGpsGalileo, kRover, {{{15, 35.0}}}, 1, 100, 440},
    {false, LUMO_PMODE_PPP_KINEMA, 60, kGpsGalileo, kRover, {{{5, 35.0}, {20, 35.0}}}, 2, 100, 5 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 60, kGpsGalileo, kRover, {{{5, 35.0}, {20, 35.0}}}, 2, 240, 5 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 15, kGpsGalileo, kRover, {{{5, 35.0}, {20, 35.0}, {24, 35.0}}}, 3, 100, 440},
    {false, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{5, 35.0}, {20, 35.0}}}, 2, 100, 5 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{5, 35.0}, {20, 35.0}}}, 2, 240, 5 * kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{20, 35.0}, {5, -35.0}}}, 2, 100, 440},
    {false, LUMO_PMODE_PPP_KINEMA, 30, kGps, kRover, {{{15, 20.0}}}, 1, 120, 7 * kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{15, 25.0}}}, 1, 120, 7 * kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGpsGalileo, kRover, {{{15, 25.0}}}, 1, 240, 5 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{15, -25.0}}}, 1, 120, 7 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 5, kGpsGalileo, kRover, {{{15, -25.0}}}, 1, 120, 7 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 30, kGps, kRover, {{{5, 25.0}}}, 1, 120, 7 * kMinute},
    {false, LUMO_PMODE_DGPS, 30, kGps, kRover, {{{15, 20.0}}}, 1, 120, 7 * kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGpsGalileo, kRover, {{{15, 40.0}}}, 1, 240, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 5, kGpsGalileo, kRover, {{{5, 25.0}}}, 1, 240, 5 * kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGpsGalileo, kRover, {{{30, 27.0}}}, 1, 120, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{30, -21.0}}}, 1, 255, 1},
    {true, LUMO_PMODE_PPP_KINEMA, 5, kGps, kRover, {{{30, 27.0}}}, 1, 110, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{30, 27.0}}}, 1, 120, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 5, kGps, kRover, {{{20, 15.0}}}, 1, 150, 300},
    {false, LUMO_PMODE_PPP_KINEMA, 5, kGps, kRover, {{{5, 20.0}, {20, 45.0}}}, 2, 120, kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 15, kGpsGalileo, kRover, {{{15, 35.0}, {30, 35.0}}}, 2, 120, kMinute},
    {true, LUMO_PMODE_PPP_KINEMA, 15, kGps, kRover, {{{5, 20.0}, {20, 45.0}}}, 2, 120, 5 * kMinute},
    {false, LUMO_PMODE_PPP_KINEMA, 5, kGps, kRover, {{{5, 20.0}, {20, 45.0}}}, 2, 120, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 15, kGps, kRover, {{{5, 27.0}}}, 1, 120, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 15, kGps, kRover, {{{5, 15.0}}}, 1, 210, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 30, kGps, kRover, {{{30, -27.0}}}, 1, 150, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 15, kGps, kBase, {{{15, 15.0}}}, 1, 120, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 5, kGps, kRover, {{{15, 15.0}, {20, -20.0}}}, 2, 120, 1},
    {true, LUMO_PMODE_KINEMA, 5, kGps, kRover, {{{5, 15.0}, {15, -20.0}}}, 2, 120, kMinute},
    {true, LUMO_PMODE_MOVEB, 5, kGps, kRover, {{{15, 20.0}, {30, 45.0}}}, 2, 120, kMinute},
    {true, LUMO_PMODE_DGPS, 5, kGps, kRover, {{{5, 15.0}, {15, -20.0}}}, 2, 120, 5 * kMinute},
    {false, LUMO_PMODE_DGPS, 5, kGps, kRover, {{{15, 15.0}, {20, -20.0}, {30, 25.0}}}, 3, 120, 1},
    {false, LUMO_PMODE_DGPS, 5, kGps, kRover, {{{15, 15.0}, {20, -20.0}, {30, 25.0}}}, 3, 120, kMinute},
    {false, LUMO_PMODE_KINEMA, 5, kGps, kRover, {{{15, 15.0}, {20, -20.0}, {30, 25.0}}}, 3, 120, kMinute},
    {true, LUMO_PMODE_KINEMA, 5, kGps, kRover, {{{20, 15.0}, {30, -20.0}}}, 2, 120, 5 * kMinute},
};

// The first epoch a stream fed every interval seconds holds at or after second.
int fed_epoch_from(int second, int interval) { return (second + interval - 1) / interval * interval; }

// count cases, each made by make from one seeded generator (the seed is printed).
template <typename Make>
std::vector<Case> generated(int count, Make make) {
  relative_test::Seeded random(kSeed);
  std::vector<Case> cases;
  for (int i = 0; i < count; ++i) cases.push_back(make(random));
  return cases;
}

// A relative run of the systems: still or moving, its mode, its pace among intervals and the receiver spoiled, drawn
// in that order.
template <typename Intervals>
Case relative_run(relative_test::Seeded& random, const Intervals& intervals, int systems) {
  Case c{};
  c.moving = random.coin();
  c.mode = random.pick(kModes);
  c.interval = random.pick(intervals);
  c.systems = systems;
  c.receiver = random.coin() ? kRover : kBase;
  return c;
}

// One code of a GPS satellite both receivers keep, raised or lowered by smallest to largest metres.
Code one_code(relative_test::Seeded& random, double smallest, double largest) {
  const double size = random.between(smallest, largest);
  const int prn = random.pick(kPrns);
  return {prn, random.coin() ? size : -size};
}

// The codes of c.count GPS satellites both receivers keep, each raised or lowered by smallest to largest metres.
void several_codes(relative_test::Seeded& random, Case& c, double smallest, double largest) {
  std::array<int, std::size(kPrns)> prns;
  std::copy(std::begin(kPrns), std::end(kPrns), prns.begin());
  std::shuffle(prns.begin(), prns.end(), random.engine());
  for (int k = 0; k < c.count; ++k) {
    const double size = random.between(smallest, largest);
    c.codes[static_cast<size_t>(k)] = {prns[static_cast<size_t>(k)], random.coin() ? size : -size};
  }
}

std::vector<Case> generated_cases() {
  return generated(kGenerated, [](relative_test::Seeded& random) {
    Case c = relative_run(random, kIntervals, kGpsGalileo);
    c.count = random.between(2, kMostCodes);
    several_codes(random, c, kSmallest, kLargest);
    c.seconds = random.coin() ? kMinute : 1;
    c.first = fed_epoch_from(random.between(kEarliest, kLatest), c.interval);
    return c;
  });
}

std::vector<Case> generated_ppp_cases() {
  return generated(kPppGenerated, [](relative_test::Seeded& random) {
    Case c{};
    c.moving = random.coin();
    c.mode = LUMO_PMODE_PPP_KINEMA;
    c.interval = random.pick(kPppIntervals);
    c.systems = random.coin() ? kGpsGalileo : kGps;
    c.receiver = kRover;
    c.count = 1;
    c.codes[0] = one_code(random, kPppSmallest, kPppLargest);
    c.first = fed_epoch_from(random.between(kEarliest, kPppLatest), c.interval);
    const int seconds[] = {1, kMinute, kLastSecond - kMinute - c.first};
    c.seconds = random.pick(seconds);
    return c;
  });
}

// Generated cases of GPS alone: one code within the innovation gate, either receiver, for a minute or five, where four
// satellites are left from about 300 s on.
std::vector<Case> generated_within_gate_cases() {
  return generated(kWithinGateGenerated, [](relative_test::Seeded& random) {
    Case c = relative_run(random, kWithinGateIntervals, kGps);
    c.count = 1;
    c.codes[0] = one_code(random, kWithinGateSmallest, kGate - 1.0);
    c.first = fed_epoch_from(random.between(kEarliest, kLatest), c.interval);
    const int seconds[] = {kMinute, 5 * kMinute};
    c.seconds = random.pick(seconds);
    return c;
  });
}

// Generated cases of GPS alone: two of the rover's codes within the innovation gate at once (the epoch's single solution
// fails), once or for a minute, while six satellites are left.
std::vector<Case> generated_two_within_gate_cases() {
  return generated(kTwoWithinGateGenerated, [](relative_test::Seeded& random) {
    Case c = relative_run(random, kWithinGateIntervals, kGps);
    c.receiver = kRover;
    c.count = 2;
    several_codes(random, c, kSmallest, kGate - 1.0);
    c.seconds = random.coin() ? kMinute : 1;
    c.first = fed_epoch_from(random.between(kEarliest, kLatest), c.interval);
    return c;
  });
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << (c.moving ? "moving" : "still") << " rover, mode " << c.mode << " every " << c.interval << " s, systems "
       << c.systems << (c.receiver == kRover ? ", rover" : ", base");
  for (int k = 0; k < c.count; ++k) *out << " G" << c.codes[static_cast<size_t>(k)].prn << " " << c.codes[k].metres;
  *out << " m from " << c.first << " s for " << c.seconds << " s";
}

// A run's fed epochs: solved or not, the distance from the truth (the baseline's in the moving-base mode), and for
// each spoiled code beyond the gate whether the epoch rejected it.
struct Epoch {
  bool solved;
  double error;
  bool rejected_all;
  std::string messages;
};

class RtkSpoiledDynamics : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    still_ = std::make_unique<sim_rtk::Data>(sim_rtk::kNoAtmosphere);
    moving_ = std::make_unique<sim_rtk::Data>(sim_rtk::kNoAtmosphere, true);
    moving_truth_ = sim_rtk::moving_truth();
  }
  static void TearDownTestSuite() {
    still_.reset();
    moving_.reset();
    moving_truth_.clear();
  }

  static std::vector<Epoch> run(const Case& c, bool dynamics, bool spoiled) {
    const sim_rtk::Positions truth = sim_rtk::positions();
    const sim_rtk::Data& data = c.moving ? *moving_ : *still_;
    LUMO_PRCOPT_S opt = sim_rtk::options(c.mode, dynamics);
    opt.nav_systems = c.systems;
    if (!(c.systems & LUMO_SYS_GAL)) std::fill(std::begin(opt.sat_exclusion), std::end(opt.sat_exclusion), 0);
    Engine rtk(opt);
    std::vector<Epoch> epochs;
    for (int k = 0; k <= c.end(); k += c.interval) {
      sim_static::Records records = data.epochs()[static_cast<size_t>(k)];
      for (LUMO_OBS_DATA_S& o : records) {
        for (int n = 0; n < c.count; ++n) {
          const Code& code = c.codes[static_cast<size_t>(n)];
          if (spoiled && c.raised(k) && o.rcv == c.receiver && o.sat == LUMO_satno(LUMO_SYS_GPS, code.prn)) {
            o.P[0] += code.metres;
          }
        }
      }
      rtk.pos(records, data.nav());
      const std::array<double, 3>& rover =
          c.moving ? moving_truth_[static_cast<size_t>(k) * sim_rtk::kTruthPerEpoch] : truth.rover;
      double position[3];
      for (int i = 0; i < 3; ++i) {
        position[i] = rtk->sol.pos_vel[i];
        if (c.mode == LUMO_PMODE_MOVEB) position[i] += truth.base[i] - rtk->base_pos_vel[i];
      }
      bool rejected_all = true;
      for (int n = 0; n < c.count; ++n) {
        const Code& code = c.codes[static_cast<size_t>(n)];
        if (std::fabs(code.metres) <= kGate) continue;
        const int sat = LUMO_satno(LUMO_SYS_GPS, code.prn);
        rejected_all = rejected_all && relative_test::rejects_first_code(rtk.messages(), sat);
      }
      epochs.push_back({rtk->sol.status != LUMO_SOLQ_NONE, relative_test::distance(position, rover), rejected_all,
                        rtk.messages()});
    }
    return epochs;
  }

  static inline std::unique_ptr<sim_rtk::Data> still_, moving_;
  static inline std::vector<std::array<double, 3>> moving_truth_;
  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
};

double largest_error(const std::vector<Epoch>& epochs) {
  double largest = 0.0;
  for (const Epoch& e : epochs) {
    if (e.solved) largest = std::max(largest, e.error);
  }
  return largest;
}

TEST_P(RtkSpoiledDynamics, DynamicsMakeNoRunWorse) {
  const Case& c = GetParam();
  const bool ppp = c.mode == LUMO_PMODE_PPP_KINEMA;
  ASSERT_LT(static_cast<size_t>(c.end()), (c.moving ? moving_ : still_)->epochs().size()) << "a case past the data";
  const std::vector<Epoch> on = run(c, true, true), off = run(c, false, true), clean = run(c, true, false);
  // An epoch the run without dynamics solves as near as the clean run comes is one the dynamics must not lose; one
  // solved further off, by a bad code that the satellites left cannot show, they may leave unsolved.
  const double good = largest_error(clean) * (1.0 + kNoiseShare) + kNoiseFloor;
  for (size_t i = 0; i < on.size(); ++i) {
    const int k = static_cast<int>(i) * c.interval;
    const std::string at = "epoch at " + std::to_string(k) + " s\n" + on[i].messages;
    if (off[i].solved && off[i].error <= good && !ppp) {
      EXPECT_TRUE(on[i].solved) << at;
    }
    if (c.raised(k) && on[i].solved && !ppp) {
      EXPECT_TRUE(on[i].rejected_all) << at;
    }
  }
  const double bound = std::max(largest_error(off), largest_error(clean));
  EXPECT_LE(largest_error(on), ppp ? bound * (1.0 + kPppShare) + kPppFloor : bound * (1.0 + kNoiseShare) + kNoiseFloor);
}

INSTANTIATE_TEST_SUITE_P(Rows, RtkSpoiledDynamics, ::testing::ValuesIn(kRows));
INSTANTIATE_TEST_SUITE_P(Generated, RtkSpoiledDynamics, ::testing::ValuesIn(generated_cases()));
INSTANTIATE_TEST_SUITE_P(GeneratedPpp, RtkSpoiledDynamics, ::testing::ValuesIn(generated_ppp_cases()));
INSTANTIATE_TEST_SUITE_P(GeneratedWithinGate, RtkSpoiledDynamics, ::testing::ValuesIn(generated_within_gate_cases()));
INSTANTIATE_TEST_SUITE_P(GeneratedTwoWithinGate, RtkSpoiledDynamics,
                         ::testing::ValuesIn(generated_two_within_gate_cases()));

}  // namespace rtk_spoiled_dynamics
