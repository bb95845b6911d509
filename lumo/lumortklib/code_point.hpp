// Where an epoch's pseudoranges place the receiver, told from a predicted state: the position (and the receiver
// clock offsets) at which the epoch's code residuals fit best with the one satellite left out that fits them
// worst. One satellite's bad code moves it nowhere (it is the one left out), nor does a bias common to a
// receiver's codes (the offsets take it up), so it shows whether a prediction strayed or a measurement is bad;
// a single solution does neither: one bad pseudorange throws it tens of metres off. Where the codes place the
// receiver nowhere, each group's median still tells its offset at the state.
#pragma once

#include <vector>

namespace lumo::engine {

// One code residual at the state the fit starts from.
struct CodeResidual {
  double value;     // m
  double dv_dx[3];  // its change per metre of the position
  double variance;  // m^2
  int sat;          // the satellite it measures: the residuals of one satellite are left out together
  int group;        // 0, 1, ...: the residuals that share an unknown offset (a receiver clock term)
};

struct CodePoint {
  bool located = false;  // the codes were told: at motion carried beside a single solution
  bool found = false;    // a fit of them placed the receiver
  bool checked = false;  // a satellite was to spare: what a bad one does to the fit can show
  double position[3] = {};      // ECEF, m
  std::vector<double> offsets;  // per group: the offset the residuals of that group share at the position (m)
  // Per group, at the state the residuals were formed at: their median, where three or more tell it (else 0).
  std::vector<double> state_offsets;
  // Per satellite, at the state: how far its codes lie from their groups' medians, the furthest, in standard
  // deviations of the code.
  std::vector<double> state_misfits;

  // A residual v formed at the state x (three position values) as it would be at the point, or where no fit placed
  // the receiver at that state: with the group's offset taken off, or none where group is negative (a difference
  // between receivers' or satellites' codes that their offsets cancel from).
  double residual_at(double v, const double* dv_dx, const double* x, int group) const;
};

// The point the residuals, formed at the position x, give: the weighted least-squares fit of a position and an
// offset per group, with each satellite left out in turn, the fit of the smallest weighted residuals per degree of
// freedom kept, unless another fit the residuals pass a chi-square test (alpha 0.001) in lies apart from it beyond
// their spreads (then a bad satellite that the others' geometry cannot tell apart fits a fit of its own, and the
// residuals place the receiver nowhere). Where too few satellites leave one to spare without any one of them, the
// same with one residual left out in turn (with a satellite to spare) or none, where the residuals kept pass that
// test: a bad code that the others cannot tell apart (too few of them, or a satellite whose every code is bad)
// still moves it, and with no satellite to spare the satellites are not checked. Residuals less certain than
// largest_variance (m^2) take no part, nor does a fit that places the receiver less certainly than that (the mean
// of the three axes): one that uncertain cannot tell a bad code from a strayed prediction (with too few satellites
// it is not even fixed).
CodePoint fit_code_point(const std::vector<CodeResidual>& residuals, const double* x, double largest_variance);

}  // namespace lumo::engine
