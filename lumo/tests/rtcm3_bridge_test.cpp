// Parsed RTCM 3 records into the decoder state, case by case: station filter, ephemeris sets and satellite
// numbers, GLONASS times, MSM epochs and ranges, counters, refused records, the 1029 text; then the description
// text and NULL arguments.
#include "debug_capture.hpp"
#include "reference_values.hpp"
#include "rtcm3_bridge_update.hpp"
#include "rtcm3_table_frames.hpp"
#include "rtcm_decoder_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::Decoder;
using rtcm3_test::Msm;
using rtcm3_test::Raw;

using reference::kLightMs;

int update(const Bytes& frame, LUMO_RTCM_S* rtcm) {
  return rtcm3_test::update(frame.data(), static_cast<uint16_t>(frame.size()), rtcm);
}

// The RTCM standard's 1005 example: station 2003 near Washington.
const Raw kStation = {{"staid", 2003}, {"gpInd", 1}, {"ecef_x", 11141045999}, {"ecef_y", -48507297108},
                      {"ecef_z", 39755214643}};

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

const LUMO_EPH_S& stored(const LUMO_RTCM_S& d, int sys, int prn, int set = 0) {
  return d.nav.eph[LUMO_satno(sys, prn) - 1 + set * LUMO_MAXSAT];
}

int ephemerides_held(const LUMO_RTCM_S& d) {
  int held = 0;
  for (int i = 0; i < d.nav.n; ++i) held += d.nav.eph[i].sat != 0;
  return held;
}

// The satellite's ephemeris is stored, in the set, with the orbit of gps_orbit() and a toe of this week.
std::function<void(const LUMO_RTCM_S&)> stored_as(int sys, int prn, int set) {
  return [=](const LUMO_RTCM_S& d) {
    EXPECT_EQ(ephemerides_held(d), 1);
    const LUMO_EPH_S& e = stored(d, sys, prn, set);
    EXPECT_EQ(e.sat, LUMO_satno(sys, prn));
    EXPECT_EQ(d.ephsat, e.sat);
    EXPECT_EQ(d.ephset, set);
    EXPECT_NEAR(e.A, 5153.7 * 5153.7, 1.0);
    EXPECT_NEAR(e.M0, 0.25 * 3.1415926535898, 1e-12);
    EXPECT_LT(std::fabs(LUMO_timediff(e.toe, LUMO_utc2gpst(LUMO_timeget()))), 302400.0);
  };
}

// Two GPS satellites, one signal (1C), MSM4 ranges in raw units.
Msm msm4(int sync) {
  Msm m;
  m.msg = 1074;
  m.header = {{"staid", 0}, {"epo_t", 318945000}, {"sync", sync}};
  m.sats = {3, 17};
  m.sigs = {2};
  m.cells = {1, 1};
  m.columns = {{"rng", {70, 72}}, {"rng_m", {512, 100}}, {"pse", {1678, -16384}}, {"pha", {3000, -2097152}},
               {"lock", {9, 9}},  {"half", {0, 1}},       {"cnr", {45, 38}}};
  return m;
}

Bytes msm4_frame(int sync) { return rtcm3_test::msm_frame(msm4(sync)); }

Bytes too_many_cells() {
  Msm m = msm4(0);
  m.sats = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};  // 13 x 5 = 65 cells
  m.sigs = {2, 3, 4, 8, 9};
  m.cells.clear();
  return rtcm3_test::msm_frame(m);
}

// A frame cut short (CRC intact): its message bits end early.
Bytes cut(const Bytes& frame, size_t payload) {
  return rtcm3_test::FrameBuilder::wrap(Bytes(frame.begin() + 3, frame.begin() + 3 + static_cast<long>(payload)));
}

Bytes text_1029(const std::string& text) {
  rtcm3_test::FrameBuilder f(1029);
  f.put(12, 5).put(16, 60382).put(17, 0).put(7, 71).put(8, text.size());
  for (char c : text) f.put(8, static_cast<uint8_t>(c));
  return f.frame();
}

Raw glonass_1020() {
  return {{"satid", 9}, {"frq", 7}, {"tk_h", 12}, {"tk_m", 30}, {"tb", 48}, {"bn", 0},
          {"pos_X", rtcm3_test::sign_magnitude(9588867, 27)}, {"vel_X", rtcm3_test::sign_magnitude(-2159806, 24)},
          {"taun", rtcm3_test::sign_magnitude(-188052, 22)}};
}

