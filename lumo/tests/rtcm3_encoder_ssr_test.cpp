// SSR messages: one small message per correction kind in RTCM and in IGS numbering against frames written field
// by field from the RTCM 10403.3 and IGS SSR v1.00 field tables, the message length of every system and kind,
// and the refusal of a message longer than a frame.
#include "rtcm3_encoder.hpp"
#include "rtcm3_encoder_fields.hpp"
#include "rtcm3_frames.hpp"
#include "support/rtcm3_streams.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace rtcm3_encoder_test;
using rtcm3_streams::Record;
using rtcm3_test::FrameBuilder;

constexpr int kGpsTow = 345600;      // of kEpoch
constexpr int kGlonassTod = 10782;   // kEpoch in Moscow time of day: 345600 - 18 + 10800, modulo a day

LUMO_SSR_S& ssr(LUMO_RTCM_S* r, int sat) {
  LUMO_SSR_S& s = r->ssr[sat - 1];
  s.update = 1;
  return s;
}

void set_code_bias(LUMO_SSR_S& s, const char* code, double bias) { s.cbias[LUMO_obs2code(code) - 1] = static_cast<float>(bias); }

// The RTCM SSR header (without the message number): epoch, interval, sync, [datum], IOD, provider, solution.
FrameBuilder& rtcm_head(FrameBuilder& f, int epoch_bits, int epoch, int interval, int sync, int iod, int datum = -1) {
  f.put(epoch_bits, epoch).put(4, interval).put(1, sync);
  if (datum >= 0) f.put(1, datum);
  return f.put(4, iod).put(16, 0).put(4, 0);
}

// The IGS SSR header up to the solution id.
FrameBuilder& igs_head(FrameBuilder& f, int subtype, int interval, int sync, int iod) {
  return f.put(3, 1).put(8, subtype).put(20, kGpsTow).put(4, interval).put(1, sync).put(4, iod).put(16, 0).put(4, 0);
}

struct SsrCase {
  const char* legend;
  int type, subtype, sync;
  std::function<void(LUMO_RTCM_S*)> setup;
  std::function<rtcm3_test::Bytes()> expected;
};

