// Satellite numbering, observation codes, frequencies, priorities, MSM signal positions and masks.
#include "lumo_rtk_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kMsmSystems[] = {LUMO_SYS_GPS, LUMO_SYS_GLO, LUMO_SYS_GAL, LUMO_SYS_QZS,
                               LUMO_SYS_SBS, LUMO_SYS_BDS, LUMO_SYS_IRN};

TEST(RtkSignals, EveryCodeRoundTripsThroughItsText) {
  for (int code = 1; code <= LUMO_MAXCODE; ++code) {
    const std::string obs = LUMO_code2obs(static_cast<uint8_t>(code));
    ASSERT_EQ(obs.size(), 2u) << code;
    EXPECT_EQ(LUMO_obs2code(obs.c_str()), code) << obs;
  }
  EXPECT_STREQ(LUMO_code2obs(1), "1C");
  EXPECT_STREQ(LUMO_code2obs(14), "2C");
  EXPECT_STREQ(LUMO_code2obs(40), "2I");
  EXPECT_STREQ(LUMO_code2obs(68), "4X");
  for (int code : {0, 69, 255}) EXPECT_STREQ(LUMO_code2obs(static_cast<uint8_t>(code)), "") << code;
  for (const char* obs : {"", "1c", "1", "1CC", "ZZ"}) EXPECT_EQ(LUMO_obs2code(obs), 0) << obs;
  EXPECT_EQ(LUMO_obs2code(nullptr), 0);
}

TEST(RtkSignals, MsmSignalPositionOfEveryTableEntry) {
  // The RTCM MSM signal table by signal id, columns GPS, GLONASS, Galileo, QZSS, SBAS, BeiDou, NavIC.
  const struct {
    int id;
    const char* codes[7];
  } table[] = {
      {2, {"1C", "1C", "1C", "1C", "1C", "2I", ""}}, {3, {"1P", "1P", "1A", "", "", "2Q", ""}},
      {4, {"1W", "", "1B", "", "", "2X", ""}},       {5, {"", "", "1X", "", "", "", ""}},
      {6, {"", "", "1Z", "", "", "", ""}},           {8, {"2C", "2C", "6C", "", "", "6I", ""}},
      {9, {"2P", "2P", "6A", "6S", "", "6Q", ""}},   {10, {"2W", "", "6B", "6L", "", "6X", ""}},
      {11, {"", "", "6X", "6X", "", "", ""}},        {12, {"", "", "6Z", "", "", "", ""}},
      {14, {"", "", "7I", "", "", "7I", ""}},        {15, {"2S", "", "7Q", "2S", "", "7Q", ""}},
      {16, {"2L", "", "7X", "2L", "", "7X", ""}},    {17, {"2X", "", "", "2X", "", "", ""}},
      {18, {"", "", "8I", "", "", "", ""}},          {19, {"", "", "8Q", "", "", "", ""}},
      {20, {"", "", "8X", "", "", "", ""}},          {22, {"5I", "", "5I", "5I", "5I", "5D", "5A"}},
      {23, {"5Q", "", "5Q", "5Q", "5Q", "5P", ""}},  {24, {"5X", "", "5X", "5X", "5X", "5X", ""}},
      {25, {"", "", "", "", "", "7D", ""}},          {30, {"1S", "", "", "1S", "", "1D", ""}},
      {31, {"1L", "", "", "1L", "", "1P", ""}},      {32, {"1X", "", "", "1X", "", "1X", ""}},
  };
  for (int column = 0; column < 7; ++column) {
    const int sys = kMsmSystems[column];
    int listed[LUMO_MAXCODE + 1] = {};
    for (const auto& row : table) {
      if (!*row.codes[column]) continue;
      const uint8_t code = LUMO_obs2code(row.codes[column]);
      if (code == 0) continue;  // Galileo's "8I" is no observation code: no code reaches that signal
      listed[code] = 1;
      EXPECT_EQ(LUMO_code2sig(sys, code), row.id - 1) << "system " << sys << " id " << row.id;
    }
    for (int code = 1; code <= LUMO_MAXCODE; ++code) {
      if (!listed[code]) {
        EXPECT_EQ(LUMO_code2sig(sys, code), 0) << "system " << sys << " " << LUMO_code2obs(code);
      }
    }
  }
  EXPECT_EQ(LUMO_code2sig(LUMO_SYS_GPS, LUMO_obs2code("1Y")), 0);  // no folding onto 1P here
  for (int sys : {0, 3, LUMO_SYS_LEO, 0x100}) EXPECT_EQ(LUMO_code2sig(sys, 1), 0) << sys;
  for (int code : {0, 69, 300, -1}) EXPECT_EQ(LUMO_code2sig(LUMO_SYS_GPS, code), 0) << code;
}

