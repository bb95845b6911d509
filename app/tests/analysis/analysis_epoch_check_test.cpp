// The per-epoch check: loss of lock from the lock times of the MSM kind that delivered a signal, the engine's
// records built from a station epoch, and epochs larger than one station's numbering.
#include "alignment.h"
#include "analysis_test_support.hpp"
#include "qc_alg_epoch.h"
#include "qc_engine.h"
#include "qc_trace.h"
#include "temp_files.hpp"

#include <gtest/gtest.h>

namespace {

using nolvex::CQcAlgEpoch;
using nolvex::SObsSig;

constexpr int kRover = nolvex::kStationRover, kBase = nolvex::kStationBase;

SObsSig signal(uint16_t lock, uint8_t half = 0) {
  SObsSig s;
  s.lockTime = static_cast<uint8_t>(lock);
  s.lockTimeExt = lock;
  s.halfCycle = half;
  return s;
}

struct LockStep {
  uint16_t lock;
  uint8_t half;
  uint8_t kind;
  uint8_t indicator;
};

TEST(AnalysisEpochCheck, LossOfLock) {
  const test_files::TempFolder dir;
  const struct {
    const char* name;
    std::vector<LockStep> steps;
  } cases[] = {
      {"first sight at 0", {{0, 0, 7, 1}}},
      {"first sight at 5", {{5, 0, 7, 0}}},
      {"first sight, half cycle", {{0, 1, 7, 4}, {2, 1, 7, 3}}},
      {"falling", {{10, 0, 7, 0}, {4, 0, 7, 1}}},
      {"rising", {{4, 0, 7, 0}, {10, 0, 7, 0}, {10, 0, 7, 0}}},
      {"stays at 0", {{0, 0, 7, 1}, {0, 0, 7, 1}}},
      {"MSM4 rising", {{0, 0, 4, 1}, {3, 0, 4, 0}, {6, 0, 4, 0}}},
      {"kind changes: first sight again", {{9, 0, 7, 0}, {0, 0, 4, 1}, {2, 0, 4, 0}}},
  };
  for (const auto& c : cases) {
    CQcAlgEpoch check(dir / "locks.qc");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const LockStep& s = c.steps[i];
      EXPECT_EQ(check.lossOfLock(1, kRover, {7, 2}, signal(s.lock, s.half), s.kind), s.indicator)
          << c.name << " step " << i;
    }
    EXPECT_EQ(check.lossOfLock(1, 3, {7, 2}, signal(0), 7), 0) << c.name;
  }
  // Rover and base keep separate histories.
  CQcAlgEpoch check(dir / "locks.qc");
  EXPECT_EQ(check.lossOfLock(0, kRover, {7, 2}, signal(8), 7), 0);
  EXPECT_EQ(check.lossOfLock(0, kBase, {7, 2}, signal(3), 7), 0);
  EXPECT_EQ(check.lossOfLock(0, kRover, {7, 2}, signal(5), 7), 1);
  tool_traceclose();
}

// A rover that sends only MSM4 with rising lock times carries no loss of lock after its first epoch.
TEST(AnalysisEpochCheck, Msm4RoverRecords) {
  const test_files::TempFolder dir;
  CQcAlgEpoch check(dir / "msm4.qc");
  for (uint8_t lock = 1; lock <= 4; ++lock) {
    nolvex::SObsData epoch;
    epoch.time = 1.5e9 + lock + 0.25;
    nolvex::SObsSat& sat = epoch.sats[3];
    sat.msmKind = nolvex::kMsm4;
    SObsSig& l1 = sat.sigs[2];
    l1.lockTime = lock;
    l1.cnr = 42.0;
    l1.pseudorange = 2.2e7;
    l1.phaseRange = 2.2e7 + 1;
    epoch.sats[107].sigs[40] = SObsSig();  // a signal of no slot: an entry without a satellite
    epoch.sats[0] = nolvex::SObsSat();     // no number: no entry
    std::vector<obs_record> records;
    check.convertObs(1, kRover, epoch, records);
    ASSERT_EQ(records.size(), 2u);
    const obs_record& o = records[0];
    EXPECT_EQ(o.sat, 3);
    EXPECT_EQ(o.time.time, static_cast<uint32_t>(1.5e9 + lock));
    EXPECT_EQ(o.time.sec, 0.25);
    EXPECT_EQ(o.SNR[0], 42000);
    EXPECT_EQ(o.lock[0], lock);
    EXPECT_EQ(o.LLI[0], 0) << int{lock};
    EXPECT_EQ(o.P[0], 2.2e7);
    EXPECT_NEAR(o.L[0], (2.2e7 + 1) / (299792458.0 / 1575.42e6), 1e-6);
    EXPECT_EQ(records[1].sat, 0);
    EXPECT_EQ(records[1].time.time, o.time.time);  // the engine dates an epoch by its first record
  }
  tool_traceclose();
}

