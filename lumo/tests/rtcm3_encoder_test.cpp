// The frame generator and the encoder's entry: framing, refusals and counters, the legacy observation and
// station messages field by field (with the limits on satellites), and records of bad values through every
// message the encoder writes.
#include "rtcm3_encoder_fields.hpp"
#include "support/rtcm3_streams.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace rtcm3_encoder_test;
using rtcm3_streams::Bytes;
using rtcm3_streams::Record;

constexpr int kGpsHead = 88;      // legacy GPS header bits, the first block's start
constexpr int kGlonassHead = 85;  // legacy GLONASS header bits
constexpr int kGpsNsatBit = 79;
constexpr int kGlonassNsatBit = 76;

struct EncoderCase {
  const char* legend;
  std::function<void(LUMO_RTCM_S*)> setup;
  int type;
  std::vector<Field> fields;
  int frame_bits = 0;  // header and payload before the zero fill, when checked
};

// A GPS L1/L2 observation with codes 1C/2W at the record's time.
LUMO_OBS_DATA_S& gps_l1_l2(LUMO_RTCM_S* r, int sat, double p1) {
  LUMO_OBS_DATA_S& o = add_observation(r, sat);
  set_slot(o, 0, "1C", p1, p1 / (kLightSpeed / 1575.42e6));
  set_slot(o, 1, "2W", p1, p1 / (kLightSpeed / 1227.6e6));
  return o;
}

