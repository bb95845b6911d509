// Integer ambiguity fixing: the single-differenced phase biases paired into double differences per system group
// and frequency, resolved by LAMBDA, accepted by the ratio test, the real-valued states adjusted to the fixed
// ambiguities; and fix and hold, which feeds the fixed ambiguities back into the float filter.
#include "engine_messages.hpp"
#include "relative.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lumo::engine {
namespace {

constexpr int kCandidates = 2;
constexpr double kMaxRatio = 999.9;
constexpr double kVarHold = 0.001;     // variance of a held double difference (cycles^2)
constexpr int kHeldGroups = 5;         // NavIC's biases are neither restored nor held
constexpr int kGlonassGroup = 1;
constexpr int kBeidouGroup = 3;
constexpr uint8_t kHalfCycleSlip = 0x02;

using Index = std::ptrdiff_t;

// A double difference: the state of the reference satellite's bias and of the other one's, and their group.
struct Pair {
  int ref, other, group;
};

// Pairs the bias states of each group and frequency with a reference satellite, setting fix to 2 for the
// satellites that take part and 1 for those left float.
std::vector<Pair> pair_biases(LUMO_RTK_S* rtk) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const Layout layout = relative_layout(opt);
  for (LUMO_SSAT_S& s : rtk->ssat) std::fill(s.fix, s.fix + LUMO_NFREQ, 0);
  std::vector<Pair> pairs;
  for (int group = 0; group < kGroups; ++group) {
    const bool allowed = !(group == kGlonassGroup && opt.glo_ar_mode == 0) &&
                         !(group == kBeidouGroup && opt.bds_ar_mode == 0);
    for (int f = 0; f < layout.nf; ++f) {
      auto candidate = [&](int sat) {
        const LUMO_SSAT_S& s = rtk->ssat[sat - 1];
        return rtk->x[layout.bias(sat, f)] != 0.0 && in_group(s.system, group) && s.valid_freq[f];
      };
      auto fixable = [&](int sat) {
        const LUMO_SSAT_S& s = rtk->ssat[sat - 1];
        return s.lock[f] > 0 && !(s.slip[f] & kHalfCycleSlip) && s.az_el[1] >= opt.elev_mask_ar && allowed;
      };
      int ref = 0;
      for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
        if (!candidate(sat) || !rtk->ssat[sat - 1].half_valid[f]) continue;
        if (fixable(sat)) {
          rtk->ssat[sat - 1].fix[f] = 2;
          ref = sat;
          break;
        }
        rtk->ssat[sat - 1].fix[f] = 1;
      }
      if (ref == 0) continue;
      for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
        if (sat == ref || !candidate(sat)) continue;
        if (fixable(sat)) {
          pairs.push_back({layout.bias(ref, f), layout.bias(sat, f), group});
          rtk->ssat[sat - 1].fix[f] = 2;
        } else {
          rtk->ssat[sat - 1].fix[f] = 1;
        }
      }
    }
  }
  return pairs;
}

}  // namespace

