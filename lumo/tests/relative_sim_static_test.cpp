// The relative modes on every epoch of the simulated static data set (no atmosphere) with a base derived from it
// (sim_static_base.hpp): GPS, Galileo (F/NAV) and BeiDou MEO/IGSO on two frequencies, default options otherwise.
// Each case prints the epoch of its first fix and the ratio there.
//
// Two things of the data set shape the table. The single solutions of the relative modes model the broadcast
// ionosphere and troposphere, which the no-atmosphere file lacks: they lie 17-20 m low. One filter update from
// there leaves a DGPS solution 1-2 cm low (three updates land on the truth). A moving base solved that way tilts
// the 1.7 km vector by 1-2 cm, some 0.7 mm for every metre the base's own solution is off: that case uses the
// file with the modelled atmosphere, where the base's solution is 1-4 m off, and holds 3 mm. And the
// simulator's GLONASS ephemerides drift from its sky by up to kilometres, so
// the GLONASS cases take GLONASS records as lumo's models see them. With 3 mm of phase noise a single-epoch fix
// scatters some 3 mm in height: the noisy kinematic case holds 5 mm horizontally and 10 mm vertically.
#include "../lumortklib/relative.hpp"
#include "relative_support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace relative_test;
using sim_static::Records;

constexpr uint32_t kRoverSeed = 11;

class RelativeSimStatic : public DerivedSky {};

// The fixed state vector of the epoch just solved; every two biases of one system group and frequency that are
// fixed differ by the difference of the whole cycles added to the base (the single differences are rover - base).
void expect_true_integers(LUMO_RTK_S* rtk) {
  std::vector<double> x_fixed;
  ASSERT_GT(lumo::engine::resolve_ambiguities(rtk, x_fixed), 1);
  const lumo::engine::Layout layout = lumo::engine::relative_layout(rtk->opt);
  for (int group = 0; group < lumo::engine::kGroups; ++group) {
    for (int f = 0; f < layout.nf; ++f) {
      int first = 0;
      for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
        const LUMO_SSAT_S& s = rtk->ssat[sat - 1];
        if (s.fix[f] != 2 || !lumo::engine::in_group(s.system, group)) continue;
        if (!first) {
          first = sat;
          continue;
        }
        const double dd = x_fixed[layout.bias(first, f)] - x_fixed[layout.bias(sat, f)];
        EXPECT_NEAR(dd, sim_static::added_cycles(sat, f) - sim_static::added_cycles(first, f), 1e-6)
            << "satellites " << first << " and " << sat << ", frequency " << f + 1;
      }
    }
  }
}

// Records with a range error that grows in time at a different rate per satellite, as the orbit and clock errors
// of a broadcast ephemeris do (here centimetres a second): rate times dt on every range and phase, dt counted from
// the rover's time of the late epoch. Receivers that observe at one time share it; a base a second late differs
// by a second's worth, which interpolating the base in time takes out.
Records drifting(Records records, double dt, const LUMO_NAV_S& nav) {
  for (LUMO_OBS_DATA_S& o : records) {
    const double error = 0.01 * (o.sat % 7 - 3) * dt;
    for (int f = 0; f < LUMO_NSLOT; ++f) {
      const double freq = LUMO_sat2freq(o.sat, o.code[f], &nav);
      if (o.P[f] != 0.0) o.P[f] += error;
      if (o.L[f] != 0.0 && freq > 0.0) o.L[f] += error * freq / sim_static::kLight;
    }
  }
  return records;
}

// One case of the table: the base, the options and what every epoch must show.
struct RelativeCase {
  const char* name;
  int mode;
  Position offset;      // of the base from the truth, east/north/up (m)
  bool noise;           // seeded white noise on the rover
  int systems;
  void (*configure)(LUMO_PRCOPT_S& opt, double baseline);  // further options, or null
  int fixed_by;         // the epoch (from 0) by which the first fix must come; -1: none is expected
  int status;           // the status every epoch must have instead, or 0
  double tolerance;     // m, of every fixed epoch from then on (of every epoch with `status`): 3D, or horizontal
  double vertical;      // m, when not 0: the height's own bound
  void (*check)(LUMO_RTK_S* rtk, int epoch);  // further checks of each epoch, or null
  bool late_base = false;  // the base 1 s late (and drifting), held from a synchronous epoch 10 s before
  bool atmosphere = false;  // the file with the modelled atmosphere
};

