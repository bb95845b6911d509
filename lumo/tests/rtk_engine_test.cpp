// The positioning engine's life cycle and epoch driver: state layout per option set, the single mode, the
// gating of the relative modes by base data, receiver numbers, base position and time sync, and the error
// message buffer.
#include "lumo_rtk.h"
#include "relative_support.hpp"
#include "sim_static.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using relative_test::operator+;
using Records = std::vector<LUMO_OBS_DATA_S>;
constexpr double kLight = 299792458.0;

// An engine record on the heap, initialised for opt and released with the object; its message buffer keeps
// filling across epochs, as a caller that never empties it sees it.
class EngineRecord {
 public:
  explicit EngineRecord(const LUMO_PRCOPT_S& opt) : rtk_(std::make_unique<LUMO_RTK_S>()) {
    LUMO_rtkinit(rtk_.get(), &opt);
  }
  ~EngineRecord() { LUMO_rtkfree(rtk_.get()); }
  LUMO_RTK_S* operator->() { return rtk_.get(); }
  LUMO_RTK_S* get() { return rtk_.get(); }
  int pos(const Records& obs, const LUMO_NAV_S& nav) {
    return LUMO_rtkpos(rtk_.get(), obs.data(), static_cast<int>(obs.size()), &nav);
  }
  // The messages after their "hh:mm:ss.ss: " prefixes.
  std::string messages() const { return std::string(rtk_->err_buf, static_cast<size_t>(rtk_->err_len)); }

 private:
  std::unique_ptr<LUMO_RTK_S> rtk_;
};

class RtkEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<sim_static::Epochs>(sim_static::kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }

  static const LUMO_NAV_S& nav() { return data_->nav(); }

  // The GPS records of an epoch.
  static Records gps(size_t epoch = 0) {
    Records out;
    for (const LUMO_OBS_DATA_S& o : data_->epochs().at(epoch)) {
      if (LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GPS) out.push_back(o);
    }
    return out;
  }

  static LUMO_PRCOPT_S options(int mode) {
    LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
    opt.mode = mode;
    return opt;
  }

  static std::unique_ptr<sim_static::Epochs> data_;
};

std::unique_ptr<sim_static::Epochs> RtkEngine::data_;

Records as_receiver(Records records, uint8_t rcv, double shift = 0.0) {
  for (LUMO_OBS_DATA_S& o : records) {
    o.rcv = rcv;
    o.time = LUMO_timeadd(o.time, shift);
  }
  return records;
}


// Pseudoranges that the single-point model fits exactly for a receiver at the truth without clock bias at time
// t, for the satellites of `like`: the range at the transmission time, less the satellite clock, plus the
// group delay the model takes off. Three rounds settle the transmission time.
Records simulated(const LUMO_NAV_S& nav, LUMO_TIME_S t, const Records& like, uint8_t rcv) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  Records out = like;
  const int n = static_cast<int>(out.size());
  std::vector<double> rs(6 * n), dts(2 * n), var(n);
  std::vector<int> svh(n);
  for (LUMO_OBS_DATA_S& o : out) {
    o.time = t;
    o.rcv = rcv;
    o.D[0] = 0.0f;
  }
  for (int round = 0; round < 3; ++round) {
    LUMO_satposs(t, out.data(), n, &nav, LUMO_EPHOPT_BRDC, rs.data(), dts.data(), var.data(), svh.data());
    for (int i = 0; i < n; ++i) {
      double tgd = 0.0;
      for (int k = 0; k < nav.n; ++k) {
        if (nav.eph[k].sat == out[i].sat) {
          tgd = nav.eph[k].tgd[0];
          break;
        }
      }
      double e[3];
      out[i].P[0] = LUMO_geodist(&rs[6 * i], truth.data(), e) - kLight * dts[2 * i] + kLight * tgd;
    }
  }
  return out;
}