TEST(Rtcm3Encoder, LegacyAndStationMessagesFieldByField) {
  const int sbas120 = LUMO_satno(LUMO_SYS_SBS, 120), sbas143 = LUMO_satno(LUMO_SYS_SBS, 143),
            sbas144 = LUMO_satno(LUMO_SYS_SBS, 144), r05 = LUMO_satno(LUMO_SYS_GLO, 5);
  const EncoderCase cases[] = {
      {"1001: GPS PRN 5 and SBAS PRN 120 in record order, ids 5 and 40",
       [=](LUMO_RTCM_S* r) {
         gps_l1_l2(r, 5, 2.1e7);
         gps_l1_l2(r, sbas120, 3.8e7);
       },
       1001, {{kGpsNsatBit, 5, 2}, {kGpsHead, 6, 5}, {kGpsHead + 58, 6, 40}}},
      {"1004: P2 - P1' of 200 m is invalid, the L2 phase still goes",
       [](LUMO_RTCM_S* r) { gps_l1_l2(r, 7, 2.1e7).P[1] = 2.1e7 + 200.0; },
       1004, {{kGpsHead + 76, 14, -8192, true}, {kGpsHead + 90, 20, 0, true}}},
      {"1001: a pseudorange without code sends 0 and an invalid phase",
       [](LUMO_RTCM_S* r) { gps_l1_l2(r, 7, 2.1e7).code[0] = 0; },
       1001, {{kGpsHead + 7, 24, 0}, {kGpsHead + 31, 20, -524288, true}}},
      {"1009: GLONASS without ephemeris or channel is left out",
       [=](LUMO_RTCM_S* r) { add_observation(r, r05).P[0] = 2.2e7; },
       1009, {{kGlonassNsatBit, 5, 0}}},
      {"1009: channel table entry 9 gives channel index 8",
       [=](LUMO_RTCM_S* r) {
         add_observation(r, r05).P[0] = 2.2e7;
         r->nav.glo_fcn[4] = 9;
       },
       1009, {{kGlonassNsatBit, 5, 1}, {kGlonassHead, 6, 5}, {kGlonassHead + 7, 5, 8}}},
      {"1001: the first encoding has lock indicator 0", [](LUMO_RTCM_S* r) { gps_l1_l2(r, 3, 2.1e7); }, 1001,
       {{kGpsHead + 51, 7, 0}}},
      {"1001: 100 s later without loss of lock, (100 + 120) / 4",
       [](LUMO_RTCM_S* r) {
         gps_l1_l2(r, 3, 2.1e7);
         ASSERT_EQ(LUMO_gen_rtcm3(r, 1001, 0, 0), 1);
         move_epoch(r, 100.0);
       },
       1001, {{kGpsHead + 51, 7, 55}}},
      {"1001: a loss of lock starts the lock time again",
       [](LUMO_RTCM_S* r) {
         gps_l1_l2(r, 3, 2.1e7);
         ASSERT_EQ(LUMO_gen_rtcm3(r, 1001, 0, 0), 1);
         move_epoch(r, 100.0);
         r->obs.data[0].LLI[0] = 1;
       },
       1001, {{kGpsHead + 51, 7, 0}}},
      {"1001: 33 GPS satellites send the first 31",
       [](LUMO_RTCM_S* r) {
         for (int i = 0; i < 33; ++i) gps_l1_l2(r, 1 + i % 32, 2.1e7);
       },
       1001, {{kGpsNsatBit, 5, 31}, {kGpsHead + 30 * 58, 6, 31}}, kGpsHead + 31 * 58},
      {"1001: SBAS PRN 144 does not fit the id and is left out",
       [=](LUMO_RTCM_S* r) {
         gps_l1_l2(r, 1, 2.1e7);
         gps_l1_l2(r, sbas144, 3.8e7);
         gps_l1_l2(r, sbas143, 3.8e7);
       },
       1001, {{kGpsNsatBit, 5, 2}, {kGpsHead, 6, 1}, {kGpsHead + 58, 6, 63}}},
      {"1005: X of 0.19 mm goes down to one step", [](LUMO_RTCM_S* r) { r->sta.pos[0] = 0.00019; }, 1005,
       {{58, 38, 1, true}}},
      {"1006: an antenna height of 7 m is sent as 0", [](LUMO_RTCM_S* r) { r->sta.hgt = 7.0; }, 1006, {{176, 16, 0}}},
      {"1006: an antenna height of 1.5 m", [](LUMO_RTCM_S* r) { r->sta.hgt = 1.5; }, 1006, {{176, 16, 15000}}},
      {"1007: a 40-character descriptor sends its first 31",
       [](LUMO_RTCM_S* r) {
         std::strcpy(r->sta.antdes, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
         r->sta.antsetup = 7;
       },
       1007, {{48, 8, 31}, {56, 8, 'A'}, {56 + 30 * 8, 8, '4'}, {56 + 31 * 8, 8, 7}}},
      {"1230: a bias of 700 m is invalid",
       [](LUMO_RTCM_S* r) {
         r->sta.glo_cp_bias[0] = 700.0;
         r->sta.glo_cp_bias[1] = -1.0;
       },
       1230, {{48, 1, 0}, {52, 4, 15}, {56, 16, -32768, true}, {72, 16, -50, true}}},
  };
  for (const EncoderCase& c : cases) {
    Record r;
    r->time = kEpoch;
    c.setup(r.get());
    ASSERT_EQ(LUMO_gen_rtcm3(r.get(), c.type, 0, 0), 1) << c.legend;
    expect_fields(r.get(), c.fields, c.legend);
    if (c.frame_bits) {
      EXPECT_EQ(r->len, (c.frame_bits + 7) / 8) << c.legend;
    }
  }
}

TEST(Rtcm3Encoder, LegacyLockTimeIndicatorsAtTheirSteps) {
  const int locks[][2] = {{23, 23},  {24, 24},   {71, 47},   {72, 48},   {167, 71},  {168, 72}, {359, 95},
                          {360, 96}, {743, 119}, {744, 120}, {936, 126}, {937, 127}, {-5, 0}};
  for (const auto& [seconds, indicator] : locks) {
    Record r;
    r->time = kEpoch;
    gps_l1_l2(r.get(), 3, 2.1e7);
    r->lltime[2][0] = LUMO_timeadd(kEpoch, -seconds);
    ASSERT_EQ(LUMO_gen_rtcm3(r.get(), 1001, 0, 0), 1);
    EXPECT_EQ(field_at(r->buff, {kGpsHead + 51, 7, 0}), indicator) << seconds;
  }
}

TEST(Rtcm3Encoder, FramesCarryLengthCrcAndZeroFill) {
  Record r;
  std::memset(r->buff, 0xFF, sizeof(r->buff));
  r->staid = 2003;
  ASSERT_EQ(LUMO_gen_rtcm3(r.get(), 1074, 0, 1), 1);  // an empty MSM4: 169 bits, 7 bits of fill
  EXPECT_EQ(r->len, 3 + 22);
  EXPECT_EQ(r->nbyte, 3 + 22 + 3);
  EXPECT_EQ(r->buff[0], 0xD3);
  EXPECT_EQ(LUMO_Get_Bit_U(r->buff, 8, 6), 0u);
  EXPECT_EQ(LUMO_Get_Bit_U(r->buff, 14, 10), 22u);
  EXPECT_EQ(LUMO_Get_Bit_U(r->buff, 24 + 169, 7), 0u);
  EXPECT_EQ(LUMO_Get_Bit_U(r->buff, 36, 12), 2003u);
  EXPECT_EQ(LUMO_Get_Bit_U(r->buff, 78, 1), 1u);  // the multiple message bit
  int errors = 0;
  const std::vector<Bytes> frames = rtcm3_streams::extract_frames(Bytes(r->buff, r->buff + r->nbyte), &errors);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(LUMO_gen_rtcm3(nullptr, 1005, 0, 0), 0);
}

TEST(Rtcm3Encoder, RefusalsWriteNothingAndCountersFollowTheNumbers) {
  struct CountCase {
    int type, subtype;
    int result;
    int counter;  // the counter that moves, -1 none
  };
  const CountCase cases[] = {
      {1005, 0, 1, 5},      {1230, 0, 1, 230},   {1077, 0, 1, 77},    {4076, 21, 1, 306}, {63, 0, 1, 0},
      {11, 0, 1, 0},        {1013, 0, 0, -1},    {4073, 5, 0, -1},    {4076, 0, 0, -1},   {4076, 28, 0, -1},
      {1019, 0, 0, -1},     {1000, 0, 0, -1},    {1078, 0, 0, -1},    {1300, 0, 0, -1},   {-1, 0, 0, -1},
  };
  for (const CountCase& c : cases) {
    Record r;
    r->ephsat = LUMO_satno(LUMO_SYS_BDS, 7);  // an ephemeris place holding nothing for 1019; 63 finds its record
    r->nav.eph[r->ephsat - 1].sat = r->ephsat;
    std::memset(r->buff, 0xA5, sizeof(r->buff));
    EXPECT_EQ(LUMO_gen_rtcm3(r.get(), c.type, c.subtype, 0), c.result) << c.type << "/" << c.subtype;
    for (int i = 0; i < LUMO_RTCM_COUNTERS; ++i) {
      EXPECT_EQ(r->nmsg3[i], i == c.counter ? 1u : 0u) << c.type << " counter " << i;
    }
    if (c.result) continue;
    EXPECT_EQ(r->nbyte + r->nbit + r->len, 0) << c.type;
    for (int i = 3; i < LUMO_RTCM_BUFFER; ++i) ASSERT_EQ(r->buff[i], 0xA5) << c.type << " byte " << i;
  }
}

// Records full of values no receiver gives: invalid satellite numbers and codes, NaN, infinities and huge
// numbers, lock references in the future, texts without a terminator, more satellites than any message takes
// (of several systems, or 96 records of GPS alone), GLONASS without channel, SBAS PRN 150.
void fill_hostile(LUMO_RTCM_S* r, bool gps_only) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e300, -1e300, 2.1e7, 0.0};
  const uint8_t sats[] = {0, 255, 232, 33, 193, static_cast<uint8_t>(LUMO_satno(LUMO_SYS_SBS, 150))};
  const uint8_t codes[] = {0, 69, 255, 1, 14, 24};
  r->time = kEpoch;
  r->seqno = std::numeric_limits<int>::min();
  r->staid = std::numeric_limits<int>::max();
  r->obs.n = r->obs.nmax;
  for (int i = 0; i < r->obs.n; ++i) {
    LUMO_OBS_DATA_S& o = r->obs.data[i];
    o.time = kEpoch;
    o.sat = i < 6 ? sats[i] : static_cast<uint8_t>(1 + i % 32 + (gps_only ? 0 : (i / 32) * 60));  // GPS, Galileo, BeiDou
    for (int s = 0; s < LUMO_NSLOT; ++s) {
      o.code[s] = codes[(i + s) % 6];
      o.P[s] = values[(i + s) % 7];
      o.L[s] = values[(i + 2 * s) % 7];
      o.D[s] = static_cast<float>(values[(i + 3 * s) % 7]);
      o.SNR[s] = 65535;
      o.LLI[s] = static_cast<uint8_t>(i);
      r->lltime[(i * 7) % LUMO_MAXSAT][s] = LUMO_timeadd(kEpoch, 1e9);
      r->cp[(i * 5) % LUMO_MAXSAT][s] = values[s];
    }
  }
  for (char* text : {r->sta.antdes, r->sta.antsno, r->sta.rectype, r->sta.recver, r->sta.recsno}) {
    std::memset(text, 'x', LUMO_STA_TEXT_SIZE);
  }
  for (int k = 0; k < 3; ++k) r->sta.pos[k] = values[k];
  r->sta.hgt = values[3];
  for (int k = 0; k < 4; ++k) r->sta.glo_cp_bias[k] = values[k];
  for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
    LUMO_SSR_S& s = r->ssr[sat - 1];
    s.update = sat % 3 == 0;
    s.udi[0] = values[sat % 7];
    s.deph[0] = values[(sat + 1) % 7];
    s.dclk[2] = values[(sat + 2) % 7];
    s.yaw_ang = values[(sat + 3) % 7];
    s.cbias[sat % LUMO_MAXCODE] = static_cast<float>(values[(sat + 4) % 7]);
    s.pbias[sat % LUMO_MAXCODE] = values[(sat + 5) % 7];
    s.iode = -1;
  }
}