void expect_integers_when_fixed(LUMO_RTK_S* rtk, int) {
  if (rtk->sol.status == LUMO_SOLQ_FIX) expect_true_integers(rtk);
}

// Satellites of a system whose phase was used, some: every one with fix `expected`.
void expect_fix_flags(const LUMO_RTK_S* rtk, int system, int expected, int epoch) {
  int used = 0;
  for (const LUMO_SSAT_S& s : rtk->ssat) {
    if (s.system != system || !s.valid_freq[0]) continue;
    ++used;
    EXPECT_EQ(s.fix[0], expected) << "epoch " << epoch;
  }
  EXPECT_GT(used, 0) << "epoch " << epoch;
}

void expect_small_phase_residuals(LUMO_RTK_S* rtk, int epoch) {
  for (const LUMO_SSAT_S& s : rtk->ssat) {
    for (double r : s.res_phase) EXPECT_LT(std::fabs(r), kMillimetre) << "epoch " << epoch;
  }
}

void expect_glonass_fixed(LUMO_RTK_S* rtk, int epoch) { expect_fix_flags(rtk, LUMO_SYS_GLO, 2, epoch); }

void expect_glonass_float(LUMO_RTK_S* rtk, int epoch) {
  expect_fix_flags(rtk, LUMO_SYS_GLO, 1, epoch);
  expect_fix_flags(rtk, LUMO_SYS_GPS, 2, epoch);
}

// From the third validated fix on the fixed ambiguities are held.
void expect_held_from_third_fix(LUMO_RTK_S* rtk, int epoch) {
  int held = 0, fixed = 0;
  for (const LUMO_SSAT_S& s : rtk->ssat) {
    held += s.fix[0] == 3;
    fixed += s.fix[0] == 2;
  }
  if (rtk->fix_count >= 3) {
    EXPECT_GT(held, 0) << "epoch " << epoch;
    EXPECT_EQ(fixed, 0) << "epoch " << epoch;
  } else {
    EXPECT_EQ(held, 0) << "epoch " << epoch;
  }
}

constexpr Position kZeroBaseline = {0.0, 0.0, 0.0};