TEST(RtkSignals, FrequenciesAndIndicesByBand) {
  const struct {
    int sys;
    const char* obs;
    int fcn;
    double hz;
    int idx;
  } cases[] = {
      {LUMO_SYS_GPS, "1C", 0, 1575.42e6, 0},   {LUMO_SYS_GPS, "2W", 0, 1227.60e6, 1},
      {LUMO_SYS_GPS, "5Q", 0, 1176.45e6, 2},   {LUMO_SYS_GPS, "6C", 0, 0.0, -1},
      {LUMO_SYS_SBS, "5I", 0, 1176.45e6, 1},   {LUMO_SYS_GLO, "1C", -7, 1602e6 - 7 * 562500.0, 0},
      {LUMO_SYS_GLO, "2P", 6, 1246e6 + 6 * 437500.0, 1}, {LUMO_SYS_GLO, "1C", 7, 0.0, 0},
      {LUMO_SYS_GLO, "3Q", 0, 1202.025e6, 2},  {LUMO_SYS_GLO, "3Q", -8, 0.0, 2},
      {LUMO_SYS_GLO, "4A", 0, 1600.995e6, 0},  {LUMO_SYS_GLO, "6A", 0, 1248.06e6, 1},
      {LUMO_SYS_GAL, "7Q", 0, 1207.14e6, 1},   {LUMO_SYS_GAL, "6C", 0, 1278.75e6, 3},
      {LUMO_SYS_GAL, "8X", 0, 1191.795e6, 4},  {LUMO_SYS_QZS, "6L", 0, 1278.75e6, 3},
      {LUMO_SYS_BDS, "2I", 0, 1561.098e6, 0},  {LUMO_SYS_BDS, "1D", 0, 1575.42e6, 0},
      {LUMO_SYS_BDS, "6I", 0, 1268.52e6, 3},   {LUMO_SYS_BDS, "7D", 0, 1207.14e6, 1},
      {LUMO_SYS_IRN, "5A", 0, 1176.45e6, 0},   {LUMO_SYS_IRN, "9A", 0, 2492.028e6, 1},
      {LUMO_SYS_IRN, "1C", 0, 0.0, -1},        {LUMO_SYS_LEO, "1C", 0, 0.0, -1},
      {LUMO_SYS_GPS | LUMO_SYS_GAL, "1C", 0, 0.0, -1}, {LUMO_SYS_GPS, "", 0, 0.0, -1},
  };
  for (const auto& c : cases) {
    const uint8_t code = LUMO_obs2code(c.obs);
    EXPECT_EQ(LUMO_code2freq(c.sys, code, c.fcn), c.hz) << c.sys << " " << c.obs << " " << c.fcn;
    EXPECT_EQ(LUMO_code2idx(c.sys, code), c.idx) << c.sys << " " << c.obs;
  }
}

TEST(RtkSignals, SatelliteFrequencyTakesTheGlonassChannelFromTheNavigationData) {
  auto nav = std::make_unique<LUMO_NAV_S>();
  LUMO_GEPH_S geph[2] = {};
  geph[1].sat = LUMO_satno(LUMO_SYS_GLO, 5);
  geph[1].frq = -3;
  nav->geph = geph;
  nav->ng = 2;
  nav->glo_fcn[6] = 2 + 8;  // slot 7: channel 2
  const uint8_t l1 = LUMO_obs2code("1C");
  EXPECT_EQ(LUMO_sat2freq(LUMO_satno(LUMO_SYS_GLO, 5), l1, nav.get()), 1602e6 - 3 * 562500.0);
  EXPECT_EQ(LUMO_sat2freq(LUMO_satno(LUMO_SYS_GLO, 7), l1, nav.get()), 1602e6 + 2 * 562500.0);
  EXPECT_EQ(LUMO_sat2freq(LUMO_satno(LUMO_SYS_GLO, 8), l1, nav.get()), 0.0);
  EXPECT_EQ(LUMO_sat2freq(LUMO_satno(LUMO_SYS_GLO, 5), l1, nullptr), 0.0);
  EXPECT_EQ(LUMO_sat2freq(LUMO_satno(LUMO_SYS_GAL, 5), LUMO_obs2code("5Q"), nullptr), 1176.45e6);
  EXPECT_EQ(LUMO_sat2freq(0, l1, nav.get()), 0.0);
}