TEST(Rtcm3EncoderSsr, MessagesAsTheFieldTablesGiveThem) {
  const int g05 = 5, r05 = LUMO_satno(LUMO_SYS_GLO, 5), e11 = LUMO_satno(LUMO_SYS_GAL, 11),
            j02 = LUMO_satno(LUMO_SYS_QZS, 194), c07 = LUMO_satno(LUMO_SYS_BDS, 7), s125 = LUMO_satno(LUMO_SYS_SBS, 125);
  auto gps_orbit = [=](LUMO_RTCM_S* r) {
    LUMO_SSR_S& s = ssr(r, g05);
    s.iod[0] = 3;
    s.udi[0] = 5.0;
    s.refd = 1;
    s.iode = 300;
    s.deph[0] = 0.12345, s.deph[1] = -0.5, s.deph[2] = 0.25;
    s.ddeph[0] = 0.001, s.ddeph[1] = -0.002, s.ddeph[2] = 0.004;
  };
  auto orbit_fields = [](FrameBuilder& f) -> FrameBuilder& {
    return f.put_signed(22, 1235).put_signed(20, -1250).put_signed(20, 625).put_signed(21, 1000).put_signed(19, -500)
        .put_signed(19, 1000);
  };
  auto clock = [](LUMO_SSR_S& s) { s.dclk[0] = 0.5, s.dclk[1] = -0.03, s.dclk[2] = 4e-7; };
  auto clock_fields = [](FrameBuilder& f) -> FrameBuilder& {
    return f.put_signed(22, 5000).put_signed(21, -30000).put_signed(27, 20);
  };
  auto glonass_clock = [=](LUMO_RTCM_S* r) {
    LUMO_SSR_S& s = ssr(r, r05);
    s.iod[1] = 9;
    s.udi[1] = 8000.0;
    clock(s);
  };
  // The GPS orbit corrections on another satellite, with clock corrections and an IOD CRC.
  auto orbit_and_clock_on = [=](int sat) {
    return [=](LUMO_RTCM_S* r) {
      gps_orbit(r);
      LUMO_SSR_S& s = r->ssr[sat - 1] = r->ssr[g05 - 1];
      r->ssr[g05 - 1].update = 0;
      s.iodcrc = 0x123456;
      clock(s);
    };
  };
  auto gps_phase_bias = [=](LUMO_RTCM_S* r) {
    LUMO_SSR_S& s = ssr(r, g05);
    s.yaw_ang = -90.0;
    s.yaw_rate = 0.5;
    s.pbias[LUMO_obs2code("1C") - 1] = 0.1234;
    s.stdpb[LUMO_obs2code("1C") - 1] = 0.0005f;
  };
  // id, count, yaw -90 degrees (unsigned 384), yaw rate 0.5 degrees/s (23), signal 0 with its flags and bias.
  auto phase_bias_block = [](FrameBuilder& f) -> FrameBuilder& {
    return f.put(6, 5).put(5, 1).put(9, 384).put_signed(8, 23).put(5, 0).put(1, 0).put(2, 0).put(4, 0).put_signed(20, 1234);
  };
  const SsrCase cases[] = {
      {"GPS orbit, RTCM 1057", 1057, 0, 0, gps_orbit,
       [&] {
         FrameBuilder f(1057);
         rtcm_head(f, 20, kGpsTow, 2, 0, 3, 1).put(6, 1).put(6, 5).put(8, 300 % 256);
         return orbit_fields(f).frame();
       }},
      {"GLONASS clock, RTCM 1064, with the 17-bit Moscow time of day", 1064, 0, 1,
       glonass_clock,
       [&] {
         FrameBuilder f(1064);
         rtcm_head(f, 17, kGlonassTod, 15, 1, 9).put(6, 1).put(5, 5);
         return clock_fields(f).frame();
       }},
      {"GPS code biases of 1C and 2W, RTCM 1059", 1059, 0, 0,
       [=](LUMO_RTCM_S* r) {
         set_code_bias(ssr(r, g05), "2W", -1.0);
         set_code_bias(ssr(r, g05), "1C", 0.25);
       },
       [] {
         FrameBuilder f(1059);
         rtcm_head(f, 20, kGpsTow, 0, 0, 0).put(6, 1);
         return f.put(6, 5).put(5, 2).put(5, 0).put_signed(14, 25).put(5, 11).put_signed(14, -100).frame();
       }},
      {"QZSS code biases, RTCM 1248, with the 4-bit satellite count", 1248, 0, 0,
       [=](LUMO_RTCM_S* r) {
         set_code_bias(ssr(r, j02), "1C", 0.25);
         set_code_bias(ssr(r, j02), "2L", -1.0);
       },
       [] {
         FrameBuilder f(1248);
         rtcm_head(f, 20, kGpsTow, 0, 0, 0).put(4, 1);
         return f.put(4, 2).put(5, 2).put(5, 0).put_signed(14, 25).put(5, 4).put_signed(14, -100).frame();
       }},
      {"BeiDou orbit and clock, RTCM 1261: id PRN - 1, 10-bit IODE, IOD CRC", 1261, 0, 0,
       orbit_and_clock_on(c07),
       [&] {
         FrameBuilder f(1261);
         rtcm_head(f, 20, kGpsTow, 2, 0, 3, 1).put(6, 1).put(6, 6).put(10, 300).put(24, 0x123456);
         return clock_fields(orbit_fields(f)).frame();
       }},
      {"SBAS URA, RTCM 1256: id PRN - 120", 1256, 0, 0, [=](LUMO_RTCM_S* r) { ssr(r, s125).ura = 0x2A; },
       [] {
         FrameBuilder f(1256);
         rtcm_head(f, 20, kGpsTow, 0, 0, 0).put(6, 1);
         return f.put(6, 5).put(6, 0x2A).frame();
       }},
      {"Galileo high-rate clock, RTCM 1245", 1245, 0, 0, [=](LUMO_RTCM_S* r) { ssr(r, e11).hrclk = -0.0123; },
       [] {
         FrameBuilder f(1245);
         rtcm_head(f, 20, kGpsTow, 0, 0, 0).put(6, 1);
         return f.put(6, 11).put_signed(22, -123).frame();
       }},
      {"GPS phase bias, RTCM 11, with its deviation", 11, 0, 0, gps_phase_bias,
       [&] {
         FrameBuilder f(11);
         rtcm_head(f, 20, kGpsTow, 0, 0, 0).put(1, 0).put(1, 0).put(6, 1);
         return phase_bias_block(f).put(17, 5).frame();
       }},
      {"GPS orbit, IGS 21: 8-bit IODE 300 % 256", 4076, 21, 0, gps_orbit,
       [&] {
         FrameBuilder f(4076);
         igs_head(f, 21, 2, 0, 3).put(1, 1).put(6, 1).put(6, 5).put(8, 44);
         return orbit_fields(f).frame();
       }},
      {"GLONASS clock, IGS 42, with the GPS time of week", 4076, 42, 1,
       glonass_clock,
       [&] {
         FrameBuilder f(4076);
         igs_head(f, 42, 15, 1, 9).put(6, 1).put(6, 5);
         return clock_fields(f).frame();
       }},
      {"QZSS orbit and clock, IGS 83: id PRN - 192 in 6 bits", 4076, 83, 0,
       orbit_and_clock_on(j02),
       [&] {
         FrameBuilder f(4076);
         igs_head(f, 83, 2, 0, 3).put(1, 1).put(6, 1).put(6, 2).put(8, 44);
         return clock_fields(orbit_fields(f)).frame();
       }},
      {"Galileo high-rate clock, IGS 64", 4076, 64, 0, [=](LUMO_RTCM_S* r) { ssr(r, e11).hrclk = -0.0123; },
       [] {
         FrameBuilder f(4076);
         igs_head(f, 64, 0, 0, 0).put(6, 1);
         return f.put(6, 11).put_signed(22, -123).frame();
       }},
      {"BeiDou code biases, IGS 105: id PRN", 4076, 105, 0,
       [=](LUMO_RTCM_S* r) { set_code_bias(ssr(r, c07), "7I", 0.25); },
       [] {
         FrameBuilder f(4076);
         igs_head(f, 105, 0, 0, 0).put(6, 1);
         return f.put(6, 7).put(5, 1).put(5, 6).put_signed(14, 25).frame();
       }},
      {"GPS phase bias, IGS 26, without deviation", 4076, 26, 0, gps_phase_bias,
       [&] {
         FrameBuilder f(4076);
         igs_head(f, 26, 0, 0, 0).put(2, 0).put(6, 1);
         return phase_bias_block(f).frame();
       }},
      {"SBAS URA, IGS 127: id PRN - 119", 4076, 127, 0, [=](LUMO_RTCM_S* r) { ssr(r, s125).ura = 0x2A; },
       [] {
         FrameBuilder f(4076);
         igs_head(f, 127, 0, 0, 0).put(6, 1);
         return f.put(6, 6).put(6, 0x2A).frame();
       }},
      {"no satellite marked: the header with a count of 0", 1057, 0, 0, [](LUMO_RTCM_S*) {},
       [] {
         FrameBuilder f(1057);
         return rtcm_head(f, 20, kGpsTow, 0, 0, 0, 0).put(6, 0).frame();
       }},
  };
  for (const SsrCase& c : cases) {
    Record r;
    r->time = kEpoch;
    c.setup(r.get());
    EXPECT_EQ(rtcm3_streams::frame(r.get(), c.type, c.subtype, c.sync), c.expected()) << c.legend;
  }
}

