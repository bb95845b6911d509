// Residuals of the relative filter: undifferenced residuals of each receiver against the models (range with
// earth rotation, satellite clock, hydrostatic delay, receiver antenna), double differences between a reference
// satellite and the others of each system group and signal with their design and covariance, the moving-base
// baseline constraint, and the report of large post-fit residuals.
#include "engine_messages.hpp"
#include "relative.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace lumo::engine {
namespace {

constexpr double kGpsL1 = 1575.42e6;    // Hz: the ionosphere states' reference frequency
constexpr double kIonoFreeNoise = 3.0;  // variance factor of the iono-free combination
constexpr double kBaselineBound = 0.1;  // the constraint holds while the position's std is below this share of it
constexpr int kBaselineFlag = 48;       // residual flag of the baseline constraint
constexpr int kGradientStates = 3;      // zenith delay and two gradients per receiver

using rtkcore::square;

// Variance of a single-differenced observation of signal f (phase below nf, code from nf on).
double sd_variance(const LUMO_PRCOPT_S& opt, int nf, int sys, double el, double bl, double dt, int f) {
  double fact = f < nf ? 1.0 : opt.code_phase_ratio[f - nf];
  if (fact <= 0.0) fact = opt.code_phase_ratio[0];
  fact *= sys == LUMO_SYS_GLO ? kFactorGlonass : sys == LUMO_SYS_SBS ? kFactorSbas : 1.0;
  const double a = fact * opt.err_factors[1], b = fact * opt.err_factors[2];
  const double e = opt.err_factors[3] * bl / 1e4, d = kLight * opt.sat_clock_stability * dt;
  const double sinel = std::sin(el);
  return 2.0 * (opt.iono_option == LUMO_IONOOPT_IFLC ? kIonoFreeNoise : 1.0) * (a * a + b * b / sinel / sinel + e * e) +
         d * d;
}

// Troposphere delay of a receiver's zenith states at x and its partials (zenith, north and east gradient).
double trop_delay(const RelativeEpoch& ep, const double* pos, const double* azel, int receiver, const double* x,
                  double* partials) {
  const int t = ep.layout.trop(receiver);
  double wet = 0.0;
  LUMO_tropmapf(ep.rtk->sol.time, pos, azel, &wet);
  partials[1] = partials[2] = 0.0;
  if (ep.opt.trop_option >= LUMO_TROPOPT_ESTG && azel[1] > 0.0) {
    const double cot = 1.0 / std::tan(azel[1]);
    const double gn = wet * cot * std::cos(azel[0]), ge = wet * cot * std::sin(azel[0]);
    wet += gn * x[t + 1] + ge * x[t + 2];
    partials[1] = gn * x[t];
    partials[2] = ge * x[t];
  }
  partials[0] = wet;
  return wet * x[t];
}

// One residual column in the making: its value and its design entries.
class Row {
 public:
  explicit Row(Design* design) : design_(design) {
    if (!design_) return;
    const size_t k = static_cast<size_t>(design_->active.count());
    column_ = design_->H.size();
    design_->H.resize(column_ + k, 0.0);
  }
  void set(int state, double value) {
    if (!design_) return;
    const int k = design_->active.position_of(state);
    if (k >= 0) design_->H[column_ + static_cast<size_t>(k)] = value;
  }
  void drop() {
    if (design_) design_->H.resize(column_);
  }

 private:
  Design* design_;
  size_t column_ = 0;
};

// Ionosphere of a slot as the states give it: the mapping factor im of a satellite taken to a signal of frequency
// f (Hz), negative for the phase.
double iono_factor(bool phase, double im, double f) {
  const double sign = phase ? -1.0 : 1.0;
  return sign * im * square(kGpsL1 / f);
}

// The common satellites' path terms at the rover position x: the ionosphere mapping (the mean of rover's and
// base's) and the troposphere delays of rover and base with their partials (zenith and two gradients).
struct PathTerms {
  std::vector<double> im, tropu, tropr, dtdxu, dtdxr;

