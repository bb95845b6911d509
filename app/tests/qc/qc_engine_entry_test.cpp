// The engine's entry: time converters, C linkage, and epochs the entry must
// refuse or survive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qc_engine.h"
#include "qc_epoch_lines.hpp"
#include "qc_time.h"
#include "qc_trace.h"

extern "C" int qc_engine_c_linkage(void);

namespace {

using test_files::TempFolder;

TEST(QcEngineEntry, CallableFromC) { EXPECT_EQ(qc_engine_c_linkage(), 1); }

TEST(QcEngineEntry, GpsSecondsToUtcRoundToTheMillisecondWithCarry) {
  const double start = qc_test::at(2023, 1, 8, 10, 0, 0).time;  // GPS; UTC is 18 s behind
  const struct {
    double fraction;
    int second, millisecond;
  } cases[] = {{0.0, 42, 0}, {0.04, 42, 40}, {0.5, 42, 500}, {0.9994, 42, 999}, {0.9996, 43, 0}};
  for (const auto& c : cases) {
    utc_time utc{};
    EXPECT_EQ(nolvex_gpsTimeToUtcTime(start + c.fraction, &utc), c.millisecond) << c.fraction;
    EXPECT_EQ(utc.year, 2023);
    EXPECT_EQ(utc.month, 1);
    EXPECT_EQ(utc.day, 8);
    EXPECT_EQ(utc.hour, 9);
    EXPECT_EQ(utc.minute, 59);
    EXPECT_EQ(utc.second, c.second) << c.fraction;
    EXPECT_EQ(utc.millisecond, c.millisecond) << c.fraction;
  }
  const utc_time half{2023, 1, 8, 9, 59, 42, 500};
  double out = 0.0;
  EXPECT_EQ(nolvex_utcTimeToGpsTime(&half, &out), start + 0.5);
  EXPECT_EQ(out, start + 0.5);
}

TEST(QcEngineEntry, WeekConvertersAreTheToolkits) {
  const gtime t = nolvex_gpst2time(2244, 36000.25);
  EXPECT_EQ(t.time, gpst2time(2244, 36000.25).time);
  EXPECT_EQ(nolvex_bdt2time(888, 10.0).time, bdt2time(888, 10.0).time);
  EXPECT_EQ(nolvex_bdt2gpst(t).time, bdt2gpst(t).time);
}

// A two-satellite epoch at one point; the engine computes no position (no
// ephemerides), so only the gates before the checks can be seen: they must
// write nothing and keep the result block untouched.
TEST(QcEngineEntry, EpochsWithoutUsableRecordsWriteNothing) {
  const gtime t = qc_test::at(2023, 1, 8, 10, 0, 0);
  const nav_data nav{};
  struct Order {
    const char* name;
    std::vector<uint8_t> receivers;
  } orders[] = {{"base first", {2, 2, 1, 1}}, {"rover only", {1, 1}}, {"empty", {}}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    std::vector<obs_record> records;
    for (uint8_t rcv : o.receivers) {
      obs_record r{};
      r.time = t;
      r.sat = static_cast<uint8_t>(3 + records.size());
      r.rcv = rcv;
      r.P[0] = 2.2e7;
      records.push_back(r);
    }
    for (int flag : {0, 1}) {
      const TempFolder dir;
      nolvex_gnssInit((dir / "epoch.qc").c_str());
      const obs_set set{static_cast<int32_t>(records.size()), 0, records.data()};
      qc_result_block result{};
      EXPECT_EQ(nolvex_rtcmQC(flag, &set, &nav, qc_epoch::kPoint, qc_epoch::kPoint, &result), 0);
      tool_traceclose();
      EXPECT_EQ(test_files::read_file(dir / "epoch.qc"), "");
      EXPECT_EQ(result.sats[0][2].prn, 0);
    }
  }
}

TEST(QcEngineEntry, WithoutAnOpenResultChannelLinesGoNowhereOrToStandardError) {
  const gtime t = qc_test::at(2023, 1, 8, 10, 0, 0);
  qc_epoch::Epoch e;
  double rs[3];
  qc_epoch::satellite_at(0.0, 1.0, rs);
  e.add(1, 3, rs, t).P[0] = 2.2e7;
  qc_state state{};
  for (int i = 0; i < 3; ++i) state.opt.base_pos[i] = state.true_pos[i] = qc_epoch::kPoint[i];
  const sat_states states = e.states();

  tool_traceclose();  // as before any run
  nolvex_zero_qc(&state, e.obs.data(), e.rovers, e.bases, nullptr, &states, nullptr);

  const TempFolder dir;
  testing::internal::CaptureStderr();
  nolvex_gnssInit((dir / "missing-folder/run.qc").c_str());
  for (int k = 0; k < 5; ++k) nolvex_zero_qc(&state, e.obs.data(), e.rovers, e.bases, nullptr, &states, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  tool_traceclose();
  EXPECT_NE(err.find("tool trace file open error!\n"), std::string::npos);
  EXPECT_NE(err.find("$G,PRQD-L1,3,0.000,"), std::string::npos) << err;
}

}  // namespace
