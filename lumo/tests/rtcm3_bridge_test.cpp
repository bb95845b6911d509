// Parsed RTCM 3 records into the decoder state: station filter, ephemeris sets and satellite numbers, the
// GLONASS times, MSM epochs and ranges, counters, refused records and the description text.
#include "debug_capture.hpp"
#include "rtcm3_bridge_update.hpp"
#include "rtcm3_table_frames.hpp"
#include "rtcm_decoder_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::Decoder;
using rtcm3_test::Msm;
using rtcm3_test::Raw;

constexpr double kLightMs = 299792.458;

int update(const Bytes& frame, LUMO_RTCM_S* rtcm) {
  return rtcm3_test::update(frame.data(), static_cast<uint16_t>(frame.size()), rtcm);
}

// A complete orbit and clock in raw units (GPS layout: sqrt(A) of 5153.7 m^0.5, toe and toc 324000 s).
Raw gps_orbit(int satid, int iode) {
  return {{"satid", satid},  {"week", 257},       {"iode", iode},     {"iodc", iode},     {"toc", 20250},
          {"toes", 20250},   {"sqrtA", 2702023066}, {"e", 85899346},  {"M0", 536870912}, {"i0", 316669952},
          {"OMG0", 1073741824}, {"omg", 268435456}, {"f0", 1000},     {"svh", 0},         {"fit", 0}};
}

// The same orbit in the layout of 1044 and the Galileo messages (sqrt(A) named a, toe named toe; Galileo
// counts weeks from GPS week 1024).
Raw renamed(Raw r, int toe, bool galileo = false) {
  r["a"] = r["sqrtA"];
  r["af0"] = r["f0"];
  r["toe"] = r["toc"] = toe;
  if (galileo) r["week"] = 1281;
  return r;
}

const LUMO_EPH_S& stored(const Decoder& d, int sys, int prn, int set = 0) {
  return d->nav.eph[LUMO_satno(sys, prn) - 1 + set * LUMO_MAXSAT];
}

TEST(Rtcm3Bridge, StationFilterLeavesTheStationUnchanged) {
  Decoder d("-STA=2004");
  const Raw station = {{"staid", 2003}, {"ecef_x", 11141045999}, {"ecef_y", -48507297108}, {"ecef_z", 39755214643}};
  EXPECT_EQ(update(rtcm3_test::frame_1005(station), d.get()), -1);
  EXPECT_STREQ(d->sta.name, "");
  EXPECT_EQ(d->sta.pos[0], 0.0);
  Decoder any;
  EXPECT_EQ(update(rtcm3_test::frame_1005(station), any.get()), 5);
  EXPECT_STREQ(any->sta.name, "2003");
  EXPECT_NEAR(any->sta.pos[1], -4850729.7108, 1e-4);
  EXPECT_EQ(any->sta.deltype, 0);
  EXPECT_EQ(any->staid, 2003);
}

TEST(Rtcm3Bridge, EphemeridesBySatelliteAndSet) {
  rtcm3_test::PinnedClock clock(rtcm3_test::utc(2024, 3, 15, 12));
  struct Case {
    const char* options;
    Bytes frame;
    int first, second;  // results of the frame given twice
    int sys, prn, set;  // where it is stored (prn 0: nowhere)
  };
  const Case cases[] = {
      {"", rtcm3_test::frame_1019(gps_orbit(5, 77)), 2, 0, LUMO_SYS_GPS, 5, 0},
      {"-EPHALL", rtcm3_test::frame_1019(gps_orbit(5, 77)), 2, 2, LUMO_SYS_GPS, 5, 0},
      {"", rtcm3_test::frame_1019(gps_orbit(42, 9)), 2, 0, LUMO_SYS_SBS, 122, 0},
      {"", rtcm3_test::frame_1044(renamed(gps_orbit(1, 3), 20250)), 2, 0, LUMO_SYS_QZS, 193, 0},
      {"", rtcm3_test::frame_1045(renamed(gps_orbit(11, 40), 5400, true)), 2, 0, LUMO_SYS_GAL, 11, 1},
      {"", rtcm3_test::frame_1046(renamed(gps_orbit(11, 40), 5400, true)), 2, 0, LUMO_SYS_GAL, 11, 0},
      {"-GALINAV", rtcm3_test::frame_1045(renamed(gps_orbit(11, 40), 5400, true)), 0, 0, LUMO_SYS_GAL, 0, 1},
      {"-GALFNAV", rtcm3_test::frame_1046(renamed(gps_orbit(11, 40), 5400, true)), 0, 0, LUMO_SYS_GAL, 0, 0},
      {"", rtcm3_test::frame_1019(gps_orbit(33, 1)), -1, -1, LUMO_SYS_GPS, 0, 0},  // no GPS PRN 33
      {"", rtcm3_test::frame_1045(renamed(gps_orbit(0, 40), 5400, true)), -1, -1, LUMO_SYS_GAL, 0, 0},
  };
  for (const Case& c : cases) {
    Decoder d(c.options);
    EXPECT_EQ(update(c.frame, d.get()), c.first) << c.options << " " << c.prn;
    EXPECT_EQ(update(c.frame, d.get()), c.second) << c.options << " " << c.prn;
    int held = 0;
    for (int i = 0; i < d->nav.n; ++i) held += d->nav.eph[i].sat != 0;
    EXPECT_EQ(held, c.prn ? 1 : 0) << c.options << " " << c.prn;
    if (!c.prn) continue;
    const LUMO_EPH_S& e = stored(d, c.sys, c.prn, c.set);
    EXPECT_EQ(e.sat, LUMO_satno(c.sys, c.prn));
    EXPECT_EQ(d->ephsat, e.sat);
    EXPECT_EQ(d->ephset, c.set);
    EXPECT_NEAR(e.A, 5153.7 * 5153.7, 1.0);
    EXPECT_NEAR(e.M0, 0.25 * 3.1415926535898, 1e-12);
    EXPECT_LT(std::fabs(LUMO_timediff(e.toe, LUMO_utc2gpst(LUMO_timeget()))), 302400.0);
  }
}

