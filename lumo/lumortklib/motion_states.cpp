// The motion states of both filters with dynamics: position, velocity and acceleration started from the single
// solution, carried from epoch to epoch by a constant-acceleration model and weighed against where the epoch's
// codes place the receiver where they stray from it, the innovation gate at carried motion, and the judgement of
// each step: carried, started again, or an epoch the motion cannot reach.
#include "engine_messages.hpp"
#include "filter_states.hpp"
#include "relative.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace lumo::engine {
namespace {

constexpr double kVarPosition = 30.0 * 30.0;     // m^2 of a relative position taken from the single solution
constexpr double kPppVarPosition = 60.0 * 60.0;  // m^2, PPP
constexpr double kVarVelocity = 10.0 * 10.0;     // (m/s)^2 of a velocity taken from the single solution
constexpr double kVarAcceleration = 10.0 * 10.0;  // (m/s^2)^2
constexpr double kInitAcceleration = 1e-6;        // m/s^2: non-zero, so the state counts as initialised
// The steps, in steps of the stream, that keep its pace: from half one (a stream's times vary a little, but an
// epoch dated about the last one taken is no step of it) to two (one epoch missed; a longer step is a gap).
constexpr double kShortestPace = 0.5;
constexpr double kLongestPace = 2.0;
// The largest mean position variance a prediction is carried with (m^2, a 30 km standard deviation): against it
// double precision keeps too few digits to weigh millimetre phases, and the update would leave the covariance
// without meaning. A start's velocity and acceleration reach it over some 80 s.
constexpr double kLargestCarried = 1e9;
// Standard deviations within which a sound code lies of what the state predicts.
constexpr double kCodeNoise = 4.0;
// Satellites whose codes may lie further than that from a position that still fits the epoch's codes: bad codes
// seldom come more than a few at once, and they must be fewer than the sound ones.
constexpr int kFewSpoiled = 3;
// One satellite to spare beyond the unknowns the codes fix: a bad code shows, but not which one it is.
constexpr std::size_t kOneToSpare = 1;

using Index = std::ptrdiff_t;

using rtkcore::square;

// The transition applies only when every motion state is initialised (it needs them all); else nothing moves.
bool all_motion_active(const LUMO_RTK_S* rtk, ActiveStates& active) {
  active.select(rtk->x, rtk->P, rtk->state_count);
  for (int i = 0; i < kDynamicStates; ++i) {
    if (active.position_of(i) < 0) return false;
  }
  return true;
}

// The mean variance of the three position states once carried over dt: of x + dt v + dt^2/2 a on each axis.
double predicted_position_variance(const LUMO_RTK_S* rtk, double dt) {
  const Index nx = rtk->state_count;
  auto p = [&](Index i, Index j) { return rtk->P[i + j * nx]; };
  ActiveStates active;
  const bool moves = all_motion_active(rtk, active);
  double sum = 0.0;
  for (Index i = 0; i < 3; ++i) {
    sum += p(i, i);
    if (!moves) continue;
    sum += 2.0 * dt * p(i, i + 3) + dt * dt * (p(i + 3, i + 3) + p(i, i + 6)) + dt * dt * dt * p(i + 3, i + 6) +
           dt * dt * dt * dt / 4.0 * p(i + 6, i + 6);
  }
  return sum / 3.0;
}

// Whether the position the state holds now is as certain as a single solution's: one less certain tells less of where
// the receiver is than the epoch's own single solution.
bool as_certain_as_single(const LUMO_RTK_S* rtk) {
  return predicted_position_variance(rtk, 0.0) <= start_variance(rtk->opt);
}

// Whether dt keeps the pace of a stream whose last step was last_dt. The first step after a start has no last
// step to judge it by, and sets the pace.
bool paced(double dt, double last_dt) {
  if (std::fabs(dt) < kSameEpoch) return false;  // an epoch dated as the last one taken is no step
  if (last_dt == 0.0) return true;
  const double steps = dt / last_dt;
  return steps >= kShortestPace && steps <= kLongestPace;
}

// How far the position states may lie from where the epoch's codes place the receiver (m): no further than the
// spread the engine takes a single solution to have, nor than the innovation gate where one is set
// (max_innovation 0: none).
double codes_reach(const LUMO_PRCOPT_S& opt) {
  const double spread = std::sqrt(start_variance(opt));
  return opt.max_innovation > 0.0 ? std::min(spread, opt.max_innovation) : spread;
}

bool within_reach(const LUMO_PRCOPT_S& opt, const double* a, const double* b) {
  double distance = 0.0;
  for (int i = 0; i < kPositionStates; ++i) distance += square(a[i] - b[i]);
  return distance <= square(codes_reach(opt));
}

bool strays_from(const LUMO_RTK_S* rtk, const double* position) { return !within_reach(rtk->opt, rtk->x, position); }

// A position taken in as a measurement, with the variance a position starts with.
void weigh_position(LUMO_RTK_S* rtk, const double* position) {
  ActiveStates active;
  active.select(rtk->x, rtk->P, rtk->state_count);
  const int k = active.count();
  std::vector<double> H(static_cast<size_t>(k) * kPositionStates, 0.0), xc(static_cast<size_t>(k)),
      Pc(static_cast<size_t>(k) * k);
  double v[kPositionStates], R[kPositionStates * kPositionStates] = {};
  for (int i = 0; i < kPositionStates; ++i) {
    const int at = active.position_of(i);
    if (at < 0) return;
    H[at + static_cast<size_t>(i) * k] = 1.0;
    v[i] = position[i] - rtk->x[i];
    R[i + i * kPositionStates] = start_variance(rtk->opt);
  }
  active.gather(rtk->x, rtk->P, rtk->state_count, xc.data(), Pc.data());
  if (kalman_update(xc.data(), Pc.data(), H.data(), v, R, k, kPositionStates)) return;
  active.scatter(xc.data(), Pc.data(), rtk->state_count, rtk->x, rtk->P);
}

// How many satellites' codes lie further than the noise of a code from their groups' medians about a position.
std::ptrdiff_t further(const CodeSpread& spread) {
  return std::count_if(spread.misfits.begin(), spread.misfits.end(), [](double misfit) { return misfit > kCodeNoise; });
}

// Whether the codes fit about a position but those of a few satellites: fewer further than within.
bool fits_but_few(const CodeSpread& spread) {
  const std::ptrdiff_t off = further(spread);
  return off <= kFewSpoiled && off < static_cast<std::ptrdiff_t>(spread.misfits.size()) - off;
}

// Whether the prediction strayed beyond reach of the single solution while the codes place the receiver within reach
// of it: the two placings agree, and the prediction is what moved (a velocity that took up the pull of a bad code
// within the gate carries it on). With no satellite to spare, the codes fit a prediction that strayed along one
// satellite's line of sight but that satellite's, as a bad code of it would: how they fit cannot tell the two apart.
bool strayed_from_both(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  return codes.found && codes.single_known && strays_from(rtk, codes.single) &&
         within_reach(rtk->opt, codes.position, codes.single);
}

// Whether the satellites whose codes take part in a spread are more than the position and their groups' offsets: as
// many or fewer fit exactly about one position, whatever their codes are, so that all of them fitting about it tells
// nothing.
bool more_than_fit_exactly(const CodeSpread& spread) {
  return spread.misfits.size() > position_unknowns(spread.furthest);
}

// The codes (satellite and group) lying further than the noise of a code from their groups' medians, in order.
std::vector<std::pair<int, int>> lying_apart(const CodeSpread& spread) {
  std::vector<std::pair<int, int>> out;
  for (size_t k = 0; k < spread.misfits.size(); ++k) {
    if (spread.misfits[k] > kCodeNoise) out.push_back(spread.furthest[k]);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Whether the prediction judges the epoch's codes where no checked point does, rather than the single solution:
// where they fit it but a few satellites' codes, and no fewer than they fit the single solution; a prediction that
// strayed (a long step of a turning rover) lies further from most of them, and where a few satellites cannot tell
// a strayed prediction from bad codes, the single solution, which bad codes move only in part, fits more of them.
// A prediction less certain than a single solution, where the codes are too few to fit only about one position,
// tells little by how they fit it: a velocity that took up a bad code's pull can carry it to just where that code
// fits with the others (four GPS codes taking part, PPP fed every minute), or to where one bad code of two does. It
// then judges only where some codes lie apart about it, and, in PPP, only where the single solution finds the same
// ones apart: two placings that agree. (The relative modes keep its judgement there: measured over the comparison's
// GPS-alone rows, asking for the agreement let a bad code through and cost fixes.) Where the codes fit neither (too
// many of the few satellites are bad to tell their medians), the prediction judges while it is no less certain than
// a single solution: it then knows more than one those codes threw. In PPP, where both placings find codes lying
// apart but not the same ones, one of them is thrown (a prediction that a turning rover's long step carried to where
// a bad code fits names a sound one apart): the prediction judges only as it would where the codes fit neither.
bool prediction_judges(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  if (!codes.single_known) return true;
  const bool as_single = as_certain_as_single(rtk);
  const bool ppp = rtk->opt.mode >= LUMO_PMODE_PPP_KINEMA;
  const bool disagree = ppp && further(codes.at_state) > 0 && further(codes.at_single) > 0 &&
                        lying_apart(codes.at_state) != lying_apart(codes.at_single);
  if (disagree) return !fits_but_few(codes.at_single) && as_single;
  const bool telling = as_single || more_than_fit_exactly(codes.at_state) ||
                       (further(codes.at_state) > 0 &&
                        (!ppp || lying_apart(codes.at_state) == lying_apart(codes.at_single)));
  if (telling && fits_but_few(codes.at_state) && further(codes.at_state) <= further(codes.at_single)) return true;
  if (fits_but_few(codes.at_single)) return false;
  return as_single;
}

// Whether a PPP checked point is one a bad code threw: where it left codes out, its fit may keep a single satellite to
// spare, whose position takes up a further bad code and still passes the test (PPP's undifferenced iono-free codes, few
// of them certain enough to take part, meet that often), and where it keeps one to spare, two bad codes may pass it
// together (CodePoint::barely_checked; five GPS satellites: 110 m off). Such a point lies beyond reach both of the
// prediction and of the single solution, which the codes the fit used move only in part. It is judged as a point of too
// few satellites to check them: how the codes lie about the prediction and the single solution tells which of them
// judges (a turning rover's long step leaves a sound point as far from both, where it left out the one bad code that
// threw the single solution). The relative modes, whose differenced codes keep more to spare, keep such points: there
// the doubt would cast off more sound ones.
bool thrown_point(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  if (rtk->opt.mode < LUMO_PMODE_PPP_KINEMA || !codes.found || !codes.barely_checked()) return false;
  return codes.single_known && !within_reach(rtk->opt, codes.position, codes.single) &&
         strays_from(rtk, codes.position);
}

// Whether a code lying distance (m) from its group's median lies within the innovation gate (max_innovation; 0: none).
bool inside_gate(const LUMO_PRCOPT_S& opt, double distance) {
  return opt.max_innovation <= 0.0 || distance <= opt.max_innovation;
}

// The satellites whose codes lie within the innovation gate of their groups' medians in a spread: those an update
// there keeps.
std::size_t within_gate(const LUMO_PRCOPT_S& opt, const CodeSpread& spread) {
  return static_cast<std::size_t>(std::count_if(spread.distances.begin(), spread.distances.end(),
                                                [&opt](double distance) { return inside_gate(opt, distance); }));
}

// Whether the prediction that judges an epoch's codes leaves out those lying far from the rest about it, where they fit
// it but a few satellites' codes: where the codes taking part are too few to fit only about one position (a bad one
// within the gate would pass the post-fit test and move the position by its whole error), and in PPP where those within
// the gate keep one satellite to spare (beside the phases of four others, whose clock starts anew each epoch and whose
// troposphere floats, a bad code moves the position by most of its error and its post-fit residual tells little: a
// moving rover fed every 5 s, a 15 m code, 38 m; a still one, a second bad code beyond the gate, 59 m) or where the
// prediction is less certain than a single solution (weighed so loosely, it would take up a bad code within the gate as
// much as the sound ones), and in the relative modes where the epoch has no single solution: two bad codes, which no
// point places, throw it (two of six GPS codes within the gate pass the post-fit test together; a rover in DGPS fed
// every 5 s, 9 m off where without dynamics the epoch is not solved), and the prediction carried into it is as certain
// as one (judge_step).
bool leaves_out_misfits(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  if (!fits_but_few(codes.at_state)) return false;
  if (!more_than_fit_exactly(codes.at_state)) return true;
  if (rtk->opt.mode < LUMO_PMODE_PPP_KINEMA) return !codes.single_known;
  return within_gate(rtk->opt, codes.at_state) <= position_unknowns(codes.at_state.furthest) + kOneToSpare ||
         !as_certain_as_single(rtk);
}

// Whether the prediction that leaves out an epoch's codes may hold the error of a bad code that the single solution is
// made of, rather than find it: where it is less certain than a single solution (started again from one, it holds that
// one's errors until better measured) and finds apart a code of a group the single solution is not made of (a second
// frequency's), which the single solution finds apart too. With as few satellites as the prediction leaves codes out
// among, the single solution fits each of its codes exactly, a bad one too, so that the same satellite's other codes
// lie apart about it and about a prediction it drew, and the epoch's codes cannot tell which of the satellite's codes
// is bad (a still rover, DGPS fed every 15 s, four GPS satellites, G05's first code 27 m off: leaving out its sound
// second code put the rover 120 m off, where without dynamics it lies 61 m off). Such a satellite is left out whole;
// a first frequency's code found apart (a base's, which the single solution does not fit) is still left out alone.
bool may_hold_single_code(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  if (!codes.single_known || as_certain_as_single(rtk)) return false;
  const std::vector<std::pair<int, int>> at_single = lying_apart(codes.at_single);
  for (const auto& [sat, group] : lying_apart(codes.at_state)) {
    const bool beside_single = group < kGroupBits && (codes.beside_single >> group & 1u) != 0;
    const bool apart_at_single = std::binary_search(at_single.begin(), at_single.end(), std::make_pair(sat, group));
    if (beside_single && apart_at_single) return true;
  }
  return false;
}

}  // namespace

void start_position(LUMO_RTK_S* rtk, const double* position) {
  for (int i = 0; i < kPositionStates; ++i) init_state(rtk, position[i], start_variance(rtk->opt), i);
}

double start_variance(const LUMO_PRCOPT_S& opt) {
  return opt.mode >= LUMO_PMODE_PPP_KINEMA ? kPppVarPosition : kVarPosition;
}

void start_motion(LUMO_RTK_S* rtk, const double* position) {
  start_position(rtk, position);
  if (!rtk->opt.dynamics) return;
  for (int i = 3; i < 6; ++i) init_state(rtk, rtk->sol.pos_vel[i], kVarVelocity, i);
  for (int i = 6; i < 9; ++i) init_state(rtk, kInitAcceleration, kVarAcceleration, i);
}

void clear_motion(LUMO_RTK_S* rtk) {
  const int states = rtk->opt.dynamics ? kDynamicStates : kPositionStates;
  for (int i = 0; i < states && i < rtk->state_count; ++i) init_state(rtk, 0.0, 0.0, i);
}

// x = F x and P = F P F^T, F moving position by velocity and acceleration over dt, and the acceleration's process
// noise, east/north/up converted to ECEF at the position, added.
void carry_motion(LUMO_RTK_S* rtk, double dt) {
  ActiveStates active;
  if (!all_motion_active(rtk, active)) return;
  const Index nx = rtk->state_count;
  const double half = dt * dt / 2.0;
  auto transition = [&](double* v, Index stride) {  // v[i * stride] for the nine motion states
    for (int i = 0; i < 6; ++i) {
      v[i * stride] += dt * v[(i + 3) * stride] + (i < 3 ? half * v[(i + 6) * stride] : 0.0);
    }
  };
  transition(rtk->x, 1);
  for (int k = 0; k < active.count(); ++k) transition(rtk->P + active.at(k) * nx, 1);  // F P
  for (int k = 0; k < active.count(); ++k) transition(rtk->P + active.at(k), nx);      // (F P) F^T
  const LUMO_PRCOPT_S& opt = rtk->opt;
  double pos[3], q[9] = {}, qe[9];
  rtkcore::ecef2pos(rtk->x, pos);
  q[0] = q[4] = square(opt.process_noise[3]) * std::fabs(dt);
  q[8] = square(opt.process_noise[4]) * std::fabs(dt);
  rtkcore::covecef(pos, q, qe);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rtk->P[6 + i + (6 + j) * nx] += qe[i + j * 3];
  }
}

void heed_codes(LUMO_RTK_S* rtk, CodePoint& codes) {
  if (thrown_point(rtk, codes)) codes.checked = false;  // judged as a point of too few satellites to check them
  bool strayed = false;
  if (!codes.found || !codes.checked) {
    strayed = strayed_from_both(rtk, codes);
    if (!strayed && prediction_judges(rtk, codes)) {
      codes.found = false;
      if (leaves_out_misfits(rtk, codes)) codes.leave_out_further(kCodeNoise, may_hold_single_code(rtk, codes));
    } else if (codes.found && within_reach(rtk->opt, codes.position, codes.single)) {
      codes.judge_at_single();
    } else {
      codes.place_at_single();
    }
  }
  // A strayed motion starts again at the point: kept, even within reach, its velocity carries it further off.
  if (strayed) {
    start_motion(rtk, codes.position);
    return;
  }
  if (!codes.found || !strays_from(rtk, codes.position)) return;
  weigh_position(rtk, codes.position);
  if (!strays_from(rtk, codes.position)) return;
  // A start takes its velocity from the single solution; without one the motion keeps what it carried.
  if (codes.single_known) {
    start_motion(rtk, codes.position);
  } else {
    start_position(rtk, codes.position);
  }
}

std::size_t position_unknowns(const std::vector<std::pair<int, int>>& codes) {
  std::vector<int> groups;
  for (const auto& sat_group : codes) {
    if (std::find(groups.begin(), groups.end(), sat_group.second) == groups.end()) groups.push_back(sat_group.second);
  }
  return kPositionStates + groups.size();
}

bool checked_point_near(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  return codes.found && codes.checked && !strays_from(rtk, codes.position);
}

bool codes_fit_prediction(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  return checked_point_near(rtk, codes) || fits_but_few(codes.at_state);
}

bool apart_within_gate(const LUMO_RTK_S* rtk, const CodePoint& codes) {
  const CodeSpread& spread = codes.at_state;
  const bool every_code_apart = further(spread) == static_cast<std::ptrdiff_t>(spread.misfits.size());
  if (codes_fit_prediction(rtk, codes) || every_code_apart) return false;
  for (size_t k = 0; k < spread.misfits.size(); ++k) {
    if (spread.misfits[k] > kCodeNoise && inside_gate(rtk->opt, spread.distances[k])) return true;
  }
  return false;
}

void report_left_out(LUMO_RTK_S* rtk, const CodePoint& codes, int frequencies) {
  for (const std::vector<std::pair<int, int>>* out : {&codes.left_out, &codes.misfit}) {
    for (const auto& [sat, group] : *out) {
      if (!codes.leaves_out(sat, group)) continue;
      if (frequencies > 0) {
        error_message(rtk, "code outlier left out (sat=%3d P%d)\n", sat, group % frequencies + 1);
      } else {
        error_message(rtk, "code outlier left out (sat=%3d)\n", sat);
      }
    }
  }
}

bool beyond_gate(const LUMO_RTK_S* rtk, double v, const double* dv_dx, const double* x, const CodePoint& codes,
                 int group) {
  const double gate = rtk->opt.max_innovation;
  if (gate <= 0.0) return false;
  const bool at_state = std::fabs(v) > gate;
  if (!codes.located) return at_state;
  const bool at_point = std::fabs(codes.residual_at(v, dv_dx, x, group)) > gate;
  return codes.at_single_only ? at_point : at_state && at_point;
}

void follow_base(LUMO_RTK_S* rtk, const double* before, const double* base, double dt) {
  if (rtkcore::norm(rtk->x, 3) <= 0.0 || rtkcore::norm(before, 3) <= 0.0) return;
  for (int i = 0; i < 3; ++i) rtk->x[i] += base[i] - (before[i] + before[3 + i] * dt);
}

MotionStep judge_step(const LUMO_RTK_S* rtk, double dt, double last_dt, bool single) {
  if (rtkcore::norm(rtk->x, 3) <= 0.0) return single ? MotionStep::kCarried : MotionStep::kUnreached;
  // An epoch without a single solution, whose records may fit no position at its time (one dated off), is
  // carried into only at the stream's pace and where the prediction stays as certain as a single solution. With
  // one, a step over which the prediction stays that certain is carried whichever way it goes; a longer one at
  // the stream's pace, from a position that measurements left as certain as a single solution (not one carried
  // on unmeasured, which would drift on), while the prediction can still be weighed against the measurements.
  const double start = start_variance(rtk->opt), predicted = predicted_position_variance(rtk, dt);
  const bool at_pace = paced(dt, last_dt), as_single = predicted <= start;
  if (!single) return at_pace && as_single ? MotionStep::kCarried : MotionStep::kUnreached;
  const bool measured = as_certain_as_single(rtk);
  if (as_single || (at_pace && measured && predicted <= kLargestCarried)) return MotionStep::kCarried;
  return MotionStep::kStartAgain;
}

}  // namespace lumo::engine