TEST(RtkSignals, CodePriorityWithAndWithoutAnOption) {
  const struct {
    int sys;
    const char* obs;
    const char* opt;
    int priority;
  } cases[] = {
      {LUMO_SYS_GPS, "1C", nullptr, 14},  {LUMO_SYS_GPS, "1P", "", 13},
      {LUMO_SYS_GPS, "1W", nullptr, 11},  {LUMO_SYS_GPS, "2W", nullptr, 12},
      {LUMO_SYS_GPS, "2X", nullptr, 5},   {LUMO_SYS_GPS, "1Z", nullptr, 0},
      {LUMO_SYS_GPS, "1W", "-GL1W", 15},  {LUMO_SYS_GPS, "1C", "-GL1W", 0},
      {LUMO_SYS_GPS, "2W", "-GL1W", 12},  {LUMO_SYS_GPS, "1W", "-GL 1W", 15},
      {LUMO_SYS_GPS, "1X", "-RL1P -GL1X", 15}, {LUMO_SYS_GLO, "1P", "-RL1P -GL1X", 15},
      {LUMO_SYS_GLO, "1C", "-RL1P -GL1X", 0},  {LUMO_SYS_GAL, "1C", "-RL1P -GL1X", 14},
      {LUMO_SYS_GPS, "1C", "-GL2X -GL1P", 0},  {LUMO_SYS_GPS, "1C", "-GL", 14},
      {LUMO_SYS_GLO, "3Q", nullptr, 13},  {LUMO_SYS_GAL, "6B", nullptr, 13},
      {LUMO_SYS_QZS, "5P", nullptr, 10},  {LUMO_SYS_SBS, "5X", nullptr, 12},
      {LUMO_SYS_BDS, "2I", nullptr, 14},  {LUMO_SYS_BDS, "1P", "-CL1P", 15},
      {LUMO_SYS_IRN, "9C", nullptr, 12},  {LUMO_SYS_IRN, "5C", "-IL5A", 0},
      {LUMO_SYS_LEO, "1C", nullptr, 0},   {LUMO_SYS_GPS, "6C", nullptr, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LUMO_getcodepri(c.sys, LUMO_obs2code(c.obs), c.opt), c.priority)
        << c.sys << " " << c.obs << " " << (c.opt ? c.opt : "(none)");
  }
}

TEST(RtkSignals, NumberingRoundTripsAtEverySystemsEnds) {
  const struct {
    int sys, prn, sat;
    const char* id;
  } cases[] = {
      {LUMO_SYS_GPS, 1, 1, "G01"},     {LUMO_SYS_GPS, 32, 32, "G32"},   {LUMO_SYS_GLO, 1, 33, "R01"},
      {LUMO_SYS_GLO, 27, 59, "R27"},   {LUMO_SYS_GAL, 1, 60, "E01"},    {LUMO_SYS_GAL, 36, 95, "E36"},
      {LUMO_SYS_QZS, 193, 96, "J01"},  {LUMO_SYS_QZS, 202, 105, "J10"}, {LUMO_SYS_BDS, 1, 106, "C01"},
      {LUMO_SYS_BDS, 63, 168, "C63"},  {LUMO_SYS_IRN, 1, 169, "I01"},   {LUMO_SYS_IRN, 14, 182, "I14"},
      {LUMO_SYS_LEO, 1, 183, "L01"},   {LUMO_SYS_LEO, 10, 192, "L10"},  {LUMO_SYS_SBS, 120, 193, "120"},
      {LUMO_SYS_SBS, 158, 231, "158"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LUMO_satno(c.sys, c.prn), c.sat) << c.id;
    int prn = 0;
    EXPECT_EQ(LUMO_satsys(c.sat, &prn), c.sys) << c.id;
    EXPECT_EQ(prn, c.prn) << c.id;
    char id[LUMO_SATID_SIZE];
    EXPECT_EQ(LUMO_satno2id(c.sat, id), 3);
    EXPECT_STREQ(id, c.id);
    EXPECT_EQ(LUMO_satid2no(c.id), c.sat) << c.id;
  }
}