// Bits of the header and of one satellite's block, by the field tables, for two code and two phase biases.
struct Layout {
  int header, block;
};
Layout layout(int sys, int kind, bool igs) {
  const bool orbit = kind == 1 || kind == 4, clock = kind == 2 || kind == 4, phase = kind == 7;
  const int epoch = !igs && sys == LUMO_SYS_GLO ? 17 : 20;
  const int nsat = !igs && sys == LUMO_SYS_QZS ? 4 : 6;
  int header = igs ? 12 + 3 + 8 + 20 + 4 + 1 + 4 + 16 + 4 + (orbit ? 1 : 0) + (phase ? 2 : 0) + 6
                   : 12 + epoch + 4 + 1 + (orbit ? 1 : 0) + 4 + 16 + 4 + (phase ? 2 : 0) + nsat;
  int id = 6, iode = 8, iodcrc = 0;
  if (!igs) {
    if (sys == LUMO_SYS_GLO) id = 5;
    if (sys == LUMO_SYS_QZS) id = 4;
    if (sys == LUMO_SYS_GAL || sys == LUMO_SYS_BDS) iode = 10;
    if (sys == LUMO_SYS_SBS) iode = 9;
    if (sys == LUMO_SYS_BDS || sys == LUMO_SYS_SBS) iodcrc = 24;
  }
  int block = id + (orbit ? iode + iodcrc + 22 + 20 + 20 + 21 + 19 + 19 : 0) + (clock ? 22 + 21 + 27 : 0);
  if (kind == 3) block += 5 + 2 * (5 + 14);
  if (kind == 5) block += 6;
  if (kind == 6) block += 22;
  if (phase) block += 5 + 9 + 8 + 2 * (5 + 1 + 2 + 4 + 20 + (igs ? 0 : 17));
  return {header, block};
}

