// The MSM store on built frames of every MSM kind: signal slots by frequency and code priority, pseudorange,
// phase, Doppler, signal strength, loss of lock from the lock time, GLONASS channels, epochs, satellite ids;
// and the decoder time and station filter that the messages set.
#include "reference_values.hpp"
#include "rtcm3_table_frames.hpp"
#include "rtcm_decoder_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::Decoder;
using rtcm3_test::Msm;
using rtcm3_test::PinnedClock;
using rtcm3_test::utc;

using reference::kLightMs;
using reference::kLightSpeed;
constexpr uint32_t kEpoch = 318945000;  // ms of the GPS week

// One satellite (GPS PRN 5 unless given) with the signals given, every column filled with one raw value.
Msm msm(uint32_t msg, std::vector<int> sigs, std::map<std::string, int64_t> values = {}) {
  Msm m;
  m.msg = msg;
  m.header = {{"epo_t", kEpoch}, {"sync", 0}};
  m.sats = {5};
  m.sigs = std::move(sigs);
  m.cells.assign(m.sigs.size(), 1);
  const std::map<std::string, int64_t> defaults = {{"rng", 70},   {"ex", 15},  {"rng_m", 512}, {"rate", 100},
                                                   {"pse", 1000}, {"pha", 4000}, {"lock", 5},   {"half", 0},
                                                   {"cnr", 40},   {"rrf", 5000}};
  for (const auto& [name, value] : defaults) {
    const int64_t v = values.count(name) ? values.at(name) : value;
    const bool per_satellite = name == "rng" || name == "ex" || name == "rng_m" || name == "rate";
    m.columns[name] = std::vector<int64_t>(per_satellite ? 1 : m.sigs.size(), v);
  }
  return m;
}

int feed(const Decoder& d, const Bytes& frame) {
  int status = 0;
  for (uint8_t b : frame) status = LUMO_input_rtcm3(d.get(), b);
  return status;
}

const LUMO_OBS_DATA_S& only(const Decoder& d) {
  EXPECT_EQ(d->obs.n, 1);
  return d->obs.data[0];
}

std::string codes(const LUMO_OBS_DATA_S& o) {
  std::string s;
  for (uint8_t c : o.code) s += std::string(c ? LUMO_code2obs(c) : "--") + " ";
  return s;
}

TEST(MsmStore, SlotsByFrequencyThenCodePriority) {
  PinnedClock clock(utc(2024, 3, 15, 16));
  const std::vector<int> gps = {2, 4, 10, 16, 23, 31};  // 1C 1W 2W 2L 5Q 1L
  struct Case {
    const char* options;
    std::vector<int> sigs;
    const char* slots;
  };
  const Case cases[] = {
      {"", gps, "1C 2W 5Q 1W 2L 1L "},
      {"-GL1W", gps, "1W 2W 5Q 1C 2L 1L "},
      {"", {2, 3, 4, 30, 31}, "1C -- -- 1P 1W 1S "},  // the fourth signal of L1 finds no slot
      {"", {1, 5}, "-- -- -- -- -- -- "},             // signal ids without a code
  };
  for (const Case& c : cases) {
    Decoder d(c.options);
    EXPECT_EQ(feed(d, rtcm3_test::msm_frame(msm(1077, c.sigs))), 1);
    EXPECT_EQ(codes(only(d)), c.slots) << c.options;
  }
}

