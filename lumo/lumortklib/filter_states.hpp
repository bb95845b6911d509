// The filter states of the engine: the layout of the relative modes, initialising and clearing a state, and
// the measurement update restricted to the states it can change.
//
// A state whose value is exactly 0 is not initialised. The update changes only states with a non-zero value
// and a positive variance ("active"); in an epoch those are some fifty of several hundred, so the update works
// on their block of the covariance alone and writes back nothing else.
#pragma once

#include "code_point.hpp"
#include "lumo_rtk.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace lumo::engine {

inline constexpr int kPositionStates = 3;     // position
inline constexpr int kDynamicStates = 9;      // position, velocity and acceleration
inline constexpr int kGloArHardwareBias = 2;  // glo_ar_mode that estimates GLONASS hardware biases

// Block sizes and offsets of the relative layout: position block, ionosphere, troposphere, hardware biases,
// phase biases (frequency-major, one slot per satellite number).
struct Layout {
  int nf;  // frequencies of the filter: 1 under the iono-free combination, else freq_count (1-3)
  int np, ni, nt, nl, nb;
  int nx, na;

  int iono(int sat) const { return np + sat - 1; }
  int trop(int receiver) const { return np + ni + receiver * nt / 2; }  // 0 rover, 1 base
  int hardware_bias(int f) const { return np + ni + nt + f; }
  int bias(int sat, int f) const { return np + ni + nt + nl + LUMO_MAXSAT * f + sat - 1; }
};

// freq_count held to the frequencies the engine has.
int frequency_count(const LUMO_PRCOPT_S& opt);
Layout relative_layout(const LUMO_PRCOPT_S& opt);

// Sets state i to value with variance var on the diagonal and no covariance with any other state; value 0
// and var 0 clear it.
void init_state(LUMO_RTK_S* rtk, double value, double var, int i);

// Starts the filters anew, as LUMO_rtkinit leaves them: every state, the fixed solution, the fix count, the
// ambiguity flags and each satellite's tracking (lock, outage, slips, fixes, last phases, geometry-free and
// Melbourne-Wuebbena values, wind-up) cleared, and no step since a previous epoch. The solution and what the
// single solution wrote of each satellite stay; so do the slip and rejection counts, which tell what happened.
void restart_filters(LUMO_RTK_S* rtk);

// The variance a position starts with on each axis (m^2): the spread the engine takes a single solution to have,
// 30^2, PPP 60^2.
double start_variance(const LUMO_PRCOPT_S& opt);

// The motion states from the single solution: position (or the one given) with the variance of a first epoch on
// each axis (30^2 m^2, PPP 60^2 m^2), and with dynamics velocity and acceleration as at a first epoch.
void start_motion(LUMO_RTK_S* rtk, const double* position);

// The position states alone started at position, with the variance a position starts with.
void start_position(LUMO_RTK_S* rtk, const double* position);

// Clears the motion states (with dynamics all nine), so that the filter starts them from a single solution.
void clear_motion(LUMO_RTK_S* rtk);

// Carries the motion states of a filter with dynamics over a step of dt (s, either sign) by the motion model, with
// the acceleration's process noise; only when all nine are initialised.
void carry_motion(LUMO_RTK_S* rtk, double dt);

// Motion carried into an epoch, weighed against where the epoch's codes place the receiver (codes, found where a
// fit placed it). A prediction further from that point than the spread the engine takes a single solution to have,
// or than the innovation gate (max_innovation) where that is less, would reject as outliers the very measurements
// the point fits, though it knows less than they do, and would be a poor point to weigh them at. The point is taken
// in first, as a measurement of the position with the variance a position starts with; where the prediction still
// lies that far, the motion starts again there (without a single solution, whose velocity a start takes, the
// position alone). A prediction within reach is left as it is. The single solution decides nothing while the codes
// tell a checked point: bad pseudoranges throw it tens of metres off, where the point leaves them out. Without one
// (too few satellites to check them, or bad ones the others cannot single out) the prediction judges where the
// epoch's codes fit it but a few satellites' (each within four standard deviations of its group's median, fewer
// further than within) no worse than they fit the single solution, and where they fit neither, while it is no less
// certain than a single solution. Otherwise (the prediction strayed, as a long step of a turning rover does) the
// single solution judges the residuals, as it does every epoch without dynamics, and places the receiver unless an
// unchecked point, which fits the filter's own codes, lies within reach of it (one farther is thrown by a bad code
// it cannot tell). Where a point without a check lies within reach of the single solution and the prediction beyond
// it, the two placings agree and the prediction strayed (a velocity that took up a bad code's pull within the gate
// carries it on), though the codes fit it but the one satellite's along whose line of sight it strayed, as they would
// fit a bad code of it: the single solution judges, and the motion starts again at the point. Where a prediction
// judges codes that fit it but a few satellites', it leaves those few out (CodePoint::leave_out_further) where the
// codes are too few to fit only about one position, and in PPP where they keep one satellite to spare or it is less
// certain than a single solution: either way a bad code within the gate would move the position.
void heed_codes(LUMO_RTK_S* rtk, CodePoint& codes);

// The unknowns that codes (satellite and group) fix: the position and an offset per group they hold.
std::size_t position_unknowns(const std::vector<std::pair<int, int>>& codes);