TEST(Rtcm3EncoderSsr, LengthIsHeaderAndABlockPerSatellite) {
  struct System {
    int sys, rtcm_base, phase_bias, igs_base;
    const char* codes[2];  // two codes of the system's SSR signal table
  };
  const System systems[] = {
      {LUMO_SYS_GPS, 1056, 11, 21, {"1C", "2W"}}, {LUMO_SYS_GLO, 1062, 0, 41, {"1C", "2P"}},
      {LUMO_SYS_GAL, 1239, 12, 61, {"1C", "7Q"}}, {LUMO_SYS_QZS, 1245, 13, 81, {"1C", "5Q"}},
      {LUMO_SYS_SBS, 1251, 0, 121, {"1C", "5I"}}, {LUMO_SYS_BDS, 1257, 14, 101, {"2I", "6I"}},
  };
  const int igs_offset[] = {0, 0, 1, 4, 2, 6, 3, 5};  // by kind 1-7
  for (const System& s : systems) {
    Record r;
    r->time = kEpoch;
    int marked = 0;
    for (int sat = 1; sat <= LUMO_MAXSAT && marked < 3; ++sat) {
      if (LUMO_satsys(sat, nullptr) != s.sys) continue;
      LUMO_SSR_S& x = ssr(r.get(), sat);
      for (const char* code : s.codes) {
        x.cbias[LUMO_obs2code(code) - 1] = 0.5f;
        x.pbias[LUMO_obs2code(code) - 1] = 0.5;
      }
      ++marked;
    }
    for (int kind = 1; kind <= 7; ++kind) {
      for (bool igs : {false, true}) {
        const int type = igs ? 4076 : kind == 7 ? s.phase_bias : s.rtcm_base + kind;
        if (!type) continue;
        const std::string what = std::to_string(type) + " kind " + std::to_string(kind);
        ASSERT_EQ(LUMO_encode_rtcm3(r.get(), type, igs ? s.igs_base + igs_offset[kind] : 0, 0), 1) << what;
        const Layout l = layout(s.sys, kind, igs);
        EXPECT_EQ(r->nbit - 24, l.header + 3 * l.block) << what;
      }
    }
  }
}

TEST(Rtcm3EncoderSsr, AMessageLongerThanAFrameIsRefused) {
  const char* codes[] = {"2I", "2Q", "6I", "6Q", "7I", "7Q", "1D", "1P", "5D", "5P", "1A", "6A"};
  Record r;
  r->time = kEpoch;
  for (int prn = 1; prn <= 63; ++prn) {
    for (const char* code : codes) set_code_bias(ssr(r.get(), LUMO_satno(LUMO_SYS_BDS, prn)), code, 1.0);
  }
  std::memset(r->buff, 0x5A, sizeof(r->buff));
  EXPECT_EQ(LUMO_gen_rtcm3(r.get(), 1260, 0, 0), 0);
  EXPECT_EQ(r->nbyte, 0);
  EXPECT_EQ(r->nmsg3[260], 0u);
  for (int i = 3; i < LUMO_RTCM_BUFFER; ++i) ASSERT_EQ(r->buff[i], 0x5A) << i;
  // Fewer satellites fit: 4 x (6 + 5 + 12 x 19) bits.
  for (int prn = 5; prn <= 63; ++prn) r->ssr[LUMO_satno(LUMO_SYS_BDS, prn) - 1].update = 0;
  EXPECT_EQ(LUMO_gen_rtcm3(r.get(), 1260, 0, 0), 1);
}

}  // namespace
