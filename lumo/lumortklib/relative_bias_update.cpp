// Time update of the phase biases: cycle slips from the loss-of-lock indicators and from jumps of the
// geometry-free phase, resets after outages or slips, the common offset that keeps phase and code coherent, and
// new biases from phase minus code.
#include "engine_messages.hpp"
#include "relative.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::engine {
namespace {

constexpr uint8_t kSlipBits = 0x03;      // bit 0 slip, bit 1 half-cycle flag (of slip and of an LLI)
constexpr uint8_t kSlip = 0x01;
constexpr uint8_t kHalfCycle = 0x02;
constexpr int kRoverLliShift = 6;        // bits 7-6 of slip: the rover's last LLI
constexpr int kBaseLliShift = 4;         // bits 5-4: the base's

using Index = std::ptrdiff_t;

using rtkcore::square;

// Single difference rover - base of a phase (slot f) or, from LUMO_NFREQ on, of a pseudorange; 0 when either is
// not observed.
double single_difference(const LUMO_OBS_DATA_S& rover, const LUMO_OBS_DATA_S& base, int k) {
  const double a = k < LUMO_NFREQ ? rover.L[k] : rover.P[k - LUMO_NFREQ];
  const double b = k < LUMO_NFREQ ? base.L[k] : base.P[k - LUMO_NFREQ];
  return a != 0.0 && b != 0.0 ? a - b : 0.0;
}

// Slips flagged by a receiver's loss-of-lock indicators (rcv 1 rover, 2 base) on the first freq_count
// frequencies, and half-cycle flags that appear or vanish.
void detect_lli_slip(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S& obs, int rcv) {
  LUMO_SSAT_S& ss = rtk->ssat[obs.sat - 1];
  const int shift = rcv == 1 ? kRoverLliShift : kBaseLliShift;
  for (int f = 0; f < frequency_count(rtk->opt); ++f) {
    if (obs.L[f] == 0.0 || std::fabs(LUMO_timediff(obs.time, ss.phase_time[rcv - 1][f])) < kSameEpoch) continue;
    const uint8_t previous = (ss.slip[f] >> shift) & kSlipBits;
    const uint8_t lli = obs.LLI[f];
    uint8_t slip;
    if (rtk->epoch_dt >= 0.0) {
      slip = lli;
      if (lli & kSlip) {
        error_message(rtk, "slip detected forward  (sat=%2d rcv=%d F=%d LLI=%x)\n", obs.sat, rcv, f + 1, lli);
      }
    } else {
      slip = previous;
      if (previous & kSlip) {
        error_message(rtk, "slip detected backward (sat=%2d rcv=%d F=%d LLI=%x)\n", obs.sat, rcv, f + 1, previous);
      }
    }
    if ((previous & kHalfCycle) != (lli & kHalfCycle)) {
      error_message(rtk, "slip detected half-cyc (sat=%2d rcv=%d F=%d LLI=%x->%x)\n", obs.sat, rcv, f + 1, previous,
                    lli);
      slip |= kSlip;
    }
    ss.slip[f] = static_cast<uint8_t>((ss.slip[f] & ~(kSlipBits << shift)) | ((lli & kSlipBits) << shift));
    ss.slip[f] |= slip & kSlipBits;
    ss.half_valid[f] = (lli & kHalfCycle) ? 0 : 1;
  }
}

// A jump of the single-differenced geometry-free phase beyond the threshold flags the first frequency and the
// other one of the combination.
void detect_gf_slip(RelativeEpoch& ep, int sat, const LUMO_OBS_DATA_S& rover, const LUMO_OBS_DATA_S& base) {
  LUMO_RTK_S* rtk = ep.rtk;
  LUMO_SSAT_S& ss = rtk->ssat[sat - 1];
  for (int k = 1; k < frequency_count(ep.opt); ++k) {
    const double f0 = LUMO_sat2freq(sat, rover.code[0], ep.nav), fk = LUMO_sat2freq(sat, rover.code[k], ep.nav);
    const double l0 = single_difference(rover, base, 0), lk = single_difference(rover, base, k);
    if (f0 == 0.0 || fk == 0.0 || l0 == 0.0 || lk == 0.0) return;
    const double gf = l0 * kLight / f0 - lk * kLight / fk;
    if (gf == 0.0 || !std::isfinite(gf)) return;
    const double previous = ss.gf[k - 1];
    ss.gf[k - 1] = gf;
    if (previous != 0.0 && std::fabs(gf - previous) > ep.opt.slip_threshold) {
      ss.slip[0] |= kSlip;
      ss.slip[k] |= kSlip;
      error_message(rtk, "slip detected GF jump (sat=%2d L1-L%d GF=%.3f %.3f)\n", sat, k + 1, previous, gf);
    }
  }
}

// Phase minus code of a common satellite on frequency f (cycles; metres under the iono-free combination), or 0
// when something is not observed.
double bias_estimate(const RelativeEpoch& ep, int i, int f) {
  const LUMO_OBS_DATA_S& rover = ep.obs[ep.iu[i]];
  const LUMO_OBS_DATA_S& base = ep.obs[ep.ir[i]];
  const int sat = ep.sat[i];
  double bias = 0.0;
  if (ep.opt.iono_option != LUMO_IONOOPT_IFLC) {
    const double cp = single_difference(rover, base, f), pr = single_difference(rover, base, LUMO_NFREQ + f);
    const double freq = LUMO_sat2freq(sat, rover.code[f], ep.nav);
    if (cp == 0.0 || pr == 0.0 || freq == 0.0) return 0.0;
    bias = cp - pr * freq / kLight;
  } else {
    const double cp1 = single_difference(rover, base, 0), cp2 = single_difference(rover, base, 1);
    const double pr1 = single_difference(rover, base, LUMO_NFREQ), pr2 = single_difference(rover, base, LUMO_NFREQ + 1);
    const double f1 = LUMO_sat2freq(sat, rover.code[0], ep.nav), f2 = LUMO_sat2freq(sat, rover.code[1], ep.nav);
    if (cp1 == 0.0 || cp2 == 0.0 || pr1 == 0.0 || pr2 == 0.0 || f1 == 0.0 || f2 <= 0.0) return 0.0;
    const double c1 = f1 * f1 / (f1 * f1 - f2 * f2), c2 = -f2 * f2 / (f1 * f1 - f2 * f2);
    bias = c1 * cp1 * kLight / f1 + c2 * cp2 * kLight / f2 - (c1 * pr1 + c2 * pr2);
  }
  return finite_or_zero(bias);
}

}  // namespace