TEST(AnalysisEpochCheck, NavigationRecords) {
  nolvex::SNavData nav;
  nolvex::SNavEph gps;
  gps.msgType = 1019, gps.week = 196, gps.toe = 7200, gps.toc = 7200, gps.fitFlag = 0, gps.l2pFlag = 1;
  nav.ephs[5] = gps;
  nolvex::SNavEph gal;
  gal.msgType = 1046, gal.week = 1220, gal.iodNav = 77, gal.e5bHs = 1, gal.e1Dvs = 1, gal.bgdE5b = 2e-9;
  nav.ephs[70] = gal;
  nolvex::SNavEph bds;
  bds.msgType = 1042, bds.week = 888, bds.toe = 3600, bds.tgd1 = 2.5, bds.aode = 9;
  nav.ephs[112] = bds;
  std::vector<eph> out;
  CQcAlgEpoch::convertNav(nav, out);
  ASSERT_EQ(out.size(), 182u);
  EXPECT_EQ(out[4].sat, 5);
  EXPECT_EQ(out[4].week, 2244);
  EXPECT_EQ(out[4].fit, 4.0);
  EXPECT_EQ(out[4].flag, 1);
  EXPECT_EQ(out[69].code, 517);
  EXPECT_EQ(out[69].svh, 128 + 1);
  EXPECT_EQ(out[69].iode, 77);
  EXPECT_EQ(out[69].tgd[1], 2e-9);
  EXPECT_EQ(out[111].week, 888);
  EXPECT_EQ(out[111].iode, 9);
  EXPECT_EQ(out[111].tgd[0], 2.5e-9);
  EXPECT_EQ(out[111].toe.time - nolvex_gpst2time(888 + 1356, 3600).time, 14u);
  EXPECT_EQ(out[0].sat, 0);
}

// 100 rover and 100 base satellites: the records are sized by both stations.
TEST(AnalysisEpochCheck, AHundredSatellitesPerStation) {
  const test_files::TempFolder dir;
  CQcAlgEpoch check(dir / "large.qc");
  nolvex::SObsData rover, base;
  rover.time = base.time = 1.4e9;
  rover.pos = base.pos = {-481819.3, 5507219.9, 3170373.7};
  for (uint16_t sat = 1; sat <= 100; ++sat) {
    for (uint8_t sig : {2, 9}) {
      SObsSig s;
      s.cnrExt = 40;
      s.lockTimeExt = 300;
      s.pseudorange = 2.1e7 + sat;
      s.phaseRange = 2.1e7 + sat;
      rover.sats[sat].sigs[sig] = s;
      base.sats[sat].sigs[sig] = s;
    }
    rover.sats[sat].msmKind = base.sats[sat].msmKind = nolvex::kMsm7;
  }
  nolvex::SQcDynamicDataEpoch zero, reference;
  EXPECT_EQ(check.runZeroBaselineQc(base, rover, nolvex::SNavData(), zero), 0);
  EXPECT_EQ(check.runEpochQc(base, rover, nolvex::SNavData(), rover.pos.data(), reference), 0);
  EXPECT_EQ(check.runEpochQc(base, nolvex::SObsData(), nolvex::SNavData(), rover.pos.data(), reference), -1);
  tool_traceclose();
}

// The real captures as rover and base: framing and conversion only (they hold no pair), every list released.
TEST(AnalysisEpochCheck, RealCapturesConvertWithoutHarm) {
  const std::string data = std::string(LUMO_TEST_DATA_DIR);
  const struct {
    const char* file;
    bool epochs;
  } cases[] = {
      {"/pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", true}, {"/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", true},
      {"/pyrtcm/pygpsdata-MIXED-RTCM3.log", true},        {"/pyrtcm/pygpsdata-RTCMMSM3.log", false},
      {"/gpsd/rtcm3.log", false},                         {"/gpsd/ublox-zed-f9t-rtcm3.log", true},
  };
  for (const auto& c : cases) {
    const analysis_test::Bytes bytes = rtcm3_test::read_file(data + c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    const analysis_test::AlignmentCase state(2244);
    nolvex::SNavData nav;
    nolvex::SObsData rover, base;
    RtcmEpochStream roverStream, baseStream;
    int epochs = 0, satellites = 0;
    for (uint8_t b : bytes) {
      if (readRtcmEpoch(&nav, &rover, roverStream, b, true)) {
        ++epochs;
        satellites += static_cast<int>(rover.sats.size());
        rover.sats.clear();
      }
      readRtcmEpoch(nullptr, &base, baseStream, b, false);
    }
    EXPECT_EQ(epochs > 0 && satellites > 0, c.epochs) << c.file;
  }
}

}  // namespace