  PathTerms(const RelativeEpoch& ep, const double* x) {
    const size_t ns = static_cast<size_t>(ep.common());
    im.assign(ns, 0.0);
    tropu.assign(ns, 0.0);
    tropr.assign(ns, 0.0);
    dtdxu.assign(3 * ns, 0.0);
    dtdxr.assign(3 * ns, 0.0);
    const double* azel = ep.res.azel.data();
    double posu[3], posr[3];
    rtkcore::ecef2pos(x, posu);
    rtkcore::ecef2pos(ep.rtk->base_pos_vel, posr);
    for (size_t i = 0; i < ns; ++i) {
      if (ep.opt.iono_option == LUMO_IONOOPT_EST) {
        im[i] = (LUMO_ionmapf(posu, azel + ep.iu[i] * 2) + LUMO_ionmapf(posr, azel + ep.ir[i] * 2)) / 2.0;
      }
      if (ep.opt.trop_option >= LUMO_TROPOPT_EST) {
        tropu[i] = trop_delay(ep, posu, azel + ep.iu[i] * 2, 0, x, &dtdxu[3 * i]);
        tropr[i] = trop_delay(ep, posr, azel + ep.ir[i] * 2, 1, x, &dtdxr[3 * i]);
      }
    }
  }
};

// The common satellites' undifferenced residuals of ep.res by signal slot f: phases below nf, codes from nf on.
class Signals {
 public:
  explicit Signals(const RelativeEpoch& ep) : ep_(ep), nf_(ep.layout.nf) {}

  double residual(int record, int f) const { return ep_.res.y[f + static_cast<size_t>(record) * 2 * nf_]; }
  // Rover's residual less base's, of common satellite i.
  double between_receivers(int i, int f) const { return residual(ep_.iu[i], f) - residual(ep_.ir[i], f); }
  // Both receivers measured slot f of common satellite i, and for a code its phase too, the epoch takes its codes and
  // its code point did not leave that code out.
  bool usable(int i, int f) const {
    const int u = ep_.iu[i], r = ep_.ir[i];
    if (residual(u, f) == 0.0 || residual(r, f) == 0.0) return false;
    if (f < nf_) return true;
    return ep_.codes_taken && residual(u, f - nf_) != 0.0 && residual(r, f - nf_) != 0.0 &&
           !ep_.codes.leaves_out(ep_.sat[i], code_group(i, f - nf_));
  }
  // The group of common satellite i's code of frequency ff in the code point: one per system group and frequency
  // (-1 for a system of no group).
  int code_group(int i, int ff) const {
    for (int group = 0; group < kGroups; ++group) {
      if (in_group(system(i), group)) return group * nf_ + ff;
    }
    return -1;
  }
  int system(int i) const { return ep_.rtk->ssat[ep_.sat[i] - 1].system; }
  double elevation(int i) const { return ep_.res.azel[1 + ep_.iu[i] * 2]; }

 private:
  const RelativeEpoch& ep_;
  int nf_;
};

}  // namespace

void ZeroDifferences::resize(int n, int nf) {
  formed = {};
  y.assign(static_cast<size_t>(n) * nf * 2, 0.0);
  e.assign(static_cast<size_t>(n) * 3, 0.0);
  azel.assign(static_cast<size_t>(n) * 2, 0.0);
  freq.assign(static_cast<size_t>(n) * nf, 0.0);
}

void Satellites::compute(LUMO_TIME_S time, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav,
                         int eph_option) {
  rs.assign(static_cast<size_t>(n) * 6, 0.0);
  dts.assign(static_cast<size_t>(n) * 2, 0.0);
  var.assign(static_cast<size_t>(n), 0.0);
  svh.assign(static_cast<size_t>(n), 0);
  LUMO_satposs(time, obs, n, nav, eph_option, rs.data(), dts.data(), var.data(), svh.data());
}