TEST(MsmStore, ValuesOfEveryMsmKind) {
  PinnedClock clock(utc(2024, 3, 15, 16));
  const double l1 = kLightSpeed / 1575.42e6;
  const double rough = 70.5 * kLightMs;
  const double rough_legacy = 0.5 * kLightMs;  // MSM1-3: the rough range below a millisecond only
  struct Case {
    uint32_t msg;
    double p, l, d, snr;
  };
  const double fine_p = 1000 * std::ldexp(1.0, -24) * kLightMs;
  const double fine_l = 4000 * std::ldexp(1.0, -29) * kLightMs;
  const double fine_p_ext = 1000 * std::ldexp(1.0, -29) * kLightMs;
  const double fine_l_ext = 4000 * std::ldexp(1.0, -31) * kLightMs;
  const double rate = -(100.0 + 5000 * 0.0001) / l1;
  const Case cases[] = {
      {1071, rough_legacy + fine_p, 0.0, 0.0, 0.0},
      {1072, 0.0, (rough_legacy + fine_l) / l1, 0.0, 0.0},
      {1073, rough_legacy + fine_p, (rough_legacy + fine_l) / l1, 0.0, 0.0},
      {1074, rough + fine_p, (rough + fine_l) / l1, 0.0, 40000},
      {1075, rough + fine_p, (rough + fine_l) / l1, rate, 40000},
      {1076, rough + fine_p_ext, (rough + fine_l_ext) / l1, 0.0, 2500},
      {1077, rough + fine_p_ext, (rough + fine_l_ext) / l1, rate, 2500},
  };
  for (const Case& c : cases) {
    Decoder d;
    EXPECT_EQ(feed(d, rtcm3_test::msm_frame(msm(c.msg, {2}))), 1) << c.msg;
    const LUMO_OBS_DATA_S& o = only(d);
    EXPECT_EQ(o.sat, LUMO_satno(LUMO_SYS_GPS, 5));
    EXPECT_EQ(o.code[0], LUMO_obs2code("1C")) << c.msg;
    EXPECT_NEAR(o.P[0], c.p, 1e-6) << c.msg;
    EXPECT_NEAR(o.L[0], c.l, 1e-6) << c.msg;
    EXPECT_NEAR(o.D[0], c.d, 1e-3) << c.msg;
    EXPECT_EQ(o.SNR[0], c.snr) << c.msg;
    EXPECT_EQ(LUMO_timediff(o.time, LUMO_gpst2time(2305, kEpoch / 1000.0)), 0.0) << c.msg;
  }
}

TEST(MsmStore, LossOfLockFromTheLockTime) {
  PinnedClock clock(utc(2024, 3, 15, 16));
  struct Step {
    uint32_t msg;
    int lock;
    int half;
    int lli;
  };
  // MSM7 lock times: 600 ~ 10.2 s, 610 ~ 11.5 s, 100 ~ 0.14 s; MSM4 indicators: 9 ~ 8.2 s, 10 ~ 16.4 s,
  // 3 ~ 0.13 s. The first sight of a signal counts as a loss of lock; a half cycle is bit 1.
  const Step steps[] = {{1077, 600, 0, 1}, {1077, 610, 0, 0}, {1077, 610, 1, 2}, {1077, 100, 0, 1},
                        {1074, 9, 0, 0},   {1074, 10, 0, 0},  {1074, 3, 1, 3}};
  Decoder d;
  uint32_t epoch = kEpoch;
  for (const Step& s : steps) {
    Msm m = msm(s.msg, {2}, {{"lock", s.lock}, {"half", s.half}});
    m.header["epo_t"] = epoch += 1000;
    feed(d, rtcm3_test::msm_frame(m));
    EXPECT_EQ(only(d).LLI[0], s.lli) << s.msg << " " << s.lock;
  }
}

TEST(MsmStore, GlonassChannelsAndSatelliteIds) {
  PinnedClock clock(utc(2024, 3, 15, 16));
  // GLONASS MSM7 with extended information 10: channel 3; MSM4 has none and takes the channel of the
  // navigation data; without a channel the phase and Doppler stay out.
  const double l1_channel3 = kLightSpeed / (1602e6 + 3 * 562500.0);
  Decoder d;
  Msm m = msm(1087, {2}, {{"ex", 10}});
  m.header["epo_t"] = 70527000;  // GLONASS: day 0, Moscow time of day
  feed(d, rtcm3_test::msm_frame(m));
  const double rough = 70.5 * kLightMs + 4000 * std::ldexp(1.0, -31) * kLightMs;
  EXPECT_NEAR(only(d).L[0], rough / l1_channel3, 1e-6);
  EXPECT_NE(only(d).D[0], 0.0f);

  Decoder without;
  Msm m4 = msm(1084, {2});
  m4.header["epo_t"] = 70527000;
  feed(without, rtcm3_test::msm_frame(m4));
  EXPECT_NE(only(without).P[0], 0.0);
  EXPECT_EQ(only(without).L[0], 0.0);
  without->nav.glo_fcn[4] = 3 + 8;  // slot 5: channel 3
  feed(without, rtcm3_test::msm_frame(m4));
  EXPECT_NEAR(only(without).L[0], (70.5 * kLightMs + 4000 * std::ldexp(1.0, -29) * kLightMs) / l1_channel3, 1e-6);

  struct Id {
    uint32_t msg;
    int sys;
    int prn;
  };
  for (const Id& id : {Id{1114, LUMO_SYS_QZS, 197}, Id{1104, LUMO_SYS_SBS, 124}, Id{1124, LUMO_SYS_BDS, 5},
                       Id{1134, LUMO_SYS_IRN, 5}, Id{1094, LUMO_SYS_GAL, 5}}) {
    Decoder sats;
    feed(sats, rtcm3_test::msm_frame(msm(id.msg, {id.msg == 1134 ? 22 : 2})));
    EXPECT_EQ(only(sats).sat, LUMO_satno(id.sys, id.prn)) << id.msg;
  }
}