// An ephemeris of satellite `sat` made of the same hostile values, at every place the encoder reads.
void place_hostile_ephemeris(LUMO_RTCM_S* r, int sat, double value) {
  for (int set : {0, LUMO_MAXSAT}) {
    LUMO_EPH_S& e = r->nav.eph[sat - 1 + set];
    e.sat = sat;
    e.week = std::numeric_limits<int>::min();
    e.iode = e.iodc = e.sva = -1;
    e.svh = e.code = e.flag = std::numeric_limits<int>::max();
    e.A = e.e = e.i0 = e.OMG0 = e.omg = e.M0 = e.deln = e.OMGd = e.idot = e.f0 = e.tgd[0] = e.tgd[1] = value;
    e.toes = e.fit = value;
    e.toc = LUMO_timeadd(kEpoch, value);
  }
  int slot = 0;
  if (LUMO_satsys(sat, &slot) == LUMO_SYS_GLO) {
    LUMO_GEPH_S& g = r->nav.geph[slot - 1];
    g.sat = sat;
    g.frq = std::numeric_limits<int>::max();
    g.age = g.svh = std::numeric_limits<int>::min();
    g.pos[0] = g.vel[1] = g.acc[2] = g.taun = g.gamn = g.dtaun = value;
    g.toe = g.tof = kEpoch;
  }
}