void Satellites::compute_again(LUMO_TIME_S time, const LUMO_OBS_DATA_S* obs, int first,
                               const std::vector<int>& records, const LUMO_NAV_S* nav, int eph_option) {
  std::vector<LUMO_OBS_DATA_S> dated;  // by a pseudorange still
  std::vector<size_t> at;
  for (int k : records) {
    const size_t i = static_cast<size_t>(first + k);
    std::fill_n(rs.data() + i * 6, 6, 0.0);
    std::fill_n(dts.data() + i * 2, 2, 0.0);
    var[i] = 0.0;
    svh[i] = 0;
    const double* P = obs[i].P;
    if (std::none_of(P, P + LUMO_NFREQ, [](double p) { return p != 0.0; })) continue;  // placed nowhere
    dated.push_back(obs[i]);
    at.push_back(i);
  }
  if (dated.empty()) return;
  Satellites placed;
  placed.compute(time, dated.data(), static_cast<int>(dated.size()), nav, eph_option);
  for (size_t j = 0; j < at.size(); ++j) {
    std::copy_n(placed.rs.data() + j * 6, 6, rs.data() + at[j] * 6);
    std::copy_n(placed.dts.data() + j * 2, 2, dts.data() + at[j] * 2);
    var[at[j]] = placed.var[j];
    svh[at[j]] = placed.svh[j];
  }
}

bool zero_differences(const RelativeEpoch& ep, int receiver, const LUMO_OBS_DATA_S* obs, int n,
                      const Satellites& sats, const double* position, ZeroDifferences& res, int first) {
  const LUMO_PRCOPT_S& opt = ep.opt;
  const int nf = ep.layout.nf;
  const ZeroDifferences::Formed formed{obs, first, n, {position[0], position[1], position[2]}};
  if (res.formed.obs == formed.obs && res.formed.first == first && res.formed.n == n &&
      std::equal(position, position + 3, res.formed.position)) {
    return true;
  }
  res.formed = {};
  for (int i = first; i < first + n; ++i) {
    for (int k = 0; k < 2 * nf; ++k) res.y[static_cast<size_t>(i) * 2 * nf + k] = 0.0;
    for (int k = 0; k < nf; ++k) res.freq[static_cast<size_t>(i) * nf + k] = 0.0;
    for (int k = 0; k < 3; ++k) res.e[i * 3 + k] = 0.0;
    res.azel[i * 2] = res.azel[i * 2 + 1] = 0.0;
  }
  if (rtkcore::norm(position, 3) <= 0.0) return false;
  if (n <= 0) return true;
  double rr[3] = {position[0], position[1], position[2]};
  if (opt.tide_correction) {
    double disp[3];
    LUMO_tidedisp(LUMO_gpst2utc(obs[0].time), rr, opt.tide_correction, &ep.nav->erp, opt.ocean_loading[receiver],
                  disp);
    for (int k = 0; k < 3; ++k) rr[k] += disp[k];
  }
  double pos[3];
  rtkcore::ecef2pos(rr, pos);
  const double zenith[2] = {0.0, rtkcore::kPi / 2.0};
  const double zhd = LUMO_tropmodel(obs[0].time, pos, zenith, 0.0);

  for (int i = 0; i < n; ++i) {
    const LUMO_OBS_DATA_S& o = obs[i];
    const int at = first + i;
    double* e = res.e.data() + at * 3;
    double* azel = res.azel.data() + at * 2;
    double* y = res.y.data() + static_cast<size_t>(at) * 2 * nf;
    double* freq = res.freq.data() + static_cast<size_t>(at) * nf;
    double r = rtkcore::geodist(&sats.rs[at * 6], rr, e);
    if (r <= 0.0) continue;
    if (rtkcore::satazel(pos, e, azel) < opt.elev_mask) continue;
    if (LUMO_satexclude(o.sat, sats.var[at], sats.svh[at], &opt)) continue;
    r += -kLight * sats.dts[at * 2] + LUMO_tropmapf(o.time, pos, azel, nullptr) * zhd;
    double dant[LUMO_NFREQ] = {};
    LUMO_antmodel(&opt.antenna_pcv[receiver], opt.antenna_delta[receiver], azel, opt.pos_options[1], dant);

    if (opt.iono_option == LUMO_IONOOPT_IFLC) {
      const double f1 = LUMO_sat2freq(o.sat, o.code[0], ep.nav), f2 = LUMO_sat2freq(o.sat, o.code[1], ep.nav);
      if (f1 == 0.0 || f2 == 0.0) continue;
      if (LUMO_testsnr(receiver, 0, azel[1], o.SNR[0] * kSnrUnit, &opt.snr_mask) ||
          LUMO_testsnr(receiver, 1, azel[1], o.SNR[1] * kSnrUnit, &opt.snr_mask)) {
        continue;
      }
      const double c1 = f1 * f1 / (f1 * f1 - f2 * f2), c2 = -f2 * f2 / (f1 * f1 - f2 * f2);
      const double antenna = c1 * dant[0] + c2 * dant[1];
      if (o.L[0] != 0.0 && o.L[1] != 0.0) y[0] = c1 * o.L[0] * kLight / f1 + c2 * o.L[1] * kLight / f2 - r - antenna;
      if (o.P[0] != 0.0 && o.P[1] != 0.0) y[1] = c1 * o.P[0] + c2 * o.P[1] - r - antenna;
      freq[0] = 1.0;
    } else {
      for (int f = 0; f < nf; ++f) {
        freq[f] = LUMO_sat2freq(o.sat, o.code[f], ep.nav);
        if (freq[f] == 0.0) continue;
        if (LUMO_testsnr(receiver, f, azel[1], o.SNR[f] * kSnrUnit, &opt.snr_mask)) continue;
        if (o.L[f] != 0.0) y[f] = o.L[f] * kLight / freq[f] - r - dant[f];
        if (o.P[f] != 0.0) y[nf + f] = o.P[f] - r - dant[f];
      }
    }
    for (int k = 0; k < 2 * nf; ++k) y[k] = finite_or_zero(y[k]);  // an absurd observation counts as not observed
  }
  res.formed = formed;
  return true;
}

