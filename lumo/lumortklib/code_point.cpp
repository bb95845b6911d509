// The code point: weighted least-squares fits of a position shift and one offset per group to code residuals, with
// satellites (or codes) left out while the rest do not fit together. The offsets are eliminated per group (each
// group's residuals and partials are taken about their weighted means), which leaves three unknowns; every fit is
// built from per-group sums, and a fit without one satellite from the kept sums less that satellite's residuals,
// so that trying every satellite costs no more than the residuals.
#include "code_point.hpp"

#include "lumo_rtk.h"
#include "rtkcore/matrix.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace lumo::engine {
namespace {

constexpr int kAxes = 3;
constexpr size_t kFewestForMedian = 3;  // residuals a median is robust to one bad one with
// Satellites a fit keeps beyond position and one offset per system once something is left out, for each satellite
// (or code) left out: with none it fits whatever those satellites say, and the fit that left out a good code looks
// as good as the one that left the bad; and the more are left out, the likelier some of the rest fit together by
// chance around a wrong point.
constexpr int kSpareLeft = 1;
// Satellites (or codes) left out at most: bad codes seldom come more than a few at once, and the more are left
// out, the likelier the rest fit by chance around a wrong point.
constexpr int kMostLeftOut = 3;
constexpr int kSystemSlots = 8;  // the system bits of a satellite number

// Weighted sums of one group's residuals r and partials a, weights w = 1 / variance.
struct GroupSums {
  int count = 0;
  double w = 0.0, wr = 0.0, wrr = 0.0;
  double wa[kAxes] = {}, war[kAxes] = {}, waa[kAxes * kAxes] = {};