const RelativeCase kCases[] = {
    {"zero baseline", LUMO_PMODE_KINEMA, kZeroBaseline, false, kGnss, nullptr, 0, 0, kMillimetre, 0,
     expect_integers_when_fixed},
    {"zero baseline, seeded noise", LUMO_PMODE_KINEMA, kZeroBaseline, true, kGnss, nullptr, 2, 0, 5 * kMillimetre,
     10 * kMillimetre, expect_integers_when_fixed},
    {"short baseline, kinematic", LUMO_PMODE_KINEMA, kShortBaseline, false, kGnss, nullptr, 0, 0, kMillimetre, 0,
     expect_integers_when_fixed},
    {"short baseline, static", LUMO_PMODE_STATIC, kShortBaseline, false, kGnss, nullptr, 0, 0, kMillimetre, 0,
     expect_integers_when_fixed},
    {"short baseline, static, seeded noise", LUMO_PMODE_STATIC, kShortBaseline, true, kGnss, nullptr, 2, 0,
     5 * kMillimetre, 0, expect_integers_when_fixed},
    {"short baseline, DGPS", LUMO_PMODE_DGPS, kShortBaseline, false, kGnss, nullptr, -1, LUMO_SOLQ_DGPS,
     10 * kMillimetre, 20 * kMillimetre, nullptr},
    {"short baseline, DGPS, three updates", LUMO_PMODE_DGPS, kShortBaseline, false, kGnss,
     [](LUMO_PRCOPT_S& opt, double) { opt.filter_iterations = 3; }, -1, LUMO_SOLQ_DGPS, kMillimetre, 0, nullptr},
    {"short baseline, moving base with the true length", LUMO_PMODE_MOVEB, kShortBaseline, false, kGnss,
     [](LUMO_PRCOPT_S& opt, double baseline) {
       opt.baseline[0] = baseline;
       opt.baseline[1] = kMillimetre;
     },
     0, 0, 3 * kMillimetre, 0, nullptr, false, true},
    {"short baseline, fixed rover position", LUMO_PMODE_FIXED, kShortBaseline, false, kGnss, nullptr, -1,
     LUMO_SOLQ_FIX, 1e-6, 0, expect_small_phase_residuals},
    {"GLONASS fixing", LUMO_PMODE_KINEMA, kShortBaseline, false, kGnss | LUMO_SYS_GLO, nullptr, 0, 0, kMillimetre, 0,
     expect_glonass_fixed},
    {"GLONASS left float", LUMO_PMODE_KINEMA, kShortBaseline, false, kGnss | LUMO_SYS_GLO,
     [](LUMO_PRCOPT_S& opt, double) { opt.glo_ar_mode = 0; }, 0, 0, kMillimetre, 0, expect_glonass_float},
    {"fix and hold from the third fix", LUMO_PMODE_KINEMA, kShortBaseline, false, kGnss,
     [](LUMO_PRCOPT_S& opt, double) {
       opt.ar_mode = 3;
       opt.min_fix = 3;
     },
     0, 0, kMillimetre, 0, expect_held_from_third_fix},
    {"late base, interpolated", LUMO_PMODE_KINEMA, kShortBaseline, false, kGnss,
     [](LUMO_PRCOPT_S& opt, double) { opt.interp_base = 1; }, 0, 0, kMillimetre, 0, nullptr, true},
};

// The error of a solution: 3D against the tolerance, or horizontal and vertical against their own bounds.
void expect_within(const Position& solved, const Position& expected, const RelativeCase& c, int epoch) {
  double d[3], pos[3], enu[3];
  for (int i = 0; i < 3; ++i) d[i] = solved[i] - expected[i];
  if (!c.vertical) {
    EXPECT_LT(LUMO_norm(d, 3), c.tolerance) << "epoch " << epoch;
    return;
  }
  LUMO_ecef2pos(expected.data(), pos);
  LUMO_ecef2enu(pos, d, enu);
  EXPECT_LT(std::hypot(enu[0], enu[1]), c.tolerance) << "epoch " << epoch;
  EXPECT_LT(std::fabs(enu[2]), c.vertical) << "epoch " << epoch;
}

using RelativeModes = DerivedSkyCases<RelativeCase>;

