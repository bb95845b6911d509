// The code point: weighted least-squares fits of a position shift and one offset per group to code residuals, with
// each satellite (or code) left out in turn. The offsets are eliminated per group (each group's residuals and
// partials are taken about their weighted means), which leaves three unknowns; every fit is built from sums.
#include "code_point.hpp"

#include "lumo_rtk.h"
#include "rtkcore/matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

namespace lumo::engine {
namespace {

constexpr int kAxes = 3;
constexpr int kNoSatellite = 0;  // satellite numbers start at 1
constexpr int kNoResidual = -1;
constexpr size_t kFewestForMedian = 3;  // residuals a median is robust to one bad one with
// Satellites a fit that leaves something out keeps beyond position and one offset per system: with none it fits
// whatever those satellites say, and the fit that left out a good code looks as good as the one that left the bad.
// A fit of them all needs none.
constexpr int kSpareLeft = 1;
constexpr int kSpareKeepingAll = 0;

// Weighted sums of one group's residuals r and partials a, weights w = 1 / variance.
struct GroupSums {
  int count = 0;
  double w = 0.0, wr = 0.0, wrr = 0.0;
  double wa[kAxes] = {}, war[kAxes] = {}, waa[kAxes * kAxes] = {};

  void add(const CodeResidual& c) {
    const double weight = 1.0 / c.variance;
    ++count;
    w += weight;
    wr += weight * c.value;
    wrr += weight * c.value * c.value;
    for (int i = 0; i < kAxes; ++i) {
      wa[i] += weight * c.dv_dx[i];
      war[i] += weight * c.dv_dx[i] * c.value;
      for (int j = 0; j < kAxes; ++j) waa[i + j * kAxes] += weight * c.dv_dx[i] * c.dv_dx[j];
    }
  }
  // The offset at the shift: the weighted mean of the residuals there.
  double offset(const double* shift) const {
    double at = wr;
    for (int i = 0; i < kAxes; ++i) at += wa[i] * shift[i];
    return at / w;
  }
};

// The residuals a fit keeps: all but those of one satellite, or but one residual (by index).
struct Kept {
  int satellite_out = kNoSatellite;
  int residual_out = kNoResidual;
  bool keeps(const CodeResidual& c, size_t i) const {
    return c.sat != satellite_out && static_cast<int>(i) != residual_out;
  }
};

// The sums of each group over the kept residuals.
std::vector<GroupSums> sums_of(const std::vector<CodeResidual>& residuals, int groups, const Kept& kept) {
  std::vector<GroupSums> sums(static_cast<size_t>(groups));
  for (size_t i = 0; i < residuals.size(); ++i) {
    if (kept.keeps(residuals[i], i)) sums[static_cast<size_t>(residuals[i].group)].add(residuals[i]);
  }
  return sums;
}

// How many satellites the kept residuals measure beyond position and one offset per system.
int spare_satellites(const std::vector<CodeResidual>& residuals, const Kept& kept) {
  std::vector<int> satellites, systems;
  for (size_t i = 0; i < residuals.size(); ++i) {
    const int sat = residuals[i].sat;
    if (!kept.keeps(residuals[i], i) || std::find(satellites.begin(), satellites.end(), sat) != satellites.end()) {
      continue;
    }
    satellites.push_back(sat);
    const int sys = LUMO_satsys(sat, nullptr);
    if (std::find(systems.begin(), systems.end(), sys) == systems.end()) systems.push_back(sys);
  }
  return static_cast<int>(satellites.size()) - kAxes - static_cast<int>(systems.size());
}

struct ShiftFit {
  bool found = false;
  double shift[kAxes] = {};
  double covariance[kAxes * kAxes] = {};  // of the shift, m^2
  double squares = 0.0;  // weighted squared residuals
  int freedom = 0;       // degrees of freedom
  double score() const { return squares / std::max(freedom, 1); }
  // Whether the residuals fit together: no more than a chi-square test of them allows (alpha 0.001).
  bool consistent() const {
    return freedom < 1 || freedom > LUMO_CHISQR_COUNT || squares <= LUMO_chisqr[freedom - 1];
  }
};

// The shift that minimises the weighted squared residuals, each group about its own offset; not found where it
// leaves the position's mean variance per axis above largest_variance.
ShiftFit fit_shift(const std::vector<GroupSums>& sums, double largest_variance) {
  double N[kAxes * kAxes] = {}, g[kAxes] = {}, squares = 0.0;
  int freedom = -kAxes;
  for (const GroupSums& s : sums) {
    if (s.count == 0) continue;
    freedom += s.count - 1;
    squares += s.wrr - s.wr * s.wr / s.w;
    for (int i = 0; i < kAxes; ++i) {
      g[i] += s.war[i] - s.wa[i] * s.wr / s.w;
      for (int j = 0; j < kAxes; ++j) N[i + j * kAxes] += s.waa[i + j * kAxes] - s.wa[i] * s.wa[j] / s.w;
    }
  }
  ShiftFit f;
  f.freedom = freedom;
  if (freedom < 0) return f;
  double inverse[kAxes * kAxes], lu[kAxes * kAxes], scale[kAxes];
  int index[kAxes];
  if (rtkcore::matinv(N, inverse, kAxes, lu, scale, index)) return f;
  const double variance = (inverse[0] + inverse[4] + inverse[8]) / kAxes;
  if (!(variance >= 0.0 && variance <= largest_variance)) return f;
  for (int i = 0; i < kAxes; ++i) {
    for (int j = 0; j < kAxes; ++j) f.shift[i] -= inverse[i + j * kAxes] * g[j];
  }
  std::copy(inverse, inverse + kAxes * kAxes, f.covariance);
  f.squares = squares;  // what the shift leaves: squares + g . shift
  for (int i = 0; i < kAxes; ++i) f.squares += g[i] * f.shift[i];
  f.squares = std::max(f.squares, 0.0);
  f.found = true;
  return f;
}

// Whether two fits place the receiver further apart than their spreads allow: the squared distance beyond a
// chi-square test of three degrees of freedom (alpha 0.001) of their mean variances per axis.
bool apart(const ShiftFit& a, const ShiftFit& b) {
  double distance = 0.0, spread = 0.0;
  for (int i = 0; i < kAxes; ++i) {
    distance += (a.shift[i] - b.shift[i]) * (a.shift[i] - b.shift[i]);
    spread += (a.covariance[i * (kAxes + 1)] + b.covariance[i * (kAxes + 1)]) / kAxes;
  }
  return distance > LUMO_chisqr[kAxes - 1] * spread;
}

// Each group's median residual, where three or more tell it: one bad code moves it nowhere.
std::vector<std::optional<double>> group_medians(const std::vector<CodeResidual>& residuals, int groups) {
  std::vector<std::optional<double>> medians(static_cast<size_t>(groups));
  for (int g = 0; g < groups; ++g) {
    std::vector<double> values;
    for (const CodeResidual& c : residuals) {
      if (c.group == g) values.push_back(c.value);
    }
    if (values.size() < kFewestForMedian) continue;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    medians[static_cast<size_t>(g)] = values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2.0;
  }
  return medians;
}

// Per satellite, how far its codes lie from their groups' medians (where told), in standard deviations of each
// code, the furthest.
std::vector<double> misfits(const std::vector<CodeResidual>& residuals,
                            const std::vector<std::optional<double>>& medians) {
  std::vector<int> satellites;
  std::vector<double> furthest;
  for (const CodeResidual& c : residuals) {
    const std::optional<double>& median = medians[static_cast<size_t>(c.group)];
    if (!median) continue;
    const double misfit = std::fabs(c.value - *median) / std::sqrt(c.variance);
    const auto at = std::find(satellites.begin(), satellites.end(), c.sat);
    if (at == satellites.end()) {
      satellites.push_back(c.sat);
      furthest.push_back(misfit);
    } else {
      double& f = furthest[static_cast<size_t>(at - satellites.begin())];
      f = std::max(f, misfit);
    }
  }
  return furthest;
}

}  // namespace

double CodePoint::residual_at(double v, const double* dv_dx, const double* x, int group) const {
  double at = v;
  if (found) {
    for (int i = 0; i < kAxes; ++i) at += dv_dx[i] * (position[i] - x[i]);
  }
  const std::vector<double>& taken = found ? offsets : state_offsets;
  if (group >= 0 && static_cast<size_t>(group) < taken.size()) at -= taken[static_cast<size_t>(group)];
  return at;
}

CodePoint fit_code_point(const std::vector<CodeResidual>& given, const double* x, double largest_variance) {
  // A code less certain than the point must be tells nothing of it, and would count as a satellite to spare.
  std::vector<CodeResidual> weighed, residuals;
  for (const CodeResidual& c : given) {
    if (!(c.variance > 0.0 && std::isfinite(c.variance))) continue;
    weighed.push_back(c);
    if (c.variance <= largest_variance) residuals.push_back(c);
  }
  int groups = 0;
  // The fit of the smallest weighted residuals per degree of freedom among the candidates that keep enough
  // satellites, unless another fit the residuals allow as well lies apart from it: then they cannot tell where the
  // receiver is (a bad satellite that the others' geometry cannot tell apart fits in a fit of its own).
  struct Candidate {
    Kept kept;
    int spare;  // satellites it needs to keep beyond position and offsets
  };
  auto best_of = [&](const std::vector<Candidate>& candidates) {
    std::vector<std::pair<ShiftFit, Kept>> fits;
    for (const Candidate& c : candidates) {
      if (spare_satellites(residuals, c.kept) < c.spare) continue;
      const ShiftFit f = fit_shift(sums_of(residuals, groups, c.kept), largest_variance);
      if (f.found) fits.emplace_back(f, c.kept);
    }
    if (fits.empty()) return std::pair<ShiftFit, Kept>{};
    const auto best = std::min_element(fits.begin(), fits.end(), [](const auto& a, const auto& b) {
      return a.first.score() < b.first.score();
    });
    for (const auto& other : fits) {
      if (other.first.consistent() && apart(best->first, other.first)) return std::pair<ShiftFit, Kept>{};
    }
    return *best;
  };
  std::vector<Candidate> satellites_out, codes_out{{{}, kSpareKeepingAll}};
  for (size_t i = 0; i < residuals.size(); ++i) {
    const CodeResidual& c = residuals[i];
    groups = std::max(groups, c.group + 1);
    const bool listed = std::any_of(satellites_out.begin(), satellites_out.end(),
                                    [&](const Candidate& k) { return k.kept.satellite_out == c.sat; });
    if (!listed) satellites_out.push_back({{c.sat, kNoResidual}, kSpareLeft});
    codes_out.push_back({{kNoSatellite, static_cast<int>(i)}, kSpareLeft});
  }
  auto [best, kept] = best_of(satellites_out);
  // Too few satellites to leave one out: one code left out, or none, where the rest fit together. A bad code that
  // the rest cannot tell apart (a satellite whose every code is bad) still moves the point; with no satellite to
  // spare, only the codes of a satellite are checked against each other, not the satellites.
  bool checked = best.found;
  if (!best.found) {
    std::tie(best, kept) = best_of(codes_out);
    best.found = best.found && best.consistent();
    checked = spare_satellites(residuals, kept) >= kSpareLeft;
  }
  CodePoint point;
  point.located = !weighed.empty();
  for (const CodeResidual& c : weighed) groups = std::max(groups, c.group + 1);
  const std::vector<std::optional<double>> medians = group_medians(weighed, groups);
  for (const std::optional<double>& m : medians) point.state_offsets.push_back(m.value_or(0.0));
  point.state_misfits = misfits(weighed, medians);
  if (!best.found) return point;
  point.found = true;
  point.checked = checked;
  for (int i = 0; i < kAxes; ++i) point.position[i] = x[i] + best.shift[i];
  // A group whose every residual was left out, or too uncertain to take part, takes its offset from them.
  std::vector<GroupSums> fitted = sums_of(residuals, groups, kept);
  fitted.resize(static_cast<size_t>(groups));
  const std::vector<GroupSums> all = sums_of(weighed, groups, {});
  for (size_t k = 0; k < static_cast<size_t>(groups); ++k) {
    const GroupSums& s = fitted[k].count ? fitted[k] : all[k];
    point.offsets.push_back(s.count ? s.offset(best.shift) : 0.0);
  }
  return point;
}

}  // namespace lumo::engine