TEST(RtkEngineLayout, StateCountsPerOptionSet) {
  struct Case {
    const char* name;
    int mode, freq_count, iono, trop, glo_ar, dynamics;
    int nx, na;
  };
  const Case cases[] = {
      {"single", LUMO_PMODE_SINGLE, 2, 0, 0, 1, 0, 3, 3},
      {"DGPS with dynamics", LUMO_PMODE_DGPS, 2, 0, 0, 1, 1, 9, 9},
      {"kinematic, two frequencies", LUMO_PMODE_KINEMA, 2, 0, 0, 1, 0, 3 + 2 * 231, 3},
      {"static, iono-free, estimated troposphere", LUMO_PMODE_STATIC, 3, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST, 1, 0,
       3 + 2 + 231, 5},
      {"moving base, everything estimated", LUMO_PMODE_MOVEB, 3, LUMO_IONOOPT_EST, LUMO_TROPOPT_ESTG, 2, 1,
       9 + 231 + 6 + 2 + 3 * 231, 9 + 231 + 6 + 2},
      {"fixed, one frequency", LUMO_PMODE_FIXED, 1, 0, LUMO_TROPOPT_SAAS, 1, 0, 3 + 231, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_PRCOPT_S opt = LUMO_prcopt_default;
    opt.mode = c.mode;
    opt.freq_count = c.freq_count;
    opt.iono_option = c.iono;
    opt.trop_option = c.trop;
    opt.glo_ar_mode = c.glo_ar;
    opt.dynamics = c.dynamics;
    EngineRecord rtk(opt);
    EXPECT_EQ(rtk->state_count, c.nx);
    EXPECT_EQ(rtk->real_state_count, c.na);
    ASSERT_NE(rtk->P, nullptr);
    EXPECT_EQ(rtk->x[c.nx - 1], 0.0);
    EXPECT_EQ(rtk->P[static_cast<size_t>(c.nx) * c.nx - 1], 0.0);
    EXPECT_EQ(rtk->Pa[static_cast<size_t>(c.na) * c.na - 1], 0.0);
    EXPECT_EQ(rtk->opt.mode, c.mode);
    LUMO_rtkfree(rtk.get());
    EXPECT_EQ(rtk->state_count, 0);
    EXPECT_EQ(rtk->x, nullptr);
    EXPECT_EQ(rtk->Pa, nullptr);
  }
}

TEST(RtkEngineLayout, DefaultOptions) {
  const LUMO_PRCOPT_S& d = LUMO_prcopt_default;
  EXPECT_EQ(d.mode, 0);
  EXPECT_EQ(d.freq_count, 2);
  EXPECT_EQ(d.nav_systems, LUMO_SYS_GPS);
  EXPECT_DOUBLE_EQ(d.elev_mask, 0.2617993877991494);
  EXPECT_EQ(d.ar_mode, 1);
  EXPECT_EQ(d.max_outage, 5);
  EXPECT_EQ(d.min_fix, 10);
  EXPECT_EQ(d.iono_option, 0);
  EXPECT_EQ(d.trop_option, 0);
  EXPECT_EQ(d.filter_iterations, 1);
  const double err[] = {100.0, 0.003, 0.003, 0.0, 1.0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.err_factors[i], err[i]) << i;
  EXPECT_EQ(d.code_phase_ratio[0], 100.0);
  EXPECT_EQ(d.code_phase_ratio[2], 0.0);
  EXPECT_EQ(d.process_noise[3], 0.1);
  EXPECT_EQ(d.ar_thresholds[1], 0.9999);
  EXPECT_EQ(d.sat_clock_stability, 5e-12);
  EXPECT_EQ(d.slip_threshold, 0.05);
  EXPECT_EQ(d.max_age, 30.0);
  EXPECT_EQ(d.max_innovation, 30.0);
  EXPECT_EQ(d.max_gdop, 30.0);
  EXPECT_EQ(d.sat_exclusion[0], 0);
}

TEST_F(RtkEngine, SingleModeSolvesEveryEpoch) {
  EngineRecord rtk(options(LUMO_PMODE_SINGLE));
  ASSERT_EQ(rtk.pos(gps(0), nav()), 1) << rtk.messages();
  EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_SINGLE);
  EXPECT_EQ(rtk->epoch_dt, 0.0);
  ASSERT_EQ(rtk.pos(gps(1), nav()), 1);
  EXPECT_NEAR(rtk->epoch_dt, 300.0, 1e-6);
  EXPECT_EQ(rtk->err_len, 0);
}

TEST_F(RtkEngine, FailedSingleSolutionEndsTheEpoch) {
  EngineRecord rtk(options(LUMO_PMODE_SINGLE));
  EXPECT_EQ(rtk.pos({}, nav()), 0);
  EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_NONE);
  EXPECT_EQ(rtk.messages(), "00:00:00.00: point pos error (no observation data)\n");
}

TEST_F(RtkEngine, ReceiverNumbersStopCountingAtTheFirstOther) {
  Records interrupted = gps();
  interrupted[2].rcv = 2;  // the rover's part ends after two records
  EngineRecord single(options(LUMO_PMODE_SINGLE));
  EXPECT_EQ(single.pos(interrupted, nav()), 0);
  EXPECT_NE(single.messages().find("point pos error (lack of valid sats ns=6)"), std::string::npos);

  Records stray = gps();
  stray.push_back(stray.back());
  stray.back().rcv = 3;  // neither rover nor base: the base's part is empty
  EngineRecord dgps(options(LUMO_PMODE_DGPS));
  EXPECT_EQ(dgps.pos(stray + as_receiver(gps(), 2), nav()), 1);
  EXPECT_NE(dgps.messages().find("no base station observation data for rtk\n"), std::string::npos);
}