TEST(Rtcm3Encoder, BadValuesStillGiveFramesTheExtractorAccepts) {
  const int ephemeris_sats[] = {3, 40, 70, 100, 120, 175};  // GPS, GLONASS, Galileo, QZSS, BeiDou, NavIC
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300};
  for (int variant = 0; variant < 6; ++variant) {
    const double value = values[variant % 3];
    Record r;
    fill_hostile(r.get(), variant >= 3);
    for (int sat : ephemeris_sats) place_hostile_ephemeris(r.get(), sat, value);
    for (const rtcm3_streams::Message& m : rtcm3_streams::supported_messages()) {
      const std::string what = std::to_string(m.type) + "/" + std::to_string(m.subtype);
      int written = 0;
      for (int sat : ephemeris_sats) {
        r->ephsat = sat;
        const Bytes frame = rtcm3_streams::frame(r.get(), m.type, m.subtype, 1);
        if (frame.empty()) continue;
        ++written;
        int errors = 0;
        EXPECT_EQ(rtcm3_streams::extract_frames(frame, &errors).size(), 1u) << what;
        EXPECT_EQ(errors, 0) << what;
        EXPECT_LE(frame.size(), 1029u) << what;
      }
      EXPECT_GT(written, 0) << what;
    }
  }
}

}  // namespace