TEST(Rtcm3Bridge, GlonassChannelAndTimesOfTheMoscowDay) {
  rtcm3_test::PinnedClock clock(rtcm3_test::utc(2024, 3, 15, 9, 59, 42));
  Decoder d;
  d->time = LUMO_utc2gpst(rtcm3_test::utc(2024, 3, 15, 10));
  const Raw glonass = {{"satid", 9}, {"frq", 7}, {"tk_h", 12}, {"tk_m", 30}, {"tb", 48}, {"bn", 0},
                       {"pos_X", rtcm3_test::sign_magnitude(9588867, 27)},
                       {"vel_X", rtcm3_test::sign_magnitude(-2159806, 24)}, {"taun", rtcm3_test::sign_magnitude(-188052, 22)}};
  ASSERT_EQ(update(rtcm3_test::frame_1020(glonass), d.get()), 2);
  const LUMO_GEPH_S& g = d->nav.geph[8];
  EXPECT_EQ(g.sat, LUMO_satno(LUMO_SYS_GLO, 9));
  EXPECT_EQ(g.frq, 0);
  EXPECT_EQ(g.iode, 48);
  // tb 48: 12:00 Moscow time = 09:00 UTC; tk 12:30 Moscow = 09:30 UTC; GPS time 18 s later.
  EXPECT_EQ(LUMO_timediff(g.toe, LUMO_utc2gpst(rtcm3_test::utc(2024, 3, 15, 9))), 0.0);
  EXPECT_EQ(LUMO_timediff(g.tof, LUMO_utc2gpst(rtcm3_test::utc(2024, 3, 15, 9, 30))), 0.0);
  EXPECT_NEAR(g.pos[0], 9588867 * std::ldexp(1.0, -11) * 1000.0, 1e-6);
  EXPECT_NEAR(g.vel[0], -2159806 * std::ldexp(1.0, -20) * 1000.0, 1e-9);
  EXPECT_NEAR(g.taun, -188052 * std::ldexp(1.0, -30), 1e-15);
  EXPECT_EQ(update(rtcm3_test::frame_1020(glonass), d.get()), 0);  // same toe and health
}

// Two GPS satellites, one signal (1C), MSM4 ranges in raw units.
Msm msm4(int sync, int rng_sat1) {
  Msm m;
  m.msg = 1074;
  m.header = {{"staid", 0}, {"epo_t", 318945000}, {"sync", sync}};
  m.sats = {3, 17};
  m.sigs = {2};
  m.cells = {1, 1};
  m.columns = {{"rng", {rng_sat1, 72}},     {"rng_m", {512, 100}}, {"pse", {1678, -16384}},
               {"pha", {3000, -2097152}},   {"lock", {9, 9}},      {"half", {0, 1}},
               {"cnr", {45, 38}}};
  return m;
}

TEST(Rtcm3Bridge, MsmEpochsAndRanges) {
  rtcm3_test::PinnedClock clock(rtcm3_test::utc(2024, 3, 15, 12));
  Decoder d;
  EXPECT_EQ(update(rtcm3_test::msm_frame(msm4(1, 70)), d.get()), 0);
  EXPECT_EQ(d->obsflag, 0);
  EXPECT_EQ(update(rtcm3_test::msm_frame(msm4(0, 70)), d.get()), 1);
  EXPECT_EQ(d->obsflag, 1);
  ASSERT_EQ(d->obs.n, 2);
  const LUMO_OBS_DATA_S& o = d->obs.data[0];
  EXPECT_EQ(o.sat, LUMO_satno(LUMO_SYS_GPS, 3));
  EXPECT_EQ(o.code[0], LUMO_obs2code("1C"));
  EXPECT_NEAR(o.P[0], (70.5 + 1678 * std::ldexp(1.0, -24)) * kLightMs, 1e-6);
  EXPECT_EQ(o.SNR[0], 45000);
  EXPECT_EQ(d->obs.data[1].P[0], 0.0);  // satellite 17: no fine pseudorange
  EXPECT_EQ(d->obs.data[1].L[0], 0.0);  // nor phase
  // The epoch's time: week of the clock, 318945000 ms into it.
  int week = 0;
  EXPECT_EQ(LUMO_time2gpst(d->time, &week), 318945.0);
  EXPECT_EQ(week, 2305);
  EXPECT_EQ(d->nmsg3[74], 2u);
}