TEST(RtkSignals, InvalidNumbersAndIds) {
  const int bad_prns[][2] = {{LUMO_SYS_GPS, 0},   {LUMO_SYS_GPS, 33},  {LUMO_SYS_GLO, 28},
                             {LUMO_SYS_QZS, 192}, {LUMO_SYS_BDS, 64},  {LUMO_SYS_SBS, 119},
                             {LUMO_SYS_SBS, 159}, {LUMO_SYS_GPS | LUMO_SYS_GLO, 1}, {0, 1}};
  for (const auto& c : bad_prns) EXPECT_EQ(LUMO_satno(c[0], c[1]), 0) << c[0] << " " << c[1];
  for (int sat : {0, 232, -5}) {
    int prn = 99;
    EXPECT_EQ(LUMO_satsys(sat, &prn), -1) << sat;
    EXPECT_EQ(prn, 0);
    char id[LUMO_SATID_SIZE] = "x";
    EXPECT_EQ(LUMO_satno2id(sat, id), 0);
    EXPECT_STREQ(id, "");
  }
  EXPECT_EQ(LUMO_satsys(232, nullptr), -1);
  const struct {
    const char* id;
    int sat;
  } ids[] = {{"S20", 193}, {"195", 98}, {"120", 193}, {"5", 5}, {" 7", 7}, {"33", 0}, {"G33", 0}, {"L05", 187},
             {"R 5", 37},  {"X01", 0},  {"", 0},      {"G", 0}, {"E", 0},  {"-1", 0}, {"99999999999", 0}};
  for (const auto& c : ids) EXPECT_EQ(LUMO_satid2no(c.id), c.sat) << c.id;
  EXPECT_EQ(LUMO_satid2no(nullptr), 0);
}

TEST(RtkSignals, SnrMaskInterpolatesInElevation) {
  LUMO_SNRMASK_S mask{};
  mask.enable[0] = 1;
  for (int i = 0; i < LUMO_SNR_MASK_POINTS; ++i) mask.mask[1][i] = 30.0 + 2.0 * i;
  const double deg = 3.1415926535897932 / 180.0;
  const struct {
    int base, idx;
    double el, snr;
    int rejected;
  } cases[] = {
      {0, 1, 5 * deg, 29.9, 1},  {0, 1, 5 * deg, 30.0, 0},  {0, 1, 10 * deg, 30.9, 1}, {0, 1, 10 * deg, 31.1, 0},
      {0, 1, 0.0, 29.9, 1},      {0, 1, 90 * deg, 45.9, 1}, {0, 1, 90 * deg, 46.0, 0}, {0, 1, std::nan(""), 29.9, 1},
      {1, 1, 5 * deg, 10.0, 0},  {0, 3, 5 * deg, 10.0, 0},  {0, -1, 5 * deg, 10.0, 0}, {2, 1, 5 * deg, 10.0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LUMO_testsnr(c.base, c.idx, c.el, c.snr, &mask), c.rejected) << c.base << " " << c.idx << " " << c.el;
  }
  EXPECT_EQ(LUMO_testsnr(0, 1, 0.0, 0.0, nullptr), 0);
}

TEST(RtkSignals, SatelliteExclusionByHealthVarianceAndOptions) {
  const int gps = LUMO_satno(LUMO_SYS_GPS, 5);
  const int qzs = LUMO_satno(LUMO_SYS_QZS, 195);
  const int glo = LUMO_satno(LUMO_SYS_GLO, 3);
  auto opt = std::make_unique<LUMO_PRCOPT_S>();
  opt->nav_systems = LUMO_SYS_GPS | LUMO_SYS_QZS;
  opt->sat_exclusion[gps - 1] = 2;
  const struct {
    int sat;
    double var;
    int svh;
    bool with_options;
    int excluded;
  } cases[] = {
      {gps, 0.0, -1, false, 1}, {gps, 0.0, 0, false, 0},     {gps, 0.0, 1, false, 1},
      {qzs, 0.0, 1, false, 0},  {qzs, 0.0, 2, false, 1},     {gps, 90001.0, 0, false, 1},
      {gps, 90000.0, 0, false, 0}, {gps, 0.0, 5, true, 0},   {gps, 0.0, -1, true, 1},
      {glo, 0.0, 0, true, 1},   {glo, 0.0, 0, false, 0},     {qzs, 1e6, 0, true, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LUMO_satexclude(c.sat, c.var, c.svh, c.with_options ? opt.get() : nullptr), c.excluded)
        << c.sat << " " << c.var << " " << c.svh << " " << c.with_options;
  }
  opt->sat_exclusion[qzs - 1] = 1;
  EXPECT_EQ(LUMO_satexclude(qzs, 0.0, 0, opt.get()), 1);
}

}  // namespace