struct EdgeCase {
  const char* what;
  const char* options;
  std::vector<Bytes> frames;
  std::vector<int> results;
  std::function<void(const LUMO_RTCM_S&)> check;
};

TEST(Rtcm3Bridge, EdgeCases) {
  rtcm3_test::PinnedClock clock(rtcm3_test::utc(2024, 3, 15, 9, 59, 42));
  std::string accented = "a";
  for (int i = 0; i < 70; ++i) accented += "\xc3\xa9";  // e acute: two code units each
  const Bytes station = rtcm3_test::frame_1005(kStation);
  const Bytes gps = rtcm3_test::frame_1019(gps_orbit(5, 77));
  const EdgeCase cases[] = {
      {"another station than -STA= names", "-STA=2004", {station}, {-1},
       [](const LUMO_RTCM_S& d) {
         EXPECT_STREQ(d.sta.name, "");
         EXPECT_EQ(d.sta.pos[0], 0.0);
       }},
      {"a station", "", {station}, {5},
       [](const LUMO_RTCM_S& d) {
         EXPECT_STREQ(d.sta.name, "2003");
         EXPECT_NEAR(d.sta.pos[1], -4850729.7108, 1e-4);
         EXPECT_EQ(d.sta.deltype, 0);
         EXPECT_EQ(d.staid, 2003);
       }},
      {"a station cut inside its position", "", {cut(station, 15)}, {-1},
       [](const LUMO_RTCM_S& d) { EXPECT_STREQ(d.sta.name, ""); }},
      {"one GPS ephemeris twice", "", {gps, gps}, {2, 0}, stored_as(LUMO_SYS_GPS, 5, 0)},
      {"IODE 0 on a fresh decoder, twice", "", {rtcm3_test::frame_1019(gps_orbit(5, 0)),
                                               rtcm3_test::frame_1019(gps_orbit(5, 0))},
       {2, 0}, stored_as(LUMO_SYS_GPS, 5, 0)},
      {"with -EPHALL", "-EPHALL", {gps, gps}, {2, 2}, stored_as(LUMO_SYS_GPS, 5, 0)},
      {"an ephemeris cut inside its orbit", "", {cut(gps, 40)}, {-1},
       [](const LUMO_RTCM_S& d) { EXPECT_EQ(ephemerides_held(d), 0); }},
      {"1019 satellite 42 is SBAS 122", "", {rtcm3_test::frame_1019(gps_orbit(42, 9))}, {2},
       stored_as(LUMO_SYS_SBS, 122, 0)},
      {"no GPS PRN 33", "", {rtcm3_test::frame_1019(gps_orbit(33, 1))}, {-1},
       [](const LUMO_RTCM_S& d) { EXPECT_EQ(ephemerides_held(d), 0); }},
      {"1044 satellite 1 is QZSS 193", "", {rtcm3_test::frame_1044(renamed(gps_orbit(1, 3), 20250))}, {2},
       stored_as(LUMO_SYS_QZS, 193, 0)},
      {"Galileo F/NAV in the second set", "", {rtcm3_test::frame_1045(renamed(gps_orbit(11, 40), 5400, true))}, {2},
       stored_as(LUMO_SYS_GAL, 11, 1)},
      {"Galileo I/NAV in the first set", "", {rtcm3_test::frame_1046(renamed(gps_orbit(11, 40), 5400, true))}, {2},
       stored_as(LUMO_SYS_GAL, 11, 0)},
      {"F/NAV with -GALINAV", "-GALINAV", {rtcm3_test::frame_1045(renamed(gps_orbit(11, 40), 5400, true))}, {0},
       [](const LUMO_RTCM_S& d) { EXPECT_EQ(ephemerides_held(d), 0); }},
      {"I/NAV with -GALFNAV", "-GALFNAV", {rtcm3_test::frame_1046(renamed(gps_orbit(11, 40), 5400, true))}, {0},
       [](const LUMO_RTCM_S& d) { EXPECT_EQ(ephemerides_held(d), 0); }},
      {"GLONASS: channel 0, tb 48", "", {rtcm3_test::frame_1020(glonass_1020()), rtcm3_test::frame_1020(glonass_1020())},
       {2, 0},
       [](const LUMO_RTCM_S& d) {
         const LUMO_GEPH_S& g = d.nav.geph[8];
         EXPECT_EQ(g.sat, LUMO_satno(LUMO_SYS_GLO, 9));
         EXPECT_EQ(g.frq, 0);
         EXPECT_EQ(g.iode, 48);
         // tb 48: 12:00 Moscow time = 09:00 UTC; tk 12:30 Moscow = 09:30 UTC; GPS time 18 s later.
         EXPECT_EQ(LUMO_timediff(g.toe, LUMO_utc2gpst(rtcm3_test::utc(2024, 3, 15, 9))), 0.0);
         EXPECT_EQ(LUMO_timediff(g.tof, LUMO_utc2gpst(rtcm3_test::utc(2024, 3, 15, 9, 30))), 0.0);
         EXPECT_NEAR(g.pos[0], 9588867 * std::ldexp(1.0, -11) * 1000.0, 1e-6);
         EXPECT_NEAR(g.vel[0], -2159806 * std::ldexp(1.0, -20) * 1000.0, 1e-9);
         EXPECT_NEAR(g.taun, -188052 * std::ldexp(1.0, -30), 1e-15);
       }},
      {"an MSM4 epoch in two messages", "", {msm4_frame(1), msm4_frame(0)}, {0, 1},
       [](const LUMO_RTCM_S& d) {
         EXPECT_EQ(d.obsflag, 1);
         ASSERT_EQ(d.obs.n, 2);
         const LUMO_OBS_DATA_S& o = d.obs.data[0];
         EXPECT_EQ(o.sat, LUMO_satno(LUMO_SYS_GPS, 3));
         EXPECT_EQ(o.code[0], LUMO_obs2code("1C"));
         // rng 70 ms, rng_m 0.5 ms, pse 1678 x 2^-24 ms
         EXPECT_NEAR(o.P[0], (70.5 + 1678 * std::ldexp(1.0, -24)) * kLightMs, 1e-6);
         EXPECT_EQ(o.SNR[0], 45000);
         EXPECT_EQ(d.obs.data[1].P[0], 0.0);  // satellite 17: no fine pseudorange, no phase
         EXPECT_EQ(d.obs.data[1].L[0], 0.0);
         int week = 0;
         EXPECT_EQ(LUMO_time2gpst(d.time, &week), 318945.0);
         EXPECT_EQ(week, 2305);
         EXPECT_EQ(d.nmsg3[74], 2u);
       }},
      {"65 cells", "", {too_many_cells()}, {-1},
       [](const LUMO_RTCM_S& d) {
         EXPECT_EQ(d.obs.n, 0);
         EXPECT_EQ(d.nmsg3[74], 0u);  // refused messages are not counted
       }},
      {"messages not handled", "",
       {rtcm3_test::FrameBuilder(1013).put(12, 0).put(16, 60382).put(17, 1).put(5, 0).put(8, 18).frame(),
        rtcm3_test::FrameBuilder(4072).put(32, 0).frame(), rtcm3_test::FrameBuilder(2000).put(32, 0).frame()},
       {0, 0, 0},
       [](const LUMO_RTCM_S& d) {
         EXPECT_EQ(d.nmsg3[13], 1u);
         EXPECT_EQ(d.nmsg3[302], 1u);
         EXPECT_EQ(d.nmsg3[0], 1u);
       }},
      {"a text cut on whole characters", "", {text_1029(accented)}, {0},
       [accented](const LUMO_RTCM_S& d) {
         EXPECT_EQ(std::string(d.msg), accented.substr(0, 125));  // 126 units would end inside a character
         EXPECT_EQ(d.nmsg3[29], 1u);
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Decoder d(c.options);
    std::vector<int> results;
    for (const Bytes& frame : c.frames) results.push_back(update(frame, d.get()));
    EXPECT_EQ(results, c.results);
    c.check(*d.get());
  }
}

TEST(Rtcm3Bridge, DescriptionTextWhileTheSwitchIsSet) {
  Decoder d;
  const Bytes frame = rtcm3_test::frame_1005(kStation);
  EXPECT_EQ(update(frame, d.get()), 5);
  EXPECT_STREQ(d->msgtype, "");
  d->outtype = 1;
  EXPECT_EQ(update(frame, d.get()), 5);
  EXPECT_STREQ(d->msgtype, "RTCM 1005 (  25): staid=2003 pos=38.80475943 -77.06477360 114.561");
}

TEST(Rtcm3Bridge, NullArguments) {
  DebugCapture debug;
  Decoder d;
  LUMO_RTCM3_MSG_Base_T base = {};
  EXPECT_EQ(LUMO_RTCM3_UpdateRTKLIB(nullptr, d.get()), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_RTCM3_UpdateRTKLIB(&base, nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_RTCM3_UpdateRTKLIB");
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  pointer NULL.\n");
}

}  // namespace