int resolve_ambiguities(LUMO_RTK_S* rtk, std::vector<double>& x_fixed) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  rtk->sol.ratio = 0.0f;
  if (opt.mode <= LUMO_PMODE_DGPS || opt.ar_mode == 0 || opt.ar_thresholds[0] < 1.0) return 0;
  const std::vector<Pair> pairs = pair_biases(rtk);
  const int nb = static_cast<int>(pairs.size());
  if (nb == 0) {
    error_message(rtk, "no valid double-difference\n");
    return 0;
  }
  const Index nx = rtk->state_count, na = rtk->real_state_count;
  const double* x = rtk->x;
  const double* P = rtk->P;
  auto p = [&](Index i, Index j) { return P[i + j * nx]; };
  // Float double differences, their covariance and their covariance with the real-valued states.
  std::vector<double> y(nb), Qb(static_cast<size_t>(nb) * nb), Qab(static_cast<size_t>(na) * nb);
  for (Index a = 0; a < nb; ++a) {
    const Pair& pa = pairs[a];
    y[a] = x[pa.ref] - x[pa.other];
    for (Index b = 0; b < nb; ++b) {
      const Pair& pb = pairs[b];
      Qb[a + b * nb] = p(pa.ref, pb.ref) - p(pa.ref, pb.other) - p(pa.other, pb.ref) + p(pa.other, pb.other);
    }
    for (Index r = 0; r < na; ++r) Qab[r + a * na] = p(r, pa.ref) - p(r, pa.other);
  }
  std::vector<double> b(static_cast<size_t>(nb) * kCandidates), s(kCandidates);
  if (const int info = LUMO_lambda(nb, kCandidates, y.data(), Qb.data(), b.data(), s.data())) {
    error_message(rtk, "LUMO_lambda error (info=%d)\n", info);
    return 0;
  }
  rtk->sol.ratio = s[0] > 0.0 ? static_cast<float>(std::min(s[1] / s[0], kMaxRatio)) : 0.0f;
  if (!(s[0] <= 0.0 || s[1] / s[0] >= opt.ar_thresholds[0])) {
    error_message(rtk, "ambiguity validation failed (nb=%d ratio=%.2f s=%.2f/%.2f)\n", nb, s[1] / s[0], s[0], s[1]);
    return 0;
  }
  // The real-valued states conditioned on the best integer vector.
  for (Index i = 0; i < na; ++i) {
    rtk->xa[i] = x[i];
    for (Index j = 0; j < na; ++j) rtk->Pa[i + j * na] = p(i, j);
  }
  for (Index a = 0; a < nb; ++a) y[a] -= b[a];
  if (LUMO_matinv(Qb.data(), nb) != 0) return 0;
  std::vector<double> db(nb), QQ(static_cast<size_t>(na) * nb);
  LUMO_matmul("NN", nb, 1, nb, 1.0, Qb.data(), y.data(), 0.0, db.data());
  LUMO_matmul("NN", static_cast<int>(na), 1, nb, -1.0, Qab.data(), db.data(), 1.0, rtk->xa);
  LUMO_matmul("NN", static_cast<int>(na), nb, nb, 1.0, Qab.data(), Qb.data(), 0.0, QQ.data());
  LUMO_matmul("NT", static_cast<int>(na), static_cast<int>(na), nb, -1.0, QQ.data(), Qab.data(), 1.0, rtk->Pa);
  // The fixed state vector: real-valued states from xa, each paired bias the reference's float bias less the
  // fixed double difference.
  x_fixed.assign(x, x + nx);
  std::copy(rtk->xa, rtk->xa + na, x_fixed.begin());
  for (Index a = 0; a < nb; ++a) {
    if (pairs[a].group < kHeldGroups) x_fixed[pairs[a].other] = x[pairs[a].ref] - b[a];
  }
  return nb;
}

void hold_ambiguities(LUMO_RTK_S* rtk, const std::vector<double>& x_fixed) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const Layout layout = relative_layout(opt);
  const int nx = rtk->state_count;
  const double* x = rtk->x;
  std::vector<int> first, other;  // the states of each held double difference
  for (int group = 0; group < kHeldGroups; ++group) {
    for (int f = 0; f < layout.nf; ++f) {
      int head = -1;
      for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
        LUMO_SSAT_S& s = rtk->ssat[sat - 1];
        if (s.fix[f] != 2 || !in_group(s.system, group) || s.az_el[1] < opt.elev_mask_hold) continue;
        s.fix[f] = 3;
        if (head < 0) {
          head = layout.bias(sat, f);
        } else {
          first.push_back(head);
          other.push_back(layout.bias(sat, f));
        }
      }
    }
  }
  const int nv = static_cast<int>(first.size());
  if (nv == 0) return;
  ActiveStates active;
  active.select(x, rtk->P, nx);
  const int k = active.count();
  if (k == 0) return;
  std::vector<double> v(nv), H(static_cast<size_t>(k) * nv, 0.0), R(static_cast<size_t>(nv) * nv, 0.0);
  for (int i = 0; i < nv; ++i) {
    v[i] = (x_fixed[first[i]] - x_fixed[other[i]]) - (x[first[i]] - x[other[i]]);
    const int a = active.position_of(first[i]), c = active.position_of(other[i]);
    if (a >= 0) H[a + static_cast<size_t>(i) * k] = 1.0;
    if (c >= 0) H[c + static_cast<size_t>(i) * k] = -1.0;
    R[i + static_cast<size_t>(i) * nv] = kVarHold;
  }
  std::vector<double> xc(k), Pc(static_cast<size_t>(k) * k);
  active.gather(x, rtk->P, nx, xc.data(), Pc.data());
  if (const int info = kalman_update(xc.data(), Pc.data(), H.data(), v.data(), R.data(), k, nv)) {
    error_message(rtk, "LUMO_filter error (info=%d)\n", info);
    return;
  }
  active.scatter(xc.data(), Pc.data(), nx, rtk->x, rtk->P);
}

}  // namespace lumo::engine
