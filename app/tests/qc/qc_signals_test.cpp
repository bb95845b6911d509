// The toolkit's satellite numbering and slots, code priorities, MSM signal maps and small conversions.
#include "dmm2deg.h"
#include "double_compare.h"
#include "qc_msm.h"
#include "qc_seconds.h"
#include "qc_signals.h"
#include "qc_time.h"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using reference::kLightSpeed;

std::string id_of(int sat) {
  char id[kQcSatIdSize] = "?";
  satno2id(sat, id);
  return id;
}

TEST(QcSignals, NumberingOf182Satellites) {
  const struct {
    int sys, prn, sat;
    const char* id;
  } cases[] = {
      {1, 1, 1, "G01"},      {1, 32, 32, "G32"},     {4, 1, 33, "R01"},   {4, 27, 59, "R27"},
      {8, 1, 60, "E01"},     {8, 36, 95, "E36"},     {16, 193, 96, "J01"}, {16, 197, 100, "J05"},
      {16, 202, 105, "J10"}, {32, 1, 106, "C01"},    {32, 63, 168, "C63"}, {64, 1, 169, "I01"},
      {64, 14, 182, "I14"},  {2, 120, 0, ""},        {32, 64, 0, ""},      {1, 0, 0, ""},
      {128, 1, 0, ""},       {16, 1, 0, ""},         {3, 1, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(satno(c.sys, c.prn), c.sat) << c.sys << " " << c.prn;
    if (c.sat == 0) continue;
    int prn = -1;
    EXPECT_EQ(satsys(c.sat, &prn), c.sys) << c.sat;
    EXPECT_EQ(prn, c.prn) << c.sat;
    EXPECT_EQ(id_of(c.sat), c.id);
    EXPECT_EQ(satid2no(c.id), c.sat) << c.id;
  }
  for (const int sat : {0, 183, -1, 255}) {
    int prn = -1;
    EXPECT_EQ(satsys(sat, &prn), 0) << sat;
    EXPECT_EQ(prn, 0) << sat;
    EXPECT_EQ(id_of(sat), "") << sat;
  }
  EXPECT_EQ(satsys(100, nullptr), 16);
}

TEST(QcSignals, SatelliteIdTexts) {
  const struct {
    const char* id;
    int sat;
  } cases[] = {
      {"J01", 96}, {"S20", 0}, {"195", 98}, {"120", 0}, {"5", 5},    {" 7", 7},    {"G5", 5},  {"R27", 59},
      {"C63", 168}, {"I14", 182}, {"I15", 0}, {"L01", 0}, {"X01", 0}, {"G", 0},     {"", 0},    {"E-1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(satid2no(c.id), c.sat) << c.id;
  EXPECT_EQ(satid2no(nullptr), 0);
}

TEST(QcSignals, SlotsSkipGlonass) {
  const struct {
    int sat, slot;
  } cases[] = {{1, 1},     {32, 32},   {33, 0},    {59, 0},    {60, 33},  {95, 68}, {96, 69},
               {105, 78},  {106, 79},  {168, 141}, {169, 142}, {182, 155}, {0, 0},  {183, 0}};
  for (const auto& c : cases) EXPECT_EQ(qc_slot_of_sat(c.sat), c.slot) << c.sat;
  // Each system's slots are contiguous from its base; PRN = slot - base.
  for (const qc_slot_system& s : kQcSlotSystemTable) {
    for (int prn = 1; prn <= s.count; ++prn) {
      const int sat = satno(s.sys, s.sys == 16 ? prn + 192 : prn);
      EXPECT_EQ(qc_slot_of_sat(sat) - s.slot_base, prn) << s.name << prn;
    }
  }
}

TEST(QcSignals, FrequenciesOfSatellites) {
  EXPECT_EQ(sat2freq(1, obs2code("1C")), 1575420000.0);
  EXPECT_EQ(sat2freq(106, obs2code("2I")), 1561098000.0);
  EXPECT_EQ(sat2freq(169, obs2code("5A")), 1176450000.0);
  for (int sat = 33; sat <= 59; ++sat) EXPECT_EQ(sat2freq(sat, obs2code("1C")), 0.0) << sat;
  EXPECT_EQ(sat2freq(0, obs2code("1C")), 0.0);
  EXPECT_EQ(sat2freq(1, 0), 0.0);
}

TEST(QcSignals, SetCodePriorityChangesTheNamedSystems) {
  const unsigned char c1i = obs2code("1I"), c2i = obs2code("2I"), c1c = obs2code("1C");
  EXPECT_EQ(getcodepri(1, c1c, ""), 14);
  EXPECT_EQ(getcodepri(1, c1i, ""), 0);
  EXPECT_EQ(getcodepri(32, c2i, ""), 14);
  setcodepri(1 | 32, 0, "IQX");
  EXPECT_EQ(getcodepri(1, c1i, ""), 14);
  EXPECT_EQ(getcodepri(1, c1c, ""), 0);
  EXPECT_EQ(getcodepri(32, c2i, ""), 14);
  EXPECT_EQ(getcodepri(8, c1c, ""), 14);  // Galileo untouched
  EXPECT_EQ(getcodepri(1, obs2code("2P"), ""), 14);  // GPS index 1 untouched
  setcodepri(1, 7, "C");                              // no index 7: nothing
  setcodepri(1, -1, "C");
  EXPECT_EQ(getcodepri(1, c1i, ""), 14);
  setcodepri(1, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // cut to 15 letters
  EXPECT_EQ(getcodepri(1, obs2code("1C"), ""), 12);
  EXPECT_EQ(getcodepri(1, obs2code("1P"), ""), 0);  // 'P' is the 16th letter
  EXPECT_EQ(getcodepri(1, c1c, "-GL1P"), 0);
  setcodepri(1 | 32, 0, "CPYWMNSL");
  setcodepri(32, 0, "IQXDPAN");
}

TEST(QcSignals, MsmSlotsAndWavelengths) {
  const struct {
    int sys;
    unsigned sigid;
    int slot;
    double hz;
  } cases[] = {
      {1, 2, 0, 1575.42e6},    {1, 16, 1, 1227.60e6},  {1, 24, 2, 1176.45e6},  {1, 32, 0, 1575.42e6},
      {1, 5, -1, 0.0},         {8, 74, 3, 1278.75e6},  {8, 10, 3, 1278.75e6},  {8, 15, 1, 1207.14e6},
      {8, 19, 4, 1191.795e6},  {8, 23, 2, 1176.45e6},  {16, 2, 0, 1575.42e6},  {16, 10, 3, 1278.75e6},
      {16, 3, -1, 0.0},        {2, 2, 0, 1575.42e6},   {2, 23, 1, 1176.45e6},  {32, 3, 0, 1561.098e6},
      {32, 9, 3, 1268.52e6},   {32, 16, 1, 1207.14e6}, {32, 23, 2, 1176.45e6}, {32, 25, -1, 0.0},
      {32, 30, -1, 0.0},       {64, 22, 2, 1176.45e6}, {64, 2, -1, 0.0},       {3, 2, -1, 0.0},
      {4, 3, 0, 1602.0e6},     {4, 8, 1, 1246.0e6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookupFreqSlot(c.sys, c.sigid), c.slot) << c.sys << " " << c.sigid;
    EXPECT_EQ(carrierWavelength(c.sys, c.sigid, 7), c.hz > 0.0 ? kLightSpeed / c.hz : 0.0) << c.sys << " " << c.sigid;
  }
  EXPECT_EQ(carrierWavelength(4, 2, 7), kLightSpeed / 1602000000.0);
  EXPECT_EQ(carrierWavelength(4, 9, 0), kLightSpeed / (1246000000.0 - 7 * 437500.0));
  EXPECT_EQ(carrierWavelength(4, 2, 13), kLightSpeed / (1602000000.0 + 6 * 562500.0));
  EXPECT_EQ(carrierWavelength(1, 5, 0), 0.0);
}

TEST(QcSignals, MsmSatelliteNumbers) {
  EXPECT_EQ(msm_satno(16, 1), 96);
  EXPECT_EQ(msm_satno(16, 10), 105);
  EXPECT_EQ(msm_satno(2, 20), 0);
  EXPECT_EQ(msm_satno(1, 5), 5);
  EXPECT_EQ(msm_satno(32, 64), 0);
  char id[kQcSatIdSize];
  satno2name(96, id);
  EXPECT_STREQ(id, "J01");
}

TEST(QcSignals, SmallConversions) {
  EXPECT_NEAR(dmm2deg(3130.5), 31.508333333333333, 1e-12);
  double groups[3] = {-1, -1, -1};
  split_base100(235959, groups, 3);
  EXPECT_EQ(groups[0], 23);
  EXPECT_EQ(groups[1], 59);
  EXPECT_EQ(groups[2], 59);
  split_base100(20250311.75, groups, 2);  // the fraction is dropped from the last group
  EXPECT_EQ(groups[0], 202503);
  EXPECT_EQ(groups[1], 11);
  split_base100(1, groups, 0);
  EXPECT_EQ(groups[0], 202503);
  EXPECT_TRUE(isEqualDouble(1602000000.0, 1602000000.0));
  EXPECT_FALSE(isEqualDouble(1602000000.0, 1602000000.0000002));
  EXPECT_TRUE(isZeroDouble(1e-16));
  EXPECT_FALSE(isZeroDouble(3e-16));
}

TEST(QcSignals, SecondsAsDoubles) {
  const double ep[6] = {2025, 3, 11, 15, 52, 9.5};
  const double t = epoch2sec(ep);
  EXPECT_EQ(t, 1741708329.5);
  double back[6];
  sec2epoch(t, back);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], ep[i]);
  char s[kQcTimeTextSize];
  sec2str(t, s, 1);
  EXPECT_STREQ(s, "2025/03/11 15:52:09.5");
  EXPECT_EQ(gpst2utc_sec(t), t - 18.0);
  EXPECT_EQ(epoch2sec(ep) - static_cast<double>(epoch2time(ep).time), 0.5);
}

}  // namespace
