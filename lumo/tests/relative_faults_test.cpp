// The relative filter meets slips, outliers and outages at epoch 20 of the short baseline derived from the
// simulated static data set, and bad observations, times and options: each ends in its message and status,
// never in a crash or a state that is not a number. With dynamics, the relative and PPP filters start their
// position only from a single solution that succeeded.
#include "relative_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace relative_test;
using sim_static::Records;

class RelativeFaults : public DerivedSky {};

// A fault put into the short baseline's records from epoch 20 on, and what it must show.
struct Fault {
  const char* name;
  // Changes the records of one epoch (k counted from the fault's epoch) for the chosen satellite.
  void (*apply)(Records& rover, Records& base, int sat, int k);
  const char* message;  // expected among the messages of the fault's epoch ("" none of the slip messages)
  int returned;         // the epoch (from the fault's) whose books show the satellite's phase restarted, or -1
  int restarted[2];     // per frequency: lock restarted there (1) or carried on (0)
  bool checked = true;  // the solution must stay fixed within 5 mm
};

LUMO_OBS_DATA_S* record_of(Records& records, int sat) {
  for (LUMO_OBS_DATA_S& o : records) {
    if (o.sat == sat) return &o;
  }
  return nullptr;
}

constexpr int kFaultEpoch = 20;
const double kL1 = sim_static::kLight / 1575.42e6, kL2 = sim_static::kLight / 1227.60e6;

// Removes the satellite from the rover for `epochs` epochs.
template <int epochs>
void gone(Records& rover, Records&, int sat, int k) {
  if (k >= epochs) return;
  for (size_t i = 0; i < rover.size(); ++i) {
    if (rover[i].sat == sat) rover.erase(rover.begin() + static_cast<long>(i));
  }
}

// A slip of whole cycles on both frequencies of the rover from the fault on; the geometry-free phase moves by
// n1 L1 - n2 L2 metres.
template <int n1, int n2>
void slip(Records& rover, Records&, int sat, int) {
  LUMO_OBS_DATA_S* o = record_of(rover, sat);
  o->L[0] += n1;
  o->L[1] += n2;
}

const Fault kFaults[] = {
    {"loss of lock on the rover", [](Records& rover, Records&, int sat, int k) {
       if (k == 0) record_of(rover, sat)->LLI[0] = 1;
     }, "slip detected forward  (sat=", 0, {1, 0}},
    {"geometry-free jump of 0.06 m", slip<17, 13>, "slip detected GF jump (sat=", 0, {1, 1}},
    {"half-cycle flag appearing at the base", [](Records&, Records& base, int sat, int) {
       record_of(base, sat)->LLI[1] = 2;
     }, "slip detected half-cyc (sat=", 0, {0, 1}},
    {"100 m on a pseudorange of the base", [](Records&, Records& base, int sat, int k) {
       if (k == 0) record_of(base, sat)->P[0] += 100.0;
     }, "outlier rejected (sat=", -1, {0, 0}},
    // With max_outage 5: the outage counter rises at the returning epoch too, so a gap of max_outage epochs
    // already restarts; one of max_outage - 1 keeps the bias.
    {"gone for 4 epochs", gone<4>, "", 4, {0, 0}},
    {"gone for 6 epochs", gone<6>, "", 6, {1, 1}},
    {"geometry-free jump of 0.04 m, once", [](Records& rover, Records&, int sat, int k) {
       if (k == 0) record_of(rover, sat)->L[1] -= 0.04 / kL2;
     }, "", 0, {0, 0}, false},
};

using RelativeSlips = DerivedSkyCases<Fault>;