// Whether the codes of an epoch without a single solution, told at the prediction carried into it, place the receiver
// at a checked point within reach of it: the point then judges them as it does beside a single solution (those it
// left out take no part, the rest are gated at it with their group's offset taken off), where the prediction alone,
// holding no clock, would gate the sound codes of a turning rover out and keep a bad one.
bool checked_point_near(const LUMO_RTK_S* rtk, const CodePoint& codes);

// Whether those codes place the receiver at a checked point within reach, or fit about the prediction but a few
// satellites' (then the prediction judges them): else the prediction strayed, or too many codes are bad to tell which,
// and the epoch, which nothing else places, is one the motion does not reach. A checked point further off tells
// neither: the prediction strayed from it, or two bad codes threw it (one left out, the other taken up by the one
// satellite to spare).
bool codes_fit_prediction(const LUMO_RTK_S* rtk, const CodePoint& codes);

// Whether those codes fit the prediction nowhere while some of them fit it and a code lying apart about it lies within
// the innovation gate (max_innovation 0: none): as many lie apart as fit, the prediction cannot tell which are bad, and
// the gate would let that one move the position. Where every code lies apart, their medians tell nothing of which.
bool apart_within_gate(const LUMO_RTK_S* rtk, const CodePoint& codes);

// Names in the engine's messages each code the epoch's checked point, or the prediction that judged without one, left
// out, which the epoch does not use though it may lie within the innovation gate: "code outlier left out (sat=%3d
// P%d)" with the satellite and the code's frequency (its group modulo frequencies, plus one), or without the
// frequency where frequencies is 0.
void report_left_out(LUMO_RTK_S* rtk, const CodePoint& codes, int frequencies);

// Whether a residual v formed at the state vector x lies beyond the innovation gate (max_innovation; 0: none).
// Where the epoch's codes were told (codes located, at carried motion) it is an outlier only where it lies beyond
// the gate at their point too, or without a point at the state, the offset of its group (a receiver clock term; -1
// none) taken off: a prediction carried over a long step lies metres off a turning path, and its error alone would
// reject the measurements the point fits, and with too few left, leave the epoch far off; the receiver clock a
// PPP state takes from a single solution that a bad code threw off would reject every code. A bad code lies beyond
// the gate at the point as at a sound prediction. Where the single solution is the point (the codes told that the
// prediction strayed from it), it alone judges: a state weighed part of the way to it judges nothing. dv_dx holds
// the residual's change per metre of the position (three values).
bool beyond_gate(const LUMO_RTK_S* rtk, double v, const double* dv_dx, const double* x, const CodePoint& codes,
                 int group);

// In the moving-base mode the filter holds the rover's position as seen from a base placed by its own single
// solution, which jumps by metres when that solution's satellites change. Motion carried over a step of dt (s)
// moves with the base's jump: the part of its move from before (position and velocity) to base (position) that
// its velocity does not give.
void follow_base(LUMO_RTK_S* rtk, const double* before, const double* base, double dt);

// What the motion states of a filter with dynamics do over an epoch's step.
enum class MotionStep {
  kCarried,     // carried by the motion model (or, with none yet, started from the epoch's single solution)
  kStartAgain,  // a step the motion cannot carry (a gap): started again from the epoch's single solution
  kUnreached,   // neither carried nor startable: the epoch has no single solution
};

// The judgement of a step of dt (s) after a step of last_dt (0: none since the filters started) for an epoch whose
// single solution succeeded or not (single). A step keeps the stream's pace when it is half to twice the last one
// (the same way, at most one epoch missed). With a single solution the motion is carried while the position
// predicted over the step is no less certain than one started from a single solution, or at the stream's pace
// from a position the last measurements left that certain, while the prediction stays within what double
// precision can weigh against millimetre phases; otherwise it starts again. Without one it is carried only when
// both hold: at the stream's pace and no less certain than a single solution.
MotionStep judge_step(const LUMO_RTK_S* rtk, double dt, double last_dt, bool single);

// Clears every state whose value or variance is not a number, or whose variance is negative: the filter has lost
// it, and it starts again like a new one; a lost motion state (position, velocity, acceleration) clears all of
// them. true when the motion was lost.
bool clear_lost_states(LUMO_RTK_S* rtk);

// The filters' measurement update: LUMO_filter's, with the covariance in Joseph's form, which keeps it symmetric
// and its variances positive when the states are far less certain than the measurements.
int kalman_update(double* x, double* P, const double* H, const double* v, const double* R, int n, int m);

// The states a measurement update can change, in index order, and where each state sits among them.
class ActiveStates {
 public:
  void select(const double* x, const double* P, int nx);
  int count() const { return static_cast<int>(index_.size()); }
  int at(int k) const { return index_[k]; }
  int position_of(int i) const { return position_[i]; }  // -1 when state i is not active

  // Copies of the active part: x (count) and P (count x count), from full nx-sized arrays.
  void gather(const double* x, const double* P, int nx, double* xa, double* Pa) const;
  // Writes the active part back into the full arrays.
  void scatter(const double* xa, const double* Pa, int nx, double* x, double* P) const;

 private:
  std::vector<int> index_;
  std::vector<int> position_;
};

}  // namespace lumo::engine
