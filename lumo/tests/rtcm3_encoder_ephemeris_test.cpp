// The ephemeris messages: which record each reads and when it refuses, the conversions of weeks, fit flags,
// GLONASS times and sign-magnitude values, the message lengths, and NavIC and QZSS ephemerides through their
// messages and the decoder.
#include "rtcm3_encoder_fields.hpp"
#include "rtcm3_ephemeris_round_trip.hpp"
#include "rtcm_decoder_fixture.hpp"

#include "lumo_rtcm3_ephemeris.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace rtcm3_encoder_test;

// A Kepler ephemeris of satellite `sat` with plausible values, toe and toc at the test epoch.
LUMO_EPH_S kepler(int sat) {
  LUMO_EPH_S e{};
  e.sat = sat;
  e.week = 2300;
  e.iode = e.iodc = 45;
  e.sva = 2;
  e.code = 1;
  e.flag = 1;
  e.toe = e.toc = kEpoch;
  e.toes = LUMO_time2gpst(kEpoch, nullptr);
  e.A = 5153.7 * 5153.7;
  e.e = 0.01;
  e.i0 = 0.96;
  e.OMG0 = -2.1;
  e.omg = 0.7;
  e.M0 = 1.3;
  e.deln = 4.5e-9;
  e.OMGd = -8.1e-9;
  e.idot = 3.2e-10;
  e.crc = 210.3;
  e.crs = -117.2;
  e.cuc = -5.9e-6;
  e.cus = 8.6e-6;
  e.cic = 2.4e-7;
  e.cis = 1.7e-8;
  e.f0 = -4.7e-4;
  e.f1 = 6.1e-12;
  e.tgd[0] = -1.1e-8;
  e.tgd[1] = 2.0e-9;
  e.fit = 4.0;
  return e;
}

struct EphemerisCase {
  const char* legend;
  std::function<void(LUMO_RTCM_S*)> setup;
  int type;
  int result;
  std::function<void(const LUMO_RTCM3_MSG_Base_T&)> check;
};

template <typename Record, typename Parser>
Record parse(const LUMO_RTCM3_MSG_Base_T& base, Parser parser) {
  Record r;
  parser(&r, &base, base.frame, base.frame_length);
  return r;
}

void place(LUMO_RTCM_S* r, const LUMO_EPH_S& e, int set = 0) {
  r->nav.eph[e.sat - 1 + set] = e;
  r->ephsat = e.sat;
}