void update_phase_biases(RelativeEpoch& ep, double tt) {
  LUMO_RTK_S* rtk = ep.rtk;
  const LUMO_PRCOPT_S& opt = ep.opt;
  const Layout& layout = ep.layout;
  const Index nx = rtk->state_count;
  const int ns = ep.common();
  const bool instantaneous = opt.ar_mode == 2;

  for (int i = 0; i < ns; ++i) {
    LUMO_SSAT_S& ss = rtk->ssat[ep.sat[i] - 1];
    for (int f = 0; f < frequency_count(opt); ++f) ss.slip[f] &= static_cast<uint8_t>(~kSlipBits);
    const LUMO_OBS_DATA_S& rover = ep.obs[ep.iu[i]];
    const LUMO_OBS_DATA_S& base = ep.obs[ep.ir[i]];
    detect_lli_slip(rtk, rover, 1);
    detect_lli_slip(rtk, base, 2);
    detect_gf_slip(ep, ep.sat[i], rover, base);
    for (int f = 0; f < layout.nf; ++f) {
      ss.half_valid[f] = (rover.LLI[f] & kHalfCycle) || (base.LLI[f] & kHalfCycle) ? 0 : 1;
    }
  }

  std::vector<double> bias(static_cast<size_t>(ns));
  for (int f = 0; f < layout.nf; ++f) {
    // Outages and the instantaneous mode restart biases.
    for (int s = 1; s <= LUMO_MAXSAT; ++s) {
      LUMO_SSAT_S& ss = rtk->ssat[s - 1];
      const int j = layout.bias(s, f);
      const bool reset = ++ss.outage[f] > static_cast<uint32_t>(opt.max_outage);
      if (instantaneous && rtk->x[j] != 0.0) {
        init_state(rtk, 0.0, 0.0, j);
      } else if (reset && rtk->x[j] != 0.0) {
        init_state(rtk, 0.0, 0.0, j);
        ss.outage[f] = 0;
      }
      if (!instantaneous && reset) ss.lock[f] = -opt.min_lock;
    }
    // Process noise, and slips restart biases.
    for (int i = 0; i < ns; ++i) {
      LUMO_SSAT_S& ss = rtk->ssat[ep.sat[i] - 1];
      const int j = layout.bias(ep.sat[i], f);
      rtk->P[j + j * nx] += square(opt.process_noise[0]) * std::fabs(tt);
      uint8_t slip = ss.slip[f];
      if (opt.iono_option == LUMO_IONOOPT_IFLC) slip |= ss.slip[1];
      if (instantaneous || !(slip & kSlip)) continue;
      rtk->x[j] = 0.0;
      ss.lock[f] = -opt.min_lock;
    }
    // The mean offset of the existing biases from phase minus code moves them all.
    double offset = 0.0;
    int counted = 0;
    for (int i = 0; i < ns; ++i) {
      bias[i] = bias_estimate(ep, i, f);
      const int j = layout.bias(ep.sat[i], f);
      if (bias[i] == 0.0 || rtk->x[j] == 0.0) continue;
      offset += bias[i] - rtk->x[j];
      ++counted;
    }
    if (counted > 0 && std::isfinite(offset)) {
      offset /= counted;
      for (int s = 1; s <= LUMO_MAXSAT; ++s) {
        const int j = layout.bias(s, f);
        if (rtk->x[j] != 0.0) rtk->x[j] += offset;
      }
    }
    // New biases from phase minus code.
    for (int i = 0; i < ns; ++i) {
      const int j = layout.bias(ep.sat[i], f);
      if (bias[i] == 0.0 || rtk->x[j] != 0.0) continue;
      init_state(rtk, bias[i], square(opt.init_std[0]), j);
    }
  }
}

}  // namespace lumo::engine