TEST_F(RtkEngine, RelativeModesWithoutBaseKeepTheSingleStatusOnlyWhenAsked) {
  for (int output_single : {0, 1}) {
    SCOPED_TRACE(output_single);
    LUMO_PRCOPT_S opt = options(LUMO_PMODE_KINEMA);
    opt.output_single = output_single;
    EngineRecord rtk(opt);
    EXPECT_EQ(rtk.pos(gps(), nav()), 1);
    EXPECT_EQ(rtk->sol.status, output_single ? LUMO_SOLQ_SINGLE : LUMO_SOLQ_NONE);
    const std::string messages = rtk.messages();
    EXPECT_EQ(messages.substr(messages.find(": ")), ": no base station observation data for rtk\n");
  }
}

TEST_F(RtkEngine, BasePositionFromTheOptionsUpToSource3) {
  for (int source : {0, 3, 4}) {
    SCOPED_TRACE(source);
    LUMO_PRCOPT_S opt = options(LUMO_PMODE_DGPS);
    opt.base_pos_source = source;
    opt.base_pos[0] = 1.0;
    opt.base_pos[1] = 2.0;
    opt.base_pos[2] = 3.0;
    EngineRecord rtk(opt);
    for (double& v : rtk->base_pos_vel) v = 9.0;
    rtk.pos(gps(), nav());
    const double expected[] = {1, 2, 3, 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rtk->base_pos_vel[i], source <= 3 ? expected[i] : 9.0) << i;
  }
}

TEST_F(RtkEngine, BaseDataMustBeRecentAndInSync) {
  const Records rover = gps();
  const LUMO_TIME_S t = rover[0].time;
  struct Case {
    const char* name;
    int mode;
    Records base;
    int result;
    const char* message;  // after the time prefix; empty: the relative filter runs, no gating message
  };
  const Case cases[] = {
      {"differential age 30 s", LUMO_PMODE_DGPS, as_receiver(rover, 2, -30.0), 1, ""},
      {"differential age 31 s", LUMO_PMODE_DGPS, as_receiver(rover, 2, -31.0), 1,
       "age of differential error (age=31.0)\n"},
      {"moving base 1.05 s later", LUMO_PMODE_MOVEB, simulated(nav(), LUMO_timeadd(t, 1.05), rover, 2), 1, ""},
      {"moving base 1.06 s later", LUMO_PMODE_MOVEB, simulated(nav(), LUMO_timeadd(t, 1.06), rover, 2), 0,
       "time sync error for moving-base (age=-1.1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRecord rtk(options(c.mode));
    EXPECT_EQ(rtk.pos(rover + c.base, nav()), c.result);
    const std::string messages = rtk.messages();
    if (*c.message) {
      EXPECT_EQ(messages.substr(messages.find(": ") + 2), c.message);
    } else {
      EXPECT_EQ(messages.find("(age="), std::string::npos) << messages;
    }
    if (c.mode == LUMO_PMODE_MOVEB && c.result == 1) {
      // The base's own single solution (without Doppler, so without velocity) becomes the base position.
      LUMO_SOL_S base{};
      ASSERT_EQ(LUMO_pntpos(c.base.data(), static_cast<int>(c.base.size()), &nav(), &rtk->opt, &base, nullptr,
                            nullptr, nullptr),
                1);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(rtk->base_pos_vel[i], base.pos_vel[i]) << i;
    }
  }
}

TEST_F(RtkEngine, ErrorBufferStopsAt4096Characters) {
  EngineRecord rtk(options(LUMO_PMODE_SINGLE));
  const std::string one = "00:00:00.00: point pos error (no observation data)\n";
  const int calls = LUMO_ERRBUF_SIZE / static_cast<int>(one.size()) + 2;
  for (int i = 0; i < calls; ++i) rtk.pos({}, nav());
  EXPECT_EQ(rtk->err_len, LUMO_ERRBUF_SIZE);
  std::string expected;
  while (expected.size() < LUMO_ERRBUF_SIZE) expected += one;
  EXPECT_EQ(rtk.messages(), expected.substr(0, LUMO_ERRBUF_SIZE));
  LUMO_PRCOPT_S opt = options(LUMO_PMODE_SINGLE);
  LUMO_rtkfree(rtk.get());
  LUMO_rtkinit(rtk.get(), &opt);
  EXPECT_EQ(rtk->err_len, 0);
}

}  // namespace