TEST_P(RelativeSlips, AtEpoch20) {
  const Fault& f = GetParam();
  constexpr int kLast = kFaultEpoch + 10;
  // A GPS satellite seen from before the fault to the end.
  int sat = 0;
  for (const LUMO_OBS_DATA_S& o : epochs()[kFaultEpoch]) {
    bool seen = LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GPS;
    for (int k = kFaultEpoch - 5; seen && k <= kLast; ++k) {
      Records r = epochs()[k];
      seen = record_of(r, o.sat) != nullptr;
    }
    if (seen) sat = o.sat;
  }
  ASSERT_NE(sat, 0);
  Engine rtk(kinematic_until(kFaultEpoch));
  int lock_before[2] = {};
  for (int k = kFaultEpoch; k <= kLast; ++k) {
    Records rover = short_baseline()[k].rover, b = short_baseline()[k].base;
    f.apply(rover, b, sat, k - kFaultEpoch);
    const LUMO_SSAT_S& s = rtk->ssat[sat - 1];
    if (k == kFaultEpoch) std::copy(s.lock, s.lock + 2, lock_before);
    rtk.pos(rover + b, nav());
    const std::string messages = rtk.messages();
    if (k == kFaultEpoch) {
      if (*f.message) {
        EXPECT_TRUE(names(messages, f.message, sat)) << messages;
      } else {
        EXPECT_EQ(messages.find("slip detected"), std::string::npos) << messages;
      }
    }
    if (f.returned >= 0 && k == kFaultEpoch + f.returned) {
      for (int fr = 0; fr < 2; ++fr) {
        if (f.restarted[fr]) {
          EXPECT_EQ(s.lock[fr], 1) << "frequency " << fr + 1;
        } else {
          EXPECT_GT(s.lock[fr], lock_before[fr]) << "frequency " << fr + 1;
        }
      }
    }
    if (f.checked) {
      EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_FIX) << "epoch " << k << "\n" << messages;
      EXPECT_LT(distance(rtk->sol.pos_vel, truth_), 5 * kMillimetre) << "epoch " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, RelativeSlips, ::testing::ValuesIn(kFaults), case_name<Fault>);

// Every state and variance a number.
void expect_finite(const LUMO_RTK_S* rtk, const std::string& what) {
  const int nx = rtk->state_count;
  for (int i = 0; i < nx; ++i) {
    ASSERT_TRUE(std::isfinite(rtk->x[i])) << what << " state " << i;
    ASSERT_TRUE(std::isfinite(rtk->P[i + i * nx])) << what << " variance " << i;
  }
}

// Records of satellites the epoch lacks, of systems without ephemerides here, up to `count` records, in order.
Records padded(Records records, size_t count) {
  for (int sat = LUMO_MAXSAT; records.size() < count && sat > 0; --sat) {
    if (LUMO_satsys(sat, nullptr) != LUMO_SYS_SBS && LUMO_satsys(sat, nullptr) != LUMO_SYS_QZS) continue;
    LUMO_OBS_DATA_S o = records.back();
    o.sat = static_cast<uint8_t>(sat);
    records.push_back(o);
  }
  std::sort(records.begin(), records.end(), [](const LUMO_OBS_DATA_S& a, const LUMO_OBS_DATA_S& b) { return a.sat < b.sat; });
  return records;
}

// A bad epoch among good ones: what it does to the records or options, and what the epoch must show.
// The point on the other side of the earth's centre: the base there, with records that fit it, sees every
// satellite of the rover's sky below its horizon.
Position antipode(const Position& p) { return {-p[0], -p[1], -p[2]}; }

struct BadInput {
  const char* name;
  void (*configure)(LUMO_PRCOPT_S& opt);              // the options of the whole run, or null
  void (*spoil)(Records& rover, Records& base);       // the bad epoch's records, or null
  const char* message;  // among the bad epoch's messages; "" none
  int status;           // of the bad epoch; -1 any
  bool recovers;        // the next good epoch is fixed within 5 mm
  bool full_buffer = false;  // the messages fill the error buffer
};


const BadInput kBadInputs[] = {
    {"satellite numbers 0 and 250", nullptr, [](Records& rover, Records& base) {
       for (Records* r : {&rover, &base}) {
         LUMO_OBS_DATA_S first = r->front(), last = r->back();
         first.sat = 0;
         last.sat = 250;
         r->insert(r->begin(), first);
         r->push_back(last);
       }
     }, "", LUMO_SOLQ_FIX, true},
    {"a satellite twice in the rover's records", nullptr, [](Records& rover, Records&) {
       rover.insert(rover.begin() + 3, rover[3]);
     }, "", -1, true},
    {"unsorted records", nullptr, [](Records& rover, Records& base) {
       std::reverse(rover.begin(), rover.end());
       std::rotate(base.begin(), base.begin() + 5, base.end());
     }, "", -1, true},
    {"more than 96 records of each receiver", nullptr, [](Records& rover, Records& base) {
       rover = padded(rover, LUMO_MAXOBS + 10);
       base = padded(base, LUMO_MAXOBS + 10);
     }, "", LUMO_SOLQ_FIX, true},
    {"non-finite pseudorange and phase", nullptr, [](Records& rover, Records& base) {
       rover[2].P[0] = std::numeric_limits<double>::quiet_NaN();
       rover[4].L[1] = -std::numeric_limits<double>::infinity();
       base[6].L[0] = std::numeric_limits<double>::infinity();
       base[7].P[1] = std::numeric_limits<double>::quiet_NaN();
     }, "", LUMO_SOLQ_FIX, true},
    {"base at the zero position", [](LUMO_PRCOPT_S& opt) {
       for (double& p : opt.base_pos) p = 0.0;
     }, nullptr, "initial base station position error\n", LUMO_SOLQ_NONE, false},
    {"no common satellite", nullptr, [](Records& rover, Records& base) {
       auto gps = [](const LUMO_OBS_DATA_S& o) { return LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GPS; };
       rover.erase(std::remove_if(rover.begin(), rover.end(), gps), rover.end());
       base.erase(std::remove_if(base.begin(), base.end(), [&](const LUMO_OBS_DATA_S& o) { return !gps(o); }),
                  base.end());
     }, "no common satellite\n", LUMO_SOLQ_NONE, true},
    {"every satellite below the horizon of the base", [](LUMO_PRCOPT_S& opt) {
       const Position far = antipode(DerivedSky::short_base());
       std::copy(far.begin(), far.end(), opt.base_pos);
     }, [](Records& rover, Records& base) {
       base = DerivedSky::derive().base(rover, antipode(DerivedSky::short_base()));
     }, "no common satellite\n", LUMO_SOLQ_NONE, false},
    {"base at the antipode of its position", [](LUMO_PRCOPT_S& opt) {
       for (double& p : opt.base_pos) p = -p;
     }, nullptr, "base station position far off its pseudoranges", LUMO_SOLQ_NONE, false},
    {"a measurement update that cannot be inverted", [](LUMO_PRCOPT_S& opt) {
       opt.err_factors[1] = opt.err_factors[2] = 0.0;
       opt.sat_clock_stability = 0.0;
     }, nullptr, "LUMO_filter error (info=-1)\n", LUMO_SOLQ_NONE, false},
    {"more than 4096 characters of messages", nullptr, [](Records& rover, Records& base) {
       for (Records* r : {&rover, &base}) {
         for (LUMO_OBS_DATA_S& o : *r) std::fill(o.LLI, o.LLI + LUMO_NFREQ, 1);
       }
     }, "slip detected forward", LUMO_SOLQ_FIX, true, true},
};

using RelativeBadInput = DerivedSkyCases<BadInput>;

TEST_P(RelativeBadInput, EndsInItsMessageAndStatus) {
  const BadInput& c = GetParam();
  LUMO_PRCOPT_S opt = options(LUMO_PMODE_KINEMA, kGnss, short_base());
  std::unique_ptr<Engine> rtk;
  if (c.configure) {  // other options: from the first epoch
    c.configure(opt);
    rtk = std::make_unique<Engine>(opt);
    for (int k = 0; k < kFaultEpoch; ++k) {
      EXPECT_EQ(rtk->pos(short_baseline()[k].both(), nav()), 1) << "epoch " << k;
      expect_finite(rtk->get(), "epoch " + std::to_string(k));
    }
  } else {
    rtk = std::make_unique<Engine>(kinematic_until(kFaultEpoch));
  }
  for (int k = kFaultEpoch; k <= kFaultEpoch + 1; ++k) {
    Records rover = short_baseline()[k].rover, b = short_baseline()[k].base;
    if (k == kFaultEpoch && c.spoil) c.spoil(rover, b);
    EXPECT_EQ(rtk->pos(rover + b, nav()), 1) << "epoch " << k;
    expect_finite(rtk->get(), "epoch " + std::to_string(k));
    const std::string messages = rtk->messages();
    if (k == kFaultEpoch) {
      if (*c.message) {
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
      }
      if (c.status >= 0) {
        EXPECT_EQ((*rtk)->sol.status, c.status) << messages;
      }
      if (c.full_buffer) {
        EXPECT_EQ((*rtk)->err_len, LUMO_ERRBUF_SIZE);
      }
    }
    if (k == kFaultEpoch + 1 && c.recovers) {
      EXPECT_EQ((*rtk)->sol.status, LUMO_SOLQ_FIX) << messages;
      EXPECT_LT(distance((*rtk)->sol.pos_vel, truth_), 5 * kMillimetre);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RelativeBadInput, ::testing::ValuesIn(kBadInputs), case_name<BadInput>);

// Phases of +-1.7e308 cycles at the base start two phase biases near the end of the range of double; when the
// rover's record of one drops out, the common offset of the rest takes the other beyond it. The lost bias is
// cleared (to start again), and every state stays a number.
TEST_F(RelativeFaults, PhaseBiasBeyondTheRangeOfDouble) {
  LUMO_PRCOPT_S opt = options(LUMO_PMODE_STATIC, kGnss, short_base());
  opt.iono_option = LUMO_IONOOPT_EST;
  opt.freq_count = LUMO_NFREQ;
  opt.ar_mode = 0;
  Engine rtk(opt);
  constexpr int kFirst = 10;
  for (int k = kFirst; k < kFirst + 4; ++k) {
    Records rover = only(short_baseline()[k].rover, LUMO_SYS_GPS);
    Records base = only(short_baseline()[k].base, LUMO_SYS_GPS);
    if (k == kFirst) {
      base[0].L[0] = 1.7e308;
      base[2].L[0] = -1.7e308;
    }
    if (k == kFirst + 2) rover[0].sat = 0;
    EXPECT_EQ(rtk.pos(rover + base, nav()), 1);
    expect_finite(rtk.get(), "epoch " + std::to_string(k));
  }
}

// With dynamics a filter carries its motion through an epoch whose single solution failed, but never starts it
// from such a solution (here one 10 km pseudorange fails the chi-square test): with no motion to carry yet, the
// epoch is refused and changes nothing, and the position starts from the next good one.
struct FailedStart {
  const char* name;
  int mode;
  double bound;  // m from the truth once started
};

const FailedStart kFailedStarts[] = {
    {"kinematic", LUMO_PMODE_KINEMA, 5 * kMillimetre},
    {"PPP kinematic", LUMO_PMODE_PPP_KINEMA, 10.0},  // broadcast orbits and clocks, two epochs
};

using RelativeFailedStart = DerivedSkyCases<FailedStart>;

TEST_P(RelativeFailedStart, PositionStartsOnlyFromASuccessfulSingleSolution) {
  const FailedStart& c = GetParam();
  LUMO_PRCOPT_S opt = options(c.mode, kGnss, short_base());
  if (c.mode == LUMO_PMODE_PPP_KINEMA) {  // GPS only: the other systems' group delays are not corrected
    opt.nav_systems = LUMO_SYS_GPS;
    opt.iono_option = LUMO_IONOOPT_IFLC;
    opt.trop_option = LUMO_TROPOPT_EST;
  }
  opt.dynamics = 1;
  Engine rtk(opt);
  constexpr int kFailed = 2;
  for (int k = 0; k < 2 * kFailed; ++k) {
    Records rover = short_baseline()[k].rover;
    if (k < kFailed) rover[3].P[0] += 1e4;
    EXPECT_EQ(rtk.pos(rover + short_baseline()[k].base, nav()), k < kFailed ? 0 : 1);
    const std::string at = "epoch " + std::to_string(k) + "\n" + rtk.messages();
    if (k < kFailed) {
      EXPECT_NE(rtk.messages().find("point pos error (chi-square error"), std::string::npos) << at;
      EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_NONE) << at;
      EXPECT_EQ(LUMO_norm(rtk->x, rtk->state_count), 0.0) << at;
    } else {
      EXPECT_NE(rtk->sol.status, LUMO_SOLQ_NONE) << at;
      EXPECT_LT(distance(rtk->sol.pos_vel, truth_), c.bound) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RelativeFailedStart, ::testing::ValuesIn(kFailedStarts), case_name<FailedStart>);

// GLONASS records whose satellites have ephemerides but no frequency channel: they take no part, the other
// systems fix.
TEST_F(RelativeFaults, GlonassWithoutAChannel) {
  const sim_static::DerivedBase d = derive();
  const Position base = short_base();
  LUMO_NAV_S nav_without = nav();
  std::vector<LUMO_GEPH_S> geph(nav().geph, nav().geph + nav().ng);
  for (LUMO_GEPH_S& g : geph) g.frq = 99;  // no channel of GLONASS
  nav_without.geph = geph.data();
  std::fill(std::begin(nav_without.glo_fcn), std::end(nav_without.glo_fcn), 0);
  Engine rtk(options(LUMO_PMODE_KINEMA, kGnss | LUMO_SYS_GLO, base));
  for (int k = 0; k < 5; ++k) {
    const Records records = d.modelled(epochs()[k], LUMO_SYS_GLO);
    rtk.pos(d.rover(records) + d.base(records, base), nav_without);
    expect_finite(rtk.get(), "epoch " + std::to_string(k));
    EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_FIX) << rtk.messages();
    EXPECT_LT(distance(rtk->sol.pos_vel, truth_), kMillimetre);
    for (int slot = 1; slot <= LUMO_MAXPRNGLO; ++slot) {
      EXPECT_EQ(rtk->ssat[LUMO_satno(LUMO_SYS_GLO, slot) - 1].valid_freq[0], 0) << slot;
    }
  }
}

// A rover epoch older than the last: a loss of lock is read from the later epoch's indicator (the backward rule).
// A repeated epoch changes nothing it should not.
TEST_F(RelativeFaults, EpochsOutOfOrderAndRepeated) {
  Engine rtk(kinematic_until(kFaultEpoch));
  auto epoch = [&](int k, bool lost) {
    Records rover = short_baseline()[k].rover;
    if (lost) rover[0].LLI[0] = 1;
    rtk.pos(rover + short_baseline()[k].base, nav());
    expect_finite(rtk.get(), "epoch " + std::to_string(k));
  };
  epoch(kFaultEpoch + 1, true);
  EXPECT_NE(rtk.messages().find("slip detected forward  (sat="), std::string::npos) << rtk.messages();
  epoch(kFaultEpoch, false);
  EXPECT_LT(rtk->epoch_dt, 0.0);
  EXPECT_NE(rtk.messages().find("slip detected backward (sat="), std::string::npos) << rtk.messages();
  EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_FIX);
  EXPECT_LT(distance(rtk->sol.pos_vel, truth_), 5 * kMillimetre);
  epoch(kFaultEpoch, false);
  EXPECT_NEAR(rtk->epoch_dt, 0.0, 1e-9);
  EXPECT_EQ(rtk.messages().find("slip detected"), std::string::npos) << rtk.messages();
  EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_FIX);
  EXPECT_LT(distance(rtk->sol.pos_vel, truth_), 5 * kMillimetre);
}

}  // namespace