void double_differences(RelativeEpoch& ep, const double* x, const double* position_var, Design* design,
                        DoubleDifferences& dd) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = ep.opt;
  const Layout& layout = ep.layout;
  const int nf = layout.nf, ns = ep.common();
  const double* rb = rtk->base_pos_vel;
  const double* e = ep.res.e.data();
  const double* freq = ep.res.freq.data();
  dd.v.clear();
  dd.flags.clear();
  if (design) design->H.clear();
  std::vector<double> ri, rj;
  std::vector<int> blocks;

  double diff[3];
  for (int k = 0; k < 3; ++k) diff[k] = x[k] - rb[k];
  const double bl = rtkcore::norm(diff, 3);
  for (LUMO_SSAT_S& s : rtk->ssat) {
    for (int f = 0; f < LUMO_NFREQ; ++f) s.res_code[f] = s.res_phase[f] = 0.0;
  }
  const PathTerms terms(ep, x);
  const std::vector<double>&im = terms.im, &tropu = terms.tropu, &tropr = terms.tropr, &dtdxu = terms.dtdxu,
                           &dtdxr = terms.dtdxr;
  const Signals signals(ep);

  for (int group = 0; group < kGroups; ++group) {
    for (int f = opt.mode > LUMO_PMODE_DGPS ? 0 : nf; f < 2 * nf; ++f) {
      const bool phase = f < nf;
      const int ff = f % nf;
      int ref = -1;
      for (int j = 0; j < ns; ++j) {
        if (!in_group(signals.system(j), group) || !signals.usable(j, f)) continue;
        if (ref < 0 || signals.elevation(j) >= signals.elevation(ref)) ref = j;
      }
      if (ref < 0) continue;
      const int block_start = dd.count();
      for (int j = 0; j < ns; ++j) {
        if (j == ref || !in_group(signals.system(j), group) || !signals.usable(j, f)) continue;
        const int si = ep.sat[ref], sj = ep.sat[j];
        double v = signals.between_receivers(ref, f) - signals.between_receivers(j, f);
        Row row(design);
        for (int k = 0; k < 3; ++k) row.set(k, -e[k + ep.iu[ref] * 3] + e[k + ep.iu[j] * 3]);
        const double fi = freq[ff + ep.iu[ref] * nf], fj = freq[ff + ep.iu[j] * nf];
        if (opt.iono_option == LUMO_IONOOPT_EST) {
          const double di = iono_factor(phase, im[ref], fi), dj = iono_factor(phase, im[j], fj);
          v -= di * x[layout.iono(si)] - dj * x[layout.iono(sj)];
          row.set(layout.iono(si), di);
          row.set(layout.iono(sj), -dj);
        }
        if (opt.trop_option >= LUMO_TROPOPT_EST) {
          v -= (tropu[ref] - tropu[j]) - (tropr[ref] - tropr[j]);
          const int states = opt.trop_option == LUMO_TROPOPT_EST ? 1 : kGradientStates;
          for (int k = 0; k < states; ++k) {
            row.set(layout.trop(0) + k, dtdxu[k + ref * 3] - dtdxu[k + j * 3]);
            row.set(layout.trop(1) + k, -(dtdxr[k + ref * 3] - dtdxr[k + j * 3]));
          }
        }
        if (phase) {
          const int bi = layout.bias(si, f), bj = layout.bias(sj, f);
          if (opt.iono_option == LUMO_IONOOPT_IFLC) {
            v -= x[bi] - x[bj];
            row.set(bi, 1.0);
            row.set(bj, -1.0);
          } else {
            const double li = kLight / fi, lj = kLight / fj;
            v -= li * x[bi] - lj * x[bj];
            row.set(bi, li);
            row.set(bj, -lj);
          }
          rtk->ssat[sj - 1].res_phase[f] = finite_or_zero(v);
        } else {
          rtk->ssat[sj - 1].res_code[f - nf] = finite_or_zero(v);
        }
        double dv_dx[kPositionStates];
        for (int k = 0; k < kPositionStates; ++k) dv_dx[k] = e[k + ep.iu[ref] * 3] - e[k + ep.iu[j] * 3];
        if (beyond_gate(rtk, v, dv_dx, x, ep.codes, kNoOffset)) {
          if (phase) {
            ++rtk->ssat[si - 1].reject_count[f];
            ++rtk->ssat[sj - 1].reject_count[f];
          }
          error_message(rtk, "outlier rejected (sat=%3d-%3d %s%d v=%.3f)\n", si, sj, phase ? "L" : "P", ff + 1, v);
          row.drop();
          continue;
        }
        ri.push_back(sd_variance(opt, nf, signals.system(ref), signals.elevation(ref), bl, ep.dt, f));
        rj.push_back(sd_variance(opt, nf, signals.system(j), signals.elevation(j), bl, ep.dt, f));
        if (opt.mode > LUMO_PMODE_DGPS) {
          if (phase) rtk->ssat[si - 1].valid_freq[f] = rtk->ssat[sj - 1].valid_freq[f] = 1;
        } else {
          rtk->ssat[si - 1].valid_freq[f - nf] = rtk->ssat[sj - 1].valid_freq[f - nf] = 1;
        }
        dd.v.push_back(v);
        dd.flags.push_back(si << 16 | sj << 8 | (phase ? 0 : 1) << 4 | ff);
      }
      blocks.push_back(dd.count() - block_start);
    }
  }

  if (opt.mode == LUMO_PMODE_MOVEB && opt.baseline[0] > 0.0 && bl > 0.0) {
    const double var = position_var ? (position_var[0] + position_var[1] + position_var[2]) / 3.0 : 0.0;
    if (var <= square(kBaselineBound * bl)) {
      Row row(design);
      for (int k = 0; k < 3; ++k) row.set(k, diff[k] / bl);
      dd.v.push_back(opt.baseline[0] - bl);
      ri.push_back(0.0);
      rj.push_back(square(opt.baseline[1]));
      dd.flags.push_back(kBaselineFlag);
      blocks.push_back(1);
    }
  }

  const size_t nv = dd.v.size();
  dd.R.assign(nv * nv, 0.0);
  size_t start = 0;
  for (int size : blocks) {
    for (size_t i = start; i < start + size; ++i) {
      for (size_t j = start; j < start + size; ++j) dd.R[i + j * nv] = ri[i] + (i == j ? rj[i] : 0.0);
    }
    start += static_cast<size_t>(size);
  }
}

