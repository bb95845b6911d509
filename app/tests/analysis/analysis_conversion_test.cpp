// RTCM 3 messages into the analysis's records: ephemeris weeks and times, the dating of MSM epochs, station
// positions and the ranges of an MSM7 satellite.
#include "analysis_test_support.hpp"
#include "qc_geometry.h"
#include "qc_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace analysis_test;

double seconds(gtime t) { return static_cast<double>(t.time) + t.sec; }

template <typename M>
std::unique_ptr<M> record(int prn, int week, int toe) {
  auto m = std::make_unique<M>();
  m->satid.value = static_cast<uint8_t>(prn);
  m->week.value = static_cast<uint16_t>(week);
  if constexpr (std::is_same_v<M, LUMO_RTCM3_MSG_1019_T>) {
    m->toes.value = toe;
    m->sqrtA.value = 5153.0;
  } else {
    m->toe.value = toe;
    m->a.value = 5153.0;
  }
  m->M0.value = 0.5;
  return m;
}

TEST(AnalysisConversion, EphemerisWeeksTimesAndNumbers) {
  const AlignmentCase state;
  nolvex::SNavData nav;
  convertRtcmNav(&nav, *record<LUMO_RTCM3_MSG_1019_T>(5, 200, 7200));
  EXPECT_EQ(rtcmAlignment.ephWeek, 2248);
  EXPECT_EQ(nav.ephs.at(5).toeTime, seconds(gpst2time(2248, 7200)));
  EXPECT_EQ(nav.ephs.at(5).a, 5153.0 * 5153.0);
  EXPECT_EQ(nav.ephs.at(5).m0, 0.5 * 3.1415926535898);

  convertRtcmNav(&nav, *record<LUMO_RTCM3_MSG_1042_T>(7, 888, 3600));
  EXPECT_EQ(rtcmAlignment.ephWeek, 888 + 1356);
  EXPECT_EQ(nav.ephs.at(112).toeTime, seconds(bdt2gpst(bdt2time(888, 3600))));
  EXPECT_EQ(nav.ephs.at(112).toeTime - seconds(gpst2time(888 + 1356, 3600)), 14.0);

  convertRtcmNav(&nav, *record<LUMO_RTCM3_MSG_1046_T>(11, 1220, 600));
  EXPECT_EQ(rtcmAlignment.ephWeek, 2244);
  EXPECT_EQ(nav.ephs.at(70).msgType, 1046);
  convertRtcmNav(&nav, *record<LUMO_RTCM3_MSG_1044_T>(1, 200, 0));
  EXPECT_EQ(nav.ephs.at(96).prn, 1);
  convertRtcmNav(&nav, *record<LUMO_RTCM3_MSG_1041_T>(14, 200, 0));
  EXPECT_EQ(nav.ephs.count(182), 1u);
  const size_t before = nav.ephs.size();
  convertRtcmNav(&nav, *record<LUMO_RTCM3_MSG_1019_T>(40, 200, 0));  // outside GPS's numbers
  EXPECT_EQ(nav.ephs.size(), before);
  convertRtcmNav(nullptr, *record<LUMO_RTCM3_MSG_1019_T>(5, 200, 0));
}

struct TimeCase {
  const char* name;
  int system;
  uint32_t field;
  bool rover;
  int32_t week;
  double referenceTow;  // in `week`; negative: no reference
  int32_t weekAfter;
  double expected;      // GPS seconds
};

TEST(AnalysisConversion, MsmEpochTimes) {
  const double week2248 = seconds(gpst2time(2248, 0));
  const TimeCase cases[] = {
      {"GPS", 1, 3600000, true, 2248, -1, 2248, week2248 + 3600},
      {"BeiDou is 14 s behind", 32, 3600000, true, 2248, -1, 2248, week2248 + 3614},
      {"rover week moves at its end", 1, 1000, true, 2248, 604799, 2249, week2248 + 604800 + 1},
      {"rover week moves back", 1, 604799000, true, 2248, 1, 2247, week2248 - 1},
      {"base keeps the week", 1, 1000, false, 2248, 604799, 2248, week2248 + 1},
  };
  for (const TimeCase& c : cases) {
    const AlignmentCase state(c.week, c.referenceTow < 0 ? gtime{} : gpst2time(c.week, c.referenceTow));
    EXPECT_EQ(seconds(msmTime(c.system, c.field, c.rover)), c.expected) << c.name;
    EXPECT_EQ(rtcmAlignment.ephWeek, c.weekAfter) << c.name;
  }
}