TEST(MsmStore, EpochsStartAfterACompleteOneOrAtAnotherTime) {
  PinnedClock clock(utc(2024, 3, 15, 16));
  Decoder d;
  Msm first = msm(1074, {2});
  first.header["sync"] = 1;
  EXPECT_EQ(feed(d, rtcm3_test::msm_frame(first)), 0);
  Msm second = msm(1124, {2});  // BeiDou time: 14 s behind, the same instant
  second.header["epo_t"] = kEpoch - 14000;
  EXPECT_EQ(feed(d, rtcm3_test::msm_frame(second)), 1);
  EXPECT_EQ(d->obs.n, 2);
  EXPECT_EQ(feed(d, rtcm3_test::msm_frame(first)), 0);  // after a complete epoch: a new one
  EXPECT_EQ(d->obs.n, 1);
  Msm later = first;
  later.header["epo_t"] = kEpoch + 1000;  // incomplete epoch, then another time: a new one
  EXPECT_EQ(feed(d, rtcm3_test::msm_frame(later)), 0);
  EXPECT_EQ(d->obs.n, 1);
}

TEST(MsmStore, DecoderTimeFromWeekSecondsAndGlonassDays) {
  struct Case {
    LUMO_TIME_S now;  // GPS time of the decoder
    double seconds;   // of the week (GPS), or of the Moscow day (GLONASS)
    bool glonass;
    LUMO_TIME_S expected;
  };
  const LUMO_TIME_S sunday = LUMO_gpst2time(2305, 0.0);
  const Case cases[] = {
      {LUMO_timeadd(sunday, 100.0), 604700.0, false, LUMO_timeadd(sunday, -100.0)},       // last week
      {LUMO_timeadd(sunday, -100.0), 50.0, false, LUMO_timeadd(sunday, 50.0)},            // next week
      {LUMO_timeadd(sunday, 300000.0), 300500.0, false, LUMO_timeadd(sunday, 300500.0)},  // this week
      // 00:00:10 Moscow time on the day that the decoder's UTC 21:30 belongs to after 3 h: 21:00:10 UTC.
      {LUMO_utc2gpst(utc(2024, 3, 15, 21, 30)), 10.0, true, LUMO_utc2gpst(utc(2024, 3, 15, 21, 0, 10))},
      {LUMO_utc2gpst(utc(2024, 3, 15, 20, 30)), 86390.0, true, LUMO_utc2gpst(utc(2024, 3, 15, 20, 59, 50))},
  };
  for (const Case& c : cases) {
    Decoder d;
    d->time = c.now;
    (c.glonass ? LUMO_adjday_glot : LUMO_adjweek)(d.get(), c.seconds);
    EXPECT_EQ(LUMO_timediff(d->time, c.expected), 0.0) << c.seconds;
  }
  PinnedClock clock(utc(2024, 3, 15, 16));
  Decoder unset;
  LUMO_adjweek(unset.get(), 400000.5);  // the clock's Friday: a Thursday of the same week
  int week = 0;
  EXPECT_EQ(LUMO_time2gpst(unset->time, &week), 400000.5);
  EXPECT_EQ(week, 2305);
}

TEST(MsmStore, StationFilter) {
  struct Case {
    const char* options;
    int stored;
    int obsflag;
    int staid;
    int result;
    int after;
  };
  const Case cases[] = {
      {"", 0, 0, 7, 1, 7},          {"", 7, 0, 7, 1, 7},        {"", 7, 0, 8, 0, 0},  // another station mid-epoch
      {"", 7, 1, 8, 1, 8},          {"-STA=7", 0, 0, 8, 0, 0}, {"-STA=7", 0, 0, 7, 1, 7},
  };
  for (const Case& c : cases) {
    Decoder d(c.options);
    d->staid = c.stored;
    d->obsflag = c.obsflag;
    EXPECT_EQ(LUMO_test_staid(d.get(), c.staid), c.result) << c.options << " " << c.staid;
    EXPECT_EQ(d->staid, c.after) << c.options << " " << c.staid;
  }
}

}  // namespace
