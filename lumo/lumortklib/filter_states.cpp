#include "filter_states.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr int kTropStatesEst = 2;      // zenith wet delay of rover and base
constexpr int kTropStatesGrad = 6;     // zenith delay and two gradients of each
constexpr int kGloHardwareBiases = 2;  // one per GLONASS frequency

using Index = std::ptrdiff_t;

}  // namespace

int frequency_count(const LUMO_PRCOPT_S& opt) { return std::clamp(opt.freq_count, 1, LUMO_NFREQ); }

Layout relative_layout(const LUMO_PRCOPT_S& opt) {
  Layout l{};
  l.nf = opt.iono_option == LUMO_IONOOPT_IFLC ? 1 : frequency_count(opt);
  l.np = opt.dynamics ? kDynamicStates : kPositionStates;
  l.ni = opt.iono_option == LUMO_IONOOPT_EST ? LUMO_MAXSAT : 0;
  l.nt = opt.trop_option < LUMO_TROPOPT_EST ? 0 : opt.trop_option == LUMO_TROPOPT_EST ? kTropStatesEst
                                                                                     : kTropStatesGrad;
  l.nl = opt.glo_ar_mode == kGloArHardwareBias ? kGloHardwareBiases : 0;
  const bool phase = opt.mode >= LUMO_PMODE_KINEMA && opt.mode <= LUMO_PMODE_FIXED;
  l.nb = phase ? LUMO_MAXSAT * l.nf : 0;
  l.na = l.np + l.ni + l.nt + l.nl;
  l.nx = l.na + l.nb;
  return l;
}

void init_state(LUMO_RTK_S* rtk, double value, double var, int i) {
  const Index nx = rtk->state_count;
  rtk->x[i] = value;
  for (Index j = 0; j < nx; ++j) rtk->P[i + j * nx] = rtk->P[j + i * nx] = 0.0;
  rtk->P[i + i * nx] = var;
}

void restart_filters(LUMO_RTK_S* rtk) {
  const Index nx = rtk->state_count, na = rtk->real_state_count;
  std::fill_n(rtk->x, nx, 0.0);
  std::fill_n(rtk->P, nx * nx, 0.0);
  std::fill_n(rtk->xa, na, 0.0);
  std::fill_n(rtk->Pa, na * na, 0.0);
  rtk->fix_count = 0;
  std::memset(rtk->amb_flags, 0, sizeof rtk->amb_flags);
  for (LUMO_SSAT_S& s : rtk->ssat) {
    LUMO_SSAT_S kept{};  // what stays, in a record otherwise as LUMO_rtkinit leaves it
    kept.system = s.system;
    kept.valid = s.valid;
    std::copy_n(s.az_el, 2, kept.az_el);
    std::copy_n(s.res_code, LUMO_NFREQ, kept.res_code);
    std::copy_n(s.res_phase, LUMO_NFREQ, kept.res_phase);
    std::copy_n(s.valid_freq, LUMO_NFREQ, kept.valid_freq);
    std::copy_n(s.snr, LUMO_NFREQ, kept.snr);
    std::copy_n(s.slip_count, LUMO_NFREQ, kept.slip_count);
    std::copy_n(s.reject_count, LUMO_NFREQ, kept.reject_count);
    s = kept;
  }
  rtk->epoch_dt = 0.0;
}

bool clear_lost_states(LUMO_RTK_S* rtk) {
  const int nx = rtk->state_count;
  const int motion_states = std::min(rtk->opt.dynamics ? kDynamicStates : kPositionStates, nx);
  bool motion = false;
  for (int i = 0; i < nx; ++i) {
    const double var = rtk->P[i + static_cast<Index>(i) * nx];
    if (std::isfinite(rtk->x[i]) && std::isfinite(var) && var >= 0.0) continue;
    init_state(rtk, 0.0, 0.0, i);
    motion = motion || i < motion_states;
  }
  if (!motion) return false;
  // The motion states start again together, from the next single solution: a part of them carries nothing.
  clear_motion(rtk);
  return true;
}

void ActiveStates::select(const double* x, const double* P, int nx) {
  index_.clear();
  position_.assign(static_cast<size_t>(nx), -1);
  for (int i = 0; i < nx; ++i) {
    if (x[i] == 0.0 || !(P[i + static_cast<Index>(i) * nx] > 0.0)) continue;
    position_[i] = count();
    index_.push_back(i);
  }
}

void ActiveStates::gather(const double* x, const double* P, int nx, double* xa, double* Pa) const {
  const Index k = count();
  for (Index a = 0; a < k; ++a) {
    xa[a] = x[index_[a]];
    const double* column = P + static_cast<Index>(index_[a]) * nx;
    for (Index b = 0; b < k; ++b) Pa[b + a * k] = column[index_[b]];
  }
}

void ActiveStates::scatter(const double* xa, const double* Pa, int nx, double* x, double* P) const {
  const Index k = count();
  for (Index a = 0; a < k; ++a) {
    x[index_[a]] = xa[a];
    double* column = P + static_cast<Index>(index_[a]) * nx;
    for (Index b = 0; b < k; ++b) column[index_[b]] = Pa[b + a * k];
  }
}

}  // namespace lumo::engine