TEST_P(RelativeModes, EveryEpoch) {
  const RelativeCase& c = GetParam();
  const sim_static::DerivedBase d = derive();
  const Position base = d.offset(c.offset[0], c.offset[1], c.offset[2]);
  const Position vector = {truth_[0] - base[0], truth_[1] - base[1], truth_[2] - base[2]};
  LUMO_PRCOPT_S opt = options(c.mode, c.systems, base);
  if (c.mode == LUMO_PMODE_FIXED) {
    for (int i = 0; i < 3; ++i) opt.rover_pos[i] = truth_[i];
  }
  if (c.configure) c.configure(opt, LUMO_norm(vector.data(), 3));
  Engine rtk(opt);
  LUMO_PRCOPT_S plain_opt = opt;
  plain_opt.interp_base = 0;
  Engine synchronous(plain_opt), late(plain_opt);  // a synchronous base; the same epochs, not interpolated
  sim_static::Noise noise(kRoverSeed);
  int first_fix = -1;
  float first_ratio = 0.0f;
  for (int k = 0; k < static_cast<int>(epochs(c.atmosphere).size()); ++k) {
    // The short baseline's records as derived once, or derived for the case.
    const bool derived_once = c.offset == kShortBaseline && !c.atmosphere && !(c.systems & LUMO_SYS_GLO);
    const Records records = d.modelled(only(epochs(c.atmosphere)[k], c.systems), c.systems & LUMO_SYS_GLO);
    Records rover = derived_once ? short_baseline()[k].rover : d.rover(records);
    const Records synchronous_base = derived_once ? short_baseline()[k].base : d.base(records, base);
    for (LUMO_OBS_DATA_S& o : rover) {
      if (c.noise) noise.add(o, nav());
    }
    if (c.late_base) {
      const Records held = drifting(d.rover(records, -10.0) + d.base(records, base, -10.0), -10.0, nav());
      const Records late_base = drifting(d.base(records, base, -1.0), -1.0, nav());
      for (Engine* e : {&rtk, &late}) {
        e->pos(held, nav());
        e->pos(rover + late_base, nav());
      }
      synchronous.pos(rover + synchronous_base, nav());
      const Position synchronous_pos = {synchronous->sol.pos_vel[0], synchronous->sol.pos_vel[1],
                                        synchronous->sol.pos_vel[2]};
      EXPECT_LT(distance(rtk->sol.pos_vel, synchronous_pos), kMillimetre) << "epoch " << k;
      EXPECT_GT(distance(late->sol.pos_vel, synchronous_pos), 5 * kMillimetre) << "epoch " << k;
    } else {
      rtk.pos(rover + synchronous_base, nav());
    }
    const LUMO_SOL_S& sol = rtk->sol;
    if (sol.status == LUMO_SOLQ_FIX && first_fix < 0) {
      first_fix = k;
      first_ratio = sol.ratio;
    }
    // The rover's solution, or in the moving-base mode its vector from the base's.
    const double* rb = rtk->base_pos_vel;
    const bool moving = c.mode == LUMO_PMODE_MOVEB;
    const Position solved = moving ? Position{sol.pos_vel[0] - rb[0], sol.pos_vel[1] - rb[1], sol.pos_vel[2] - rb[2]}
                                   : Position{sol.pos_vel[0], sol.pos_vel[1], sol.pos_vel[2]};
    if (c.status || first_fix >= 0) {
      EXPECT_EQ(sol.status, c.status ? c.status : LUMO_SOLQ_FIX) << "epoch " << k << "\n" << rtk.messages();
      expect_within(solved, moving ? vector : truth_, c, k);
    }
    if (c.check) c.check(rtk.get(), k);
  }
  if (c.fixed_by >= 0) {
    EXPECT_GE(first_fix, 0);
    EXPECT_LE(first_fix, c.fixed_by);
  }
  std::printf("%-50s first fix at epoch %2d, ratio %.1f\n", c.name, first_fix, first_ratio);
}

INSTANTIATE_TEST_SUITE_P(Table, RelativeModes, ::testing::ValuesIn(kCases), case_name<RelativeCase>);

// Instantaneous resolution re-estimates every bias from that epoch alone: after each epoch the biases and their
// variances are those of an engine that saw only that epoch (but for the single solution's first guess, which
// the last epoch sets), and every epoch still fixes.
TEST_F(RelativeSimStatic, InstantaneousResolutionStartsEachEpochAfresh) {
  LUMO_PRCOPT_S opt = options(LUMO_PMODE_KINEMA, kGnss, short_base());
  opt.ar_mode = 2;
  Engine rtk(opt);
  const int nx = rtk->state_count, na = rtk->real_state_count;
  for (size_t k = 0; k < epochs().size(); ++k) {
    const Records obs = short_baseline()[k].both();
    rtk.pos(obs, nav());
    EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_FIX) << k;
    EXPECT_LT(distance(rtk->sol.pos_vel, truth_), kMillimetre) << k;
    Engine fresh(opt);
    fresh.pos(obs, nav());
    for (int i = na; i < nx; ++i) {
      ASSERT_NEAR(rtk->x[i], fresh->x[i], 1e-6) << "epoch " << k << " state " << i;
      const double p = rtk->P[i + i * nx], q = fresh->P[i + i * nx];
      ASSERT_NEAR(p, q, 1e-9 * q) << "epoch " << k << " state " << i;
    }
  }
}

}  // namespace