TEST(AnalysisConversion, GlonassTimeOfDayFoldsIntoTheNextDay) {
  // 23:59:50 Moscow time is 20:59:50 UTC, 21:00:08 GPS time; 1 s of the Moscow day is the next day's.
  const double ep[6] = {2023, 1, 8, 20, 59, 50};
  const gtime reference = utc2gpst(epoch2time(ep));
  const AlignmentCase state(2244, reference);
  const gtime t = msmTime(4, 1000, true);
  const double next[6] = {2023, 1, 8, 21, 0, 1};
  EXPECT_EQ(seconds(t), seconds(utc2gpst(epoch2time(next))));
  EXPECT_EQ(seconds(rtcmAlignment.referenceTime), seconds(t));
}

TEST(AnalysisConversion, EpvtPositionsUntilAStationMessage) {
  const AlignmentCase state(2244);
  nolvex::SObsData epoch;
  RtcmEpochStream stream;
  feed(nullptr, epoch, stream, epvt(30 * 3600.0, 95 * 3600.0, 10.0), false);
  const double geodetic[3] = {30 * 3.141592653589793 / 180, 95 * 3.141592653589793 / 180, 10.0};
  double ecef[3];
  pos2ecef(geodetic, ecef);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(epoch.pos[k], ecef[k], 1e-6);

  feed(nullptr, epoch, stream, station1005(-481819.3135, 5507219.9538, 3170373.7354), false);
  feed(nullptr, epoch, stream, epvt(1.0, 2.0, 3.0), false);
  EXPECT_NEAR(epoch.pos[0], -481819.3135, 1e-6);
  EXPECT_NEAR(epoch.pos[2], 3170373.7354, 1e-6);
}

TEST(AnalysisConversion, NothingBeforeTheFirstEphemeris) {
  const AlignmentCase state;
  nolvex::SObsData epoch;
  RtcmEpochStream stream;
  Bytes bytes = station1005(1, 2, 3);
  const Bytes msm = msm7(1077, 3600000, Msm7Cell{});
  bytes.insert(bytes.end(), msm.begin(), msm.end());
  EXPECT_EQ(feed(nullptr, epoch, stream, bytes, true), 0);
  EXPECT_TRUE(epoch.sats.empty());
  EXPECT_EQ(epoch.pos[0], 0.0);
  EXPECT_FALSE(rtcmAlignment.stationFixed);
}

TEST(AnalysisConversion, RoughRangeAbsentGivesNoRanges) {
  const struct {
    uint64_t roughMs;
    bool ranges;
  } cases[] = {{70, true}, {255, false}};
  for (const auto& c : cases) {
    const AlignmentCase state(2248);
    nolvex::SObsData epoch;
    RtcmEpochStream stream;
    Msm7Cell cell;
    cell.roughMs = c.roughMs;
    ASSERT_EQ(feed(nullptr, epoch, stream, msm7(1077, 3600000, cell), false), 1);
    const nolvex::SObsSig& sig = epoch.sats.at(3).sigs.at(2);
    EXPECT_EQ(sig.finePseudorangeExt, std::ldexp(1000.0, -29));
    EXPECT_EQ(sig.lockTimeExt, 500);
    EXPECT_EQ(sig.cnrExt, 45.0);
    EXPECT_EQ(sig.phaseRangeRate, 10.0005);
    EXPECT_EQ(epoch.sats.at(3).msmKind, nolvex::kMsm7);
    if (c.ranges) {
      EXPECT_DOUBLE_EQ(sig.pseudorange, (70.5 + std::ldexp(1000.0, -29)) * 299792.458);
      EXPECT_DOUBLE_EQ(sig.phaseRange, (70.5 + std::ldexp(2000.0, -31)) * 299792.458);
    } else {
      EXPECT_EQ(sig.pseudorange, 0.0);
      EXPECT_EQ(sig.phaseRange, 0.0);
    }
  }
}