TEST(Rtcm3Bridge, MoreThan64CellsAreRefusedBeforeAnyObservation) {
  Decoder d;
  Msm m = msm4(0, 70);
  m.sats = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  m.sigs = {2, 3, 4, 8, 9};
  m.cells.clear();
  EXPECT_EQ(update(rtcm3_test::msm_frame(m), d.get()), -1);
  EXPECT_EQ(d->obs.n, 0);
  EXPECT_EQ(d->nmsg3[74], 0u);  // refused messages are not counted
}

TEST(Rtcm3Bridge, MessagesNotHandledCountAndGiveZero) {
  Decoder d;
  EXPECT_EQ(update(rtcm3_test::FrameBuilder(1013).put(12, 0).put(16, 60382).put(17, 1).put(5, 0).put(8, 18).frame(),
                   d.get()),
            0);
  EXPECT_EQ(d->nmsg3[13], 1u);
  EXPECT_EQ(update(rtcm3_test::FrameBuilder(4072).put(32, 0).frame(), d.get()), 0);
  EXPECT_EQ(d->nmsg3[302], 1u);
  EXPECT_EQ(update(rtcm3_test::FrameBuilder(2000).put(32, 0).frame(), d.get()), 0);
  EXPECT_EQ(d->nmsg3[0], 1u);

  DebugCapture debug;
  LUMO_RTCM3_MSG_Base_T base = {};
  EXPECT_EQ(LUMO_RTCM3_UpdateRTKLIB(nullptr, d.get()), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_RTCM3_UpdateRTKLIB(&base, nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_RTCM3_UpdateRTKLIB");
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  pointer NULL.\n");
}

// A frame cut short (CRC intact): its message bits end early.
Bytes cut(const Bytes& frame, size_t payload) {
  Bytes body(frame.begin() + 3, frame.begin() + 3 + static_cast<long>(payload));
  return rtcm3_test::FrameBuilder::wrap(body);
}

TEST(Rtcm3Bridge, RecordsWithoutTheirValuesAreRefused) {
  rtcm3_test::PinnedClock clock(rtcm3_test::utc(2024, 3, 15, 12));
  Decoder d;
  const Bytes station = rtcm3_test::frame_1005({{"staid", 7}, {"ecef_x", 1}, {"ecef_y", 2}, {"ecef_z", 3}});
  EXPECT_EQ(update(cut(station, 15), d.get()), -1);  // ends inside ecef_z
  EXPECT_STREQ(d->sta.name, "");
  EXPECT_EQ(update(station, d.get()), 5);
  const Bytes ephemeris = rtcm3_test::frame_1019(gps_orbit(5, 77));
  EXPECT_EQ(update(cut(ephemeris, 40), d.get()), -1);
  EXPECT_EQ(stored(d, LUMO_SYS_GPS, 5).sat, 0);
  EXPECT_EQ(update(ephemeris, d.get()), 2);
}

TEST(Rtcm3Bridge, TextIsCutOnWholeCharacters) {
  Decoder d;
  std::string text = "a";
  for (int i = 0; i < 70; ++i) text += "\xc3\xa9";  // e acute: two code units each
  rtcm3_test::FrameBuilder f(1029);
  f.put(12, 5).put(16, 60382).put(17, 0).put(7, 71).put(8, text.size());
  for (char c : text) f.put(8, static_cast<uint8_t>(c));
  EXPECT_EQ(update(f.frame(), d.get()), 0);
  EXPECT_EQ(std::string(d->msg), text.substr(0, 125));  // 126 units would end inside a character
  EXPECT_EQ(d->nmsg3[29], 1u);
}

TEST(Rtcm3Bridge, DescriptionTextWhileTheSwitchIsSet) {
  Decoder d;
  // The RTCM standard's 1005 example: station 2003 near Washington.
  const Raw station = {{"staid", 2003}, {"gpInd", 1}, {"ecef_x", 11141045999}, {"ecef_y", -48507297108},
                       {"ecef_z", 39755214643}};
  const Bytes frame = rtcm3_test::frame_1005(station);
  EXPECT_EQ(update(frame, d.get()), 5);
  EXPECT_STREQ(d->msgtype, "");
  d->outtype = 1;
  EXPECT_EQ(update(frame, d.get()), 5);
  EXPECT_STREQ(d->msgtype, "RTCM 1005 (  25): staid=2003 pos=38.80475943 -77.06477360 114.561");
}

}  // namespace
