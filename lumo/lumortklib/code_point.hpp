// Where an epoch's pseudoranges place the receiver, told from a predicted state: the position (and the receiver
// clock offsets) at which the epoch's code residuals fit together once the satellites (or codes) that do not fit
// are left out. Bad codes move it nowhere (they are the ones left out), nor does a bias common to a receiver's
// codes (the offsets take it up), so it shows whether a prediction strayed or a measurement is bad; a single
// solution does neither: one bad pseudorange throws it tens of metres off. Where the codes place the receiver
// nowhere, each group's median still tells its offset at the state and at the epoch's single solution.
#pragma once

#include <limits>
#include <utility>
#include <vector>

namespace lumo::engine {

// The group of a residual that has no offset to take off (residual_at): a double difference, whose receivers' clock
// offsets cancel, or a residual already formed with the clock of the solution that judges it.
inline constexpr int kNoOffset = -1;
// The groups a set of group bits (an unsigned, a bit per group) holds.
inline constexpr int kGroupBits = std::numeric_limits<unsigned>::digits;

// One code residual at the state the fit starts from.
struct CodeResidual {
  double value;     // m
  double dv_dx[3];  // its change per metre of the position
  double variance;  // m^2
  int sat;          // the satellite it measures: the residuals of one satellite are left out together
  int group;        // 0, 1, ...: the residuals that share an unknown offset (a receiver clock term)
};

// How the residuals lie about a position: per group their median there, where three or more tell it (else 0),
// and per satellite whose codes take part, how far its codes lie from their groups' medians, the furthest, in
// standard deviations of the code, with that code's satellite and group.
struct CodeSpread {
  std::vector<double> offsets;
  std::vector<double> misfits;
  std::vector<std::pair<int, int>> furthest;
  std::vector<double> distances;  // per satellite, how far (m) that furthest code lies from its group's median
  std::vector<unsigned> groups;   // per satellite, a bit for each group its codes taking part are of
};

struct CodePoint {
  bool located = false;  // the codes were told: at carried motion
  bool found = false;    // a fit of them placed the receiver
  bool checked = false;  // a satellite was to spare in the fit: a bad one would have shown
  int spare = 0;         // the satellites to spare in the fit beyond the position and an offset per group
  double position[3] = {};      // ECEF, m
  std::vector<double> offsets;  // per group: the offset the residuals of that group share at the position (m)
  CodeSpread at_state;          // about the state the residuals were formed at
  bool at_single_only = false;  // the single solution alone judges residuals (place_at_single, judge_at_single)
  bool single_known = false;    // the epoch's single solution succeeded:
  double single[3] = {};        // where it placed the receiver
  CodeSpread at_single;         // and the residuals' spread about it
  // A bit for each group of codes the single solution is not made of (the relative modes' codes of a second or third
  // frequency): the single solution fits none of them exactly.
  unsigned beside_single = 0;
  // The codes the fit left out, by satellite and group: they do not fit together with the rest.
  std::vector<std::pair<int, int>> left_out;
  // The codes left out where no point was found, by satellite and group: those lying far from the rest about a
  // prediction that judges them (leave_out_further).
  std::vector<std::pair<int, int>> misfit;

  // A residual v formed at the state x (three position values) as it would be at the point, or where no fit placed
  // the receiver at that state: with the group's offset taken off, or none where group is negative (a difference
  // between receivers' or satellites' codes that their offsets cancel from).
  double residual_at(double v, const double* dv_dx, const double* x, int group) const;
  // Takes the single solution as the point: the codes told of no checked point, and the state strayed from them.
  void place_at_single();
  // The single solution judges residuals (residual_at), the point still placing the receiver: one of too few
  // satellites to check them fits every code, a bad one too, where the state strayed from them.
  void judge_at_single();
  // Whether the point is checked by no more than it takes: it left codes out, or keeps one satellite to spare. Two bad
  // codes may pass such a check (one left out, the other taken up by the satellite to spare, or both along the one
  // combination the spare one does not see).
  bool barely_checked() const;
  // Leaves out, where no point was found, the furthest code of each satellite lying further than noise (standard
  // deviations) from its groups' medians about the state, or, with whole_satellites, every code of that satellite.
  void leave_out_further(double noise, bool whole_satellites);
  // Whether the code of satellite sat in group is one a checked point left out, or one left out as lying further
  // than the rest about the state: a measurement too bad to use, though it may lie within the innovation gate.
  bool leaves_out(int sat, int group) const;
};

// The point the residuals, formed at the position x, give: the weighted least-squares fit of a position and an
// offset per group, once it passes a chi-square test (alpha 0.001). While it does not, the satellite whose leaving
// out fits the rest best is left out (a code, where no satellite can be spared), as long as a satellite stays to
// spare beyond the position and an offset per system for each one out, and at most three are out; then each code
// left out is looked at again and taken back where the fit passes the test with it (the first one left out may
// have been sound, thrown by the others, and a satellite left out for one bad code may have sound ones). Where the
// residuals do not pass the test with as many left out, or where another fit of the same step that passes the test
// lies apart from the one taken beyond their spreads (a bad satellite that the others' geometry cannot tell apart),
// they place the receiver nowhere. Residuals less certain than largest_variance (m^2) take no part, nor does a fit
// that places the receiver less certainly than that (the mean of the three axes): one that uncertain cannot tell a
// bad code from a strayed prediction (with too few satellites it is not even fixed). With no satellite to spare the
// point is found but not checked. Where no point is checked, or one is barely checked (CodePoint::barely_checked),
// the point tells how the residuals lie about x and about single (null where it failed): the epoch's single solution.
// The cost grows linearly with the residuals.
CodePoint fit_code_point(const std::vector<CodeResidual>& residuals, const double* x, const double* single,
                         double largest_variance);

}  // namespace lumo::engine