TEST(Rtcm3EncoderEphemeris, EdgeCases) {
  const int g05 = 5, c07 = LUMO_satno(LUMO_SYS_BDS, 7), e11 = LUMO_satno(LUMO_SYS_GAL, 11),
            j02 = LUMO_satno(LUMO_SYS_QZS, 194), r05 = LUMO_satno(LUMO_SYS_GLO, 5);
  auto gps_week = [](const LUMO_RTCM3_MSG_Base_T& b) {
    EXPECT_EQ(parse<LUMO_RTCM3_MSG_1019_T>(b, LUMO_Parser_RTCM3_1019).week.raw, 252);
  };
  auto fit = [](int expected) {
    return [=](const LUMO_RTCM3_MSG_Base_T& b) {
      const int64_t flag = b.msg_num == 1019 ? parse<LUMO_RTCM3_MSG_1019_T>(b, LUMO_Parser_RTCM3_1019).fit.raw
                                             : parse<LUMO_RTCM3_MSG_1044_T>(b, LUMO_Parser_RTCM3_1044).fit.raw;
      EXPECT_EQ(flag, expected);
    };
  };
  auto with_fit = [](int sat, double hours) {
    return [=](LUMO_RTCM_S* r) {
      LUMO_EPH_S e = kepler(sat);
      e.fit = hours;
      place(r, e);
    };
  };
  auto nothing = [](const LUMO_RTCM3_MSG_Base_T&) {};
  // GLONASS: frame time 00:15:30 and toe 00:45 Moscow time (UTC + 3 h, GPS = UTC + 18 s).
  auto glonass = [=](LUMO_RTCM_S* r) {
    const LUMO_TIME_S moscow_day = LUMO_gpst2time(2300, 4 * 86400.0 - 10800 + 18);
    LUMO_GEPH_S& g = r->nav.geph[4];
    g.sat = r05;
    g.frq = -3;
    g.tof = LUMO_timeadd(moscow_day, 15 * 60 + 30);
    g.toe = LUMO_timeadd(moscow_day, 45 * 60);
    g.vel[0] = -2500.0;
    g.pos[1] = 19637818.0;
    r->ephsat = r05;
  };
  const EphemerisCase cases[] = {
      {"1019 for a satellite whose place holds another", [=](LUMO_RTCM_S* r) { place(r, kepler(6)); r->ephsat = g05; },
       1019, 0, nothing},
      {"1019 for a satellite whose place is empty", [=](LUMO_RTCM_S* r) { r->ephsat = g05; }, 1019, 0, nothing},
      {"1042 for a GPS satellite", [=](LUMO_RTCM_S* r) { place(r, kepler(g05)); }, 1042, 0, nothing},
      {"63 for a BeiDou satellite in the layout of 1042", [=](LUMO_RTCM_S* r) { place(r, kepler(c07)); }, 63, 1,
       [](const LUMO_RTCM3_MSG_Base_T& b) {
         EXPECT_EQ(b.msg_num, 63u);
         EXPECT_EQ(b.frame_length, 3 + 64 + 3);
         EXPECT_EQ(parse<LUMO_RTCM3_MSG_1042_T>(b, LUMO_Parser_RTCM3_1042).satid.raw, 7);
       }},
      {"GPS week 2300 goes out as 252", [=](LUMO_RTCM_S* r) { place(r, kepler(g05)); }, 1019, 1, gps_week},
      {"Galileo week 2300 goes out as 1276", [=](LUMO_RTCM_S* r) { place(r, kepler(e11)); }, 1046, 1,
       [](const LUMO_RTCM3_MSG_Base_T& b) {
         EXPECT_EQ(parse<LUMO_RTCM3_MSG_1046_T>(b, LUMO_Parser_RTCM3_1046).week.raw, 1276);
       }},
      {"e of 0.01 in the unsigned field", [=](LUMO_RTCM_S* r) { place(r, kepler(g05)); }, 1019, 1,
       [](const LUMO_RTCM3_MSG_Base_T& b) {
         EXPECT_EQ(parse<LUMO_RTCM3_MSG_1019_T>(b, LUMO_Parser_RTCM3_1019).e.raw, 85899346);
         EXPECT_EQ(parse<LUMO_RTCM3_MSG_1019_T>(b, LUMO_Parser_RTCM3_1019).sqrtA.raw, 2702023066);  // 5153.7 x 2^19, above 2^31
       }},
      {"GPS fit interval 4 h: flag 0", with_fit(g05, 4.0), 1019, 1, fit(0)},
      {"GPS fit interval 0: flag 1", with_fit(g05, 0.0), 1019, 1, fit(1)},
      {"QZSS fit interval 2 h: flag 0", with_fit(j02, 2.0), 1044, 1, fit(0)},
      {"QZSS fit interval 4 h: flag 1", with_fit(j02, 4.0), 1044, 1, fit(1)},
      {"1045 with only an I/NAV ephemeris", [=](LUMO_RTCM_S* r) { place(r, kepler(e11)); }, 1045, 0, nothing},
      {"1046 with only an I/NAV ephemeris", [=](LUMO_RTCM_S* r) { place(r, kepler(e11)); }, 1046, 1, nothing},
      {"1045 reads the F/NAV set", [=](LUMO_RTCM_S* r) { place(r, kepler(e11), LUMO_MAXSAT); }, 1045, 1,
       [](const LUMO_RTCM3_MSG_Base_T& b) { EXPECT_EQ(b.frame_length, 3 + 62 + 3); }},
      {"GLONASS times and a negative velocity", glonass, 1020, 1,
       [](const LUMO_RTCM3_MSG_Base_T& b) {
         const auto m = parse<LUMO_RTCM3_MSG_1020_T>(b, LUMO_Parser_RTCM3_1020);
         EXPECT_EQ(b.frame_length, 3 + 45 + 3);
         EXPECT_EQ(m.frq.raw, 4);
         EXPECT_EQ(m.tk_h.raw, 0);
         EXPECT_EQ(m.tk_m.raw, 15);
         EXPECT_EQ(m.tk_s.raw, 1);
         EXPECT_EQ(m.tb.raw, 3);
         EXPECT_EQ(m.vel_X.raw, -static_cast<int64_t>(2.5 * (1 << 20)));
         EXPECT_EQ(LUMO_Get_Bit_U(b.frame, 24 + 12 + 6 + 5 + 4 + 5 + 6 + 1 + 1 + 1 + 7, 1), 1u);  // its sign bit
         EXPECT_EQ(m.pos_Y.raw, 40218251);
       }},
  };
  for (const EphemerisCase& c : cases) {
    rtcm3_streams::Record r;
    c.setup(r.get());
    ASSERT_EQ(LUMO_gen_rtcm3(r.get(), c.type, 0, 0), c.result) << c.legend;
    if (!c.result) continue;
    LUMO_RTCM3_MSG_Base_T base;
    LUMO_Get_RTCM3_Base(&base, r->buff, static_cast<uint16_t>(r->nbyte));
    SCOPED_TRACE(c.legend);
    c.check(base);
  }
}

TEST(Rtcm3EncoderEphemeris, MessageLengths) {
  struct Length {
    int type;
    int sat;
    int set;
    int payload_bytes;  // the message's bits filled to a byte
  };
  const Length lengths[] = {
      {1019, 5, 0, 61},  {1044, LUMO_satno(LUMO_SYS_QZS, 194), 0, 61}, {1041, LUMO_satno(LUMO_SYS_IRN, 3), 0, 61},
      {1042, LUMO_satno(LUMO_SYS_BDS, 7), 0, 64}, {1045, LUMO_satno(LUMO_SYS_GAL, 11), LUMO_MAXSAT, 62},
      {1046, LUMO_satno(LUMO_SYS_GAL, 11), 0, 63},
  };
  for (const Length& l : lengths) {
    rtcm3_streams::Record r;
    place(r.get(), kepler(l.sat), l.set);
    ASSERT_EQ(LUMO_gen_rtcm3(r.get(), l.type, 0, 0), 1) << l.type;
    EXPECT_EQ(LUMO_Get_Bit_U(r->buff, 14, 10), static_cast<uint32_t>(l.payload_bytes)) << l.type;
  }
}

TEST(Rtcm3EncoderEphemeris, NavicAndQzssComeBackThroughTheDecoder) {
  rtcm3_test::PinnedClock clock(LUMO_gpst2utc(kEpoch));
  LUMO_EPH_S navic = kepler(LUMO_satno(LUMO_SYS_IRN, 3));
  navic.svh = 2;
  RoundTrip trip;
  trip.expect(navic, 1041);
  LUMO_EPH_S qzss = kepler(LUMO_satno(LUMO_SYS_QZS, 194));
  qzss.svh = 17;
  qzss.fit = 2.0;
  trip.expect(qzss, 1044);
}

}  // namespace