CodePoint locate_codes(RelativeEpoch& ep, const double* x) {
  if (!zero_differences(ep, 0, ep.obs, ep.nu, ep.sats, x, ep.res, 0)) return {};
  const Layout& layout = ep.layout;
  const int nf = layout.nf;
  const double* e = ep.res.e.data();
  const PathTerms terms(ep, x);
  const Signals signals(ep);
  double diff[3];
  for (int k = 0; k < 3; ++k) diff[k] = x[k] - ep.rtk->base_pos_vel[k];
  const double bl = rtkcore::norm(diff, 3);
  std::vector<CodeResidual> codes;
  unsigned beside_single = 0;
  for (int i = 0; i < ep.common(); ++i) {
    const int sys = signals.system(i);
    if (signals.code_group(i, 0) < 0) continue;
    const int u = ep.iu[i];
    for (int f = nf; f < 2 * nf; ++f) {
      if (!signals.usable(i, f)) continue;
      const int ff = f - nf;
      double value = signals.between_receivers(i, f);
      if (ep.opt.iono_option == LUMO_IONOOPT_EST) {
        value -= iono_factor(false, terms.im[i], ep.res.freq[ff + static_cast<size_t>(u) * nf]) *
                 x[layout.iono(ep.sat[i])];
      }
      if (ep.opt.trop_option >= LUMO_TROPOPT_EST) value -= terms.tropu[i] - terms.tropr[i];
      const int group = signals.code_group(i, ff);
      codes.push_back({value, {e[u * 3], e[u * 3 + 1], e[u * 3 + 2]},
                       sd_variance(ep.opt, nf, sys, signals.elevation(i), bl, ep.dt, f), ep.sat[i], group});
      if (ff > 0 && group < kGroupBits) beside_single |= 1u << group;  // the single solution takes the first's
    }
  }
  CodePoint point = fit_code_point(codes, x, ep.single ? ep.rtk->sol.pos_vel : nullptr, start_variance(ep.opt));
  point.beside_single = beside_single;
  return point;
}

void report_large_residuals(LUMO_RTK_S* rtk, const DoubleDifferences& dd, double factor) {
  const size_t nv = dd.v.size();
  for (size_t i = 0; i < nv; ++i) {
    const double v = dd.v[i], r = dd.R[i + i * nv];
    if (v * v <= factor * factor * r) continue;
    const int flag = dd.flags[i], type = (flag >> 4) & 0xF;
    error_message(rtk, "large residual (sat=%2d-%2d %s%d v=%6.3f sig=%.3f)\n", flag >> 16, (flag >> 8) & 0xFF,
                  type == 0 ? "L" : type == 1 ? "P" : "C", (flag & 0xF) + 1, v, r > 0.0 ? std::sqrt(r) : 0.0);
  }
}

}  // namespace lumo::engine