  // Adds the residual (sign 1) or takes it away again (sign -1).
  void add(const CodeResidual& c, int sign = 1) {
    const double weight = sign / c.variance;
    count += sign;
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

int system_slot(int sat) {
  const int system = LUMO_satsys(sat, nullptr);
  for (int slot = 0; slot < kSystemSlots; ++slot) {
    if (system & (1 << slot)) return slot;
  }
  return 0;
}

// The residuals a fit keeps, with their per-group sums and how many satellites of each system they measure.
// Residuals are numbered as given; the residuals of each satellite are listed together (by_satellite).
class Selection {
 public:
  Selection(const std::vector<CodeResidual>& residuals, int groups)
      : residuals_(residuals), kept_(residuals.size(), 1), sums_(static_cast<size_t>(groups)) {
    std::array<int, LUMO_MAXSAT + 1> first_of;
    first_of.fill(-1);
    satellites_.reserve(residuals.size());
    satellite_of_.reserve(residuals.size());
    for (size_t i = 0; i < residuals.size(); ++i) {
      int& first = first_of[static_cast<size_t>(residuals[i].sat)];
      if (first < 0) {
        first = static_cast<int>(satellites_.size());
        satellites_.push_back({residuals[i].sat, system_slot(residuals[i].sat), 0, 0, 0});
        ++kept_satellites_;
        if (per_system_[static_cast<size_t>(satellites_.back().system)]++ == 0) ++kept_systems_;
      }
      satellite_of_.push_back(first);
      ++satellites_[static_cast<size_t>(first)].count;
      sums_[static_cast<size_t>(residuals[i].group)].add(residuals[i]);
    }
    int at = 0;  // a counting sort of the residuals by satellite
    for (Satellite& s : satellites_) {
      s.begin = at;
      at += s.count;
      s.kept = s.count;
    }
    by_satellite_.resize(residuals.size());
    std::vector<int> next(satellites_.size());
    for (size_t k = 0; k < satellites_.size(); ++k) next[k] = satellites_[k].begin;
    for (size_t i = 0; i < residuals.size(); ++i) {
      by_satellite_[static_cast<size_t>(next[static_cast<size_t>(satellite_of_[i])]++)] = static_cast<int>(i);
    }
    scratch_ = sums_;
  }

  int satellite_count() const { return static_cast<int>(satellites_.size()); }
  // The residuals of satellite k, as a range of by_satellite().
  std::pair<int, int> satellite(int k) const {
    const Satellite& s = satellites_[static_cast<size_t>(k)];
    return {s.begin, s.begin + s.count};
  }
  const std::vector<int>& by_satellite() const { return by_satellite_; }
  bool kept(int i) const { return kept_[static_cast<size_t>(i)] != 0; }
  const std::vector<GroupSums>& sums() const { return sums_; }

  // Satellites measured beyond position and one offset per system, with the given residuals (of one satellite)
  // left out as well.
  int spare(const int* out, int out_count) const {
    int satellites = kept_satellites_, systems = kept_systems_;
    if (out_count > 0) {
      const Satellite& s = satellites_[static_cast<size_t>(satellite_of_[static_cast<size_t>(out[0])])];
      int leaving = 0;
      for (int k = 0; k < out_count; ++k) leaving += kept(out[k]);
      if (s.kept > 0 && leaving == s.kept) {
        --satellites;
        if (per_system_[static_cast<size_t>(s.system)] == 1) --systems;
      }
    }
    return satellites - kAxes - systems;
  }

  // The fit of the kept residuals with (sign -1) or without (sign 1) those given too.
  ShiftFit fit_changed(const int* changed, int count, int sign, double largest_variance) {
    std::copy(sums_.begin(), sums_.end(), scratch_.begin());
    for (int k = 0; k < count; ++k) {
      const int i = changed[k];
      if (kept(i) == (sign < 0)) scratch_[static_cast<size_t>(residuals_[static_cast<size_t>(i)].group)].add(
          residuals_[static_cast<size_t>(i)], sign);
    }
    return fit_shift(scratch_, largest_variance);
  }

  // Leaves the kept ones of the given residuals out (sign -1) or takes them back (sign 1).
  void change(const std::vector<int>& residuals, int sign) {
    for (int i : residuals) {
      if (kept(i) == (sign > 0)) continue;
      kept_[static_cast<size_t>(i)] = sign > 0;
      sums_[static_cast<size_t>(residuals_[static_cast<size_t>(i)].group)].add(residuals_[static_cast<size_t>(i)],
                                                                              sign);
      Satellite& s = satellites_[static_cast<size_t>(satellite_of_[static_cast<size_t>(i)])];
      const int before = s.kept;
      s.kept += sign;
      if (before != 0 && s.kept != 0) continue;
      kept_satellites_ += sign;
      int& of_system = per_system_[static_cast<size_t>(s.system)];
      if ((of_system += sign) == (sign > 0 ? 1 : 0)) kept_systems_ += sign;
    }
  }

 private:
  struct Satellite {
    int sat, system;
    int count;  // residuals
    int begin;  // in by_satellite_
    int kept;   // residuals kept
  };
  const std::vector<CodeResidual>& residuals_;
  std::vector<char> kept_;
  std::vector<GroupSums> sums_, scratch_;
  std::vector<Satellite> satellites_;
  std::vector<int> satellite_of_, by_satellite_;
  std::array<int, kSystemSlots> per_system_{};  // kept satellites of each system
  int kept_satellites_ = 0, kept_systems_ = 0;
};

// One step of the search: the residuals of a satellite (or one of them) left out, and the fit without them.
struct Trial {
  std::vector<int> out;
  ShiftFit fit;
};

// The best fit with one more satellite left out (or, where none can be spared, one code), and whether another
// fit of this step that passes the test lies apart from it: then the residuals cannot tell where the receiver is.
// Empty where nothing can be left out.
std::optional<Trial> leave_one_out(Selection& selection, int already_out, double largest_variance,
                                   bool& ambiguous) {
  const int spare_needed = kSpareLeft * (already_out + 1);
  std::vector<ShiftFit> fits;
  std::vector<std::pair<int, int>> units;  // ranges of by_satellite()
  const std::vector<int>& order = selection.by_satellite();
  auto try_unit = [&](int begin, int end) {
    if (selection.spare(&order[static_cast<size_t>(begin)], end - begin) < spare_needed) return;
    const ShiftFit f = selection.fit_changed(&order[static_cast<size_t>(begin)], end - begin, -1, largest_variance);
    if (!f.found) return;
    fits.push_back(f);
    units.emplace_back(begin, end);
  };
  for (int k = 0; k < selection.satellite_count(); ++k) {
    const auto [begin, end] = selection.satellite(k);
    bool any = false;
    for (int at = begin; at < end; ++at) any = any || selection.kept(order[static_cast<size_t>(at)]);
    if (any) try_unit(begin, end);
  }
  if (fits.empty()) {  // too few satellites to leave one out: one code of a satellite that keeps another
    for (int at = 0; at < static_cast<int>(order.size()); ++at) {
      if (selection.kept(order[static_cast<size_t>(at)])) try_unit(at, at + 1);
    }
  }
  if (fits.empty()) return std::nullopt;
  const size_t best = static_cast<size_t>(
      std::min_element(fits.begin(), fits.end(), [](const ShiftFit& a, const ShiftFit& b) {
        return a.score() < b.score();
      }) - fits.begin());
  ambiguous = std::any_of(fits.begin(), fits.end(), [&](const ShiftFit& other) {
    return other.consistent() && apart(fits[best], other);
  });
  Trial trial{{}, fits[best]};
  for (int at = units[best].first; at < units[best].second; ++at) {
    const int i = order[static_cast<size_t>(at)];
    if (selection.kept(i)) trial.out.push_back(i);
  }
  return trial;
}

// The fit of the selection, with what does not fit together left out and what was left out but fits taken back;
// not found where the residuals place the receiver nowhere.
ShiftFit fit_leaving_out(Selection& selection, double largest_variance) {
  ShiftFit fit = selection.fit_changed(nullptr, 0, 1, largest_variance);
  std::vector<std::vector<int>> left_out;
  while (fit.found && !fit.consistent()) {
    bool ambiguous = false;
    const std::optional<Trial> trial = static_cast<int>(left_out.size()) < kMostLeftOut
                                           ? leave_one_out(selection, static_cast<int>(left_out.size()),
                                                           largest_variance, ambiguous)
                                           : std::nullopt;
    if (!trial || ambiguous) return {};
    selection.change(trial->out, -1);
    left_out.push_back(trial->out);
    fit = trial->fit;
  }
  // Look again at each code left out: the others' bad codes may have made a sound satellite look worst, and a
  // satellite left out for one bad code may have sound others.
  std::vector<int> out;
  for (const std::vector<int>& unit : left_out) out.insert(out.end(), unit.begin(), unit.end());
  for (size_t k = 0; fit.found && k < out.size();) {
    const ShiftFit with = selection.fit_changed(&out[k], 1, 1, largest_variance);
    if (!with.found || !with.consistent()) {
      ++k;
      continue;
    }
    selection.change({out[k]}, 1);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
    fit = with;
    k = 0;
  }
  return fit;
}

// The residuals' spread about the state moved by shift (three values): each group's median (one bad code moves it
// nowhere), of every residual, and each satellite's misfit, of the residuals that take part (a weak code lies near
// any median).
CodeSpread spread_about(const std::vector<CodeResidual>& weighed, const std::vector<CodeResidual>& taking_part,
                        int groups, const double* shift) {
  auto moved = [shift](const CodeResidual& c) {
    double at = c.value;
    for (int i = 0; i < kAxes; ++i) at += c.dv_dx[i] * shift[i];
    return at;
  };
  std::vector<std::pair<int, double>> values;  // by group, then value
  values.reserve(weighed.size());
  for (const CodeResidual& c : weighed) values.emplace_back(c.group, moved(c));
  std::sort(values.begin(), values.end());
  std::vector<std::optional<double>> medians(static_cast<size_t>(groups));
  for (auto from = values.begin(); from != values.end();) {
    const auto to = std::find_if(from, values.end(), [&](const auto& v) { return v.first != from->first; });
    const size_t count = static_cast<size_t>(to - from), half = count / 2;
    if (count >= kFewestForMedian) {
      medians[static_cast<size_t>(from->first)] =
          count % 2 ? from[half].second : (from[half - 1].second + from[half].second) / 2.0;
    }
    from = to;
  }
  CodeSpread spread;
  for (const std::optional<double>& m : medians) spread.offsets.push_back(m.value_or(0.0));
  std::array<int, LUMO_MAXSAT + 1> index_of;
  index_of.fill(-1);
  for (const CodeResidual& c : taking_part) {
    const std::optional<double>& median = medians[static_cast<size_t>(c.group)];
    if (!median) continue;
    const double distance = std::fabs(moved(c) - *median), misfit = distance / std::sqrt(c.variance);
    int& at = index_of[static_cast<size_t>(c.sat)];
    if (at < 0) {
      at = static_cast<int>(spread.misfits.size());
      spread.misfits.push_back(misfit);
      spread.furthest.emplace_back(c.sat, c.group);
      spread.distances.push_back(distance);
      spread.groups.push_back(0);
    }
    if (c.group < kGroupBits) spread.groups[static_cast<size_t>(at)] |= 1u << c.group;
    if (misfit > spread.misfits[static_cast<size_t>(at)]) {
      spread.misfits[static_cast<size_t>(at)] = misfit;
      spread.furthest[static_cast<size_t>(at)] = {c.sat, c.group};
      spread.distances[static_cast<size_t>(at)] = distance;
    }
  }
  return spread;
}

}  // namespace

double CodePoint::residual_at(double v, const double* dv_dx, const double* x, int group) const {
  double at = v;
  if (found) {
    const double* judge = at_single_only ? single : position;
    for (int i = 0; i < kAxes; ++i) at += dv_dx[i] * (judge[i] - x[i]);
  }
  const std::vector<double>& taken = at_single_only ? at_single.offsets : found ? offsets : at_state.offsets;
  if (group >= 0 && static_cast<size_t>(group) < taken.size()) at -= taken[static_cast<size_t>(group)];
  return at;
}

bool CodePoint::leaves_out(int sat, int group) const {
  const std::pair<int, int> code(sat, group);
  if (std::find(misfit.begin(), misfit.end(), code) != misfit.end()) return true;
  return found && checked && std::find(left_out.begin(), left_out.end(), code) != left_out.end();
}

bool CodePoint::barely_checked() const { return checked && (!left_out.empty() || spare <= kSpareLeft); }

void CodePoint::leave_out_further(double noise, bool whole_satellites) {
  for (size_t k = 0; k < at_state.misfits.size(); ++k) {
    if (at_state.misfits[k] <= noise) continue;
    if (!whole_satellites) {
      misfit.push_back(at_state.furthest[k]);
      continue;
    }
    for (int group = 0; group < kGroupBits; ++group) {
      if (at_state.groups[k] >> group & 1u) misfit.emplace_back(at_state.furthest[k].first, group);
    }
  }
}

void CodePoint::place_at_single() {
  found = true;
  std::copy(single, single + kAxes, position);
  judge_at_single();
}

void CodePoint::judge_at_single() {
  checked = false;
  at_single_only = true;
  left_out.clear();
}

CodePoint fit_code_point(const std::vector<CodeResidual>& given, const double* x, const double* single,
                         double largest_variance) {
  // A code less certain than the point must be tells nothing of it, and would count as a satellite to spare.
  std::vector<CodeResidual> weighed, residuals;
  weighed.reserve(given.size());
  residuals.reserve(given.size());
  int groups = 0;
  for (const CodeResidual& c : given) {
    if (!(c.variance > 0.0 && std::isfinite(c.variance)) || c.sat < 1 || c.sat > LUMO_MAXSAT || c.group < 0) continue;
    weighed.push_back(c);
    groups = std::max(groups, c.group + 1);
    if (c.variance <= largest_variance) residuals.push_back(c);
  }
  CodePoint point;
  point.located = !weighed.empty();
  point.single_known = single != nullptr;
  if (single) std::copy(single, single + kAxes, point.single);
  Selection selection(residuals, groups);
  const ShiftFit best = fit_leaving_out(selection, largest_variance);
  if (best.found) {
    point.found = true;
    point.spare = selection.spare(nullptr, 0);
    point.checked = point.spare >= kSpareLeft;
    for (int i = 0; i < kAxes; ++i) point.position[i] = x[i] + best.shift[i];
    for (size_t i = 0; i < residuals.size(); ++i) {
      if (!selection.kept(static_cast<int>(i))) point.left_out.emplace_back(residuals[i].sat, residuals[i].group);
    }
    // A group whose every residual was left out, or too uncertain to take part, takes its offset from them.
    std::vector<GroupSums> all(static_cast<size_t>(groups));
    for (const CodeResidual& c : weighed) all[static_cast<size_t>(c.group)].add(c);
    for (size_t k = 0; k < static_cast<size_t>(groups); ++k) {
      const GroupSums& s = selection.sums()[k].count ? selection.sums()[k] : all[k];
      point.offsets.push_back(s.count ? s.offset(best.shift) : 0.0);
    }
  }
  if (point.found && point.checked && !point.barely_checked()) return point;
  // No checked point, or one barely checked, which may yet be judged one that bad codes threw: how the residuals lie
  // about the state and the single solution tells which of them judges.
  const double none[kAxes] = {};
  point.at_state = spread_about(weighed, residuals, groups, none);
  if (single) {
    double to_single[kAxes];
    for (int i = 0; i < kAxes; ++i) to_single[i] = single[i] - x[i];
    point.at_single = spread_about(weighed, residuals, groups, to_single);
  }
  return point;
}

}  // namespace lumo::engine