TEST(AnalysisConversion, MultipleMessageBitHoldsTheEpochOpenAndSatellitesOutsideTheNumberingAreKeptApart) {
  const AlignmentCase state(2248);
  nolvex::SObsData epoch;
  RtcmEpochStream stream;
  Msm7Cell sbas;
  sbas.sat = 20;
  EXPECT_EQ(feed(nullptr, epoch, stream, msm7(1077, 3600000, Msm7Cell{}, 1), false), 0);
  EXPECT_EQ(feed(nullptr, epoch, stream, msm7(1107, 3600000, sbas, 0), false), 1);
  EXPECT_EQ(epoch.sats.size(), 2u);
  EXPECT_EQ(epoch.sats.count(0), 1u);  // SBAS has no number
}

// An MSM7 frame of `sats` satellites and `sigs` signals with every cell set.
Bytes fullMsm7(int sats, int sigs) {
  FrameBuilder f(1077);
  f.put(12, 0).put(30, 3600000).put(1, 0).put(3, 0).put(7, 0).put(2, 0).put(2, 0).put(1, 0).put(3, 0);
  uint64_t satMask = 0, sigMask = 0;
  for (int s = 1; s <= sats; ++s) satMask |= uint64_t{1} << (64 - s);
  for (int s = 1; s <= sigs; ++s) sigMask |= uint64_t{1} << (32 - s);
  f.put(64, satMask).put(32, sigMask);
  for (int c = 0; c < sats * sigs; ++c) f.put(1, 1);
  for (int s = 0; s < sats; ++s) f.put(8, 70);
  for (int s = 0; s < sats; ++s) f.put(4, 0);
  for (int s = 0; s < sats; ++s) f.put(10, 100);
  for (int s = 0; s < sats; ++s) f.put_signed(14, 0);
  for (const int bits : {20, 24, 10, 1, 10, 15}) {
    for (int c = 0; c < sats * sigs; ++c) f.put(bits, 1);
  }
  return f.frame();
}

TEST(AnalysisConversion, MsmCellsUpToTheLimit) {
  const struct {
    int sats, sigs;
    size_t converted;
  } cases[] = {{8, 8, 8}, {32, 2, 32}, {13, 5, 0}, {64, 1, 32}};  // 65 cells are refused; GPS numbers end at 32
  for (const auto& c : cases) {
    const AlignmentCase state(2248);
    nolvex::SObsData epoch;
    RtcmEpochStream stream;
    EXPECT_EQ(feed(nullptr, epoch, stream, fullMsm7(c.sats, c.sigs), false), 1) << c.sats << "x" << c.sigs;
    EXPECT_EQ(epoch.sats.size() - epoch.sats.count(0), c.converted) << c.sats << "x" << c.sigs;
    if (c.converted) {
      EXPECT_EQ(epoch.sats.begin()->second.sigs.size(), static_cast<size_t>(c.sigs));
    }
  }
}

// A false preamble swallowing two real frames of two epochs: both epochs still end, one call each.
TEST(AnalysisConversion, FramesBehindAFalsePreambleEndTheirEpochsOneByOne) {
  const AlignmentCase state(2248);
  const Bytes first = msm7(1077, 3600000, Msm7Cell{}), second = msm7(1077, 3601000, Msm7Cell{});
  Bytes bytes = {0xD3, 0x00, static_cast<uint8_t>(first.size() + second.size())};
  bytes.insert(bytes.end(), first.begin(), first.end());
  bytes.insert(bytes.end(), second.begin(), second.end());
  bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0});
  nolvex::SObsData epoch;
  RtcmEpochStream stream;
  std::vector<double> times;
  for (uint8_t b : bytes) {
    if (readRtcmEpoch(nullptr, &epoch, stream, b, false)) {
      times.push_back(epoch.time);
      epoch.sats.clear();
    }
  }
  const double week = seconds(gpst2time(2248, 0));
  EXPECT_EQ(times, (std::vector<double>{week + 3600, week + 3601}));
}

}  // namespace
