// The navigation text file, ordering and thinning of records, path templates over gtime, and the external
// programs through the toolkit's entry points.
#include "program_cases.hpp"
#include "qc_files.h"
#include "qc_memory.h"
#include "qc_signals.h"
#include "qc_test_time.hpp"
#include "qc_time.h"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using test_files::read_file;
using test_files::TempFolder;
using test_files::write_file;

using qc_test::at;

// Navigation data with an ephemeris array indexed by satellite number - 1.
struct Navigation {
  explicit Navigation(int capacity) : ephs(static_cast<size_t>(capacity)) {
    nav.eph = ephs.data();
    nav.nmax = capacity;
  }
  std::vector<eph> ephs;
  nav_data nav{};
};

// An ephemeris with every field of the file set to a value that only a faithful round trip keeps.
eph full_record(int sat, double seed) {
  eph e{};
  e.sat = sat;
  e.iode = 17, e.iodc = 273, e.sva = 3, e.svh = -5, e.code = 517, e.flag = 2;
  e.toe.time = 1673172000u, e.toc.time = 4000000000u, e.ttr.time = 1673170000u;  // one beyond signed 32 bits
  double* reals[] = {&e.A,   &e.e,   &e.i0,  &e.OMG0, &e.omg, &e.M0,   &e.deln, &e.OMGd, &e.idot, &e.crc, &e.crs,
                     &e.cuc, &e.cus, &e.cic, &e.cis,  &e.toes, &e.fit, &e.f0,   &e.f1,   &e.f2,   &e.tgd[0]};
  for (size_t i = 0; i < std::size(reals); ++i) *reals[i] = std::sin(seed + i) * std::pow(10.0, 7.0 - 2.0 * i);
  e.f2 = -0.0;
  e.tgd[0] = std::numeric_limits<double>::denorm_min();
  return e;
}

TEST(QcNavFile, SaveThenReadRestoresEveryField) {
  TempFolder dir;
  Navigation saved(kQcMaxSat);
  for (int k = 0; k < 8; ++k) saved.nav.ion_gps[k] = 1e-8 * (k + 1) / 3.0;
  for (int k = 0; k < 5; ++k) saved.nav.utc_gps[k] = -1e-9 * (k + 1) / 7.0;
  for (const int sat : {satno(1, 5), satno(8, 11), satno(16, 193), satno(32, 60), satno(64, 14)}) {
    saved.ephs[sat - 1] = full_record(sat, sat);
  }
  saved.nav.n = kQcMaxSat;
  ASSERT_EQ(savenav((dir / "nav.txt").c_str(), &saved.nav), 1);

  Navigation read(kQcMaxSat);
  ASSERT_EQ(readnav((dir / "nav.txt").c_str(), &read.nav), 1);
  EXPECT_EQ(read.nav.n, satno(64, 14));  // covers the highest satellite read
  EXPECT_EQ(std::memcmp(read.nav.ion_gps, saved.nav.ion_gps, sizeof saved.nav.ion_gps), 0);
  EXPECT_EQ(std::memcmp(read.nav.utc_gps, saved.nav.utc_gps, sizeof saved.nav.utc_gps), 0);
  EXPECT_EQ(std::memcmp(read.ephs.data(), saved.ephs.data(), sizeof(eph) * read.ephs.size()), 0);
}

TEST(QcNavFile, LinesOfOtherSatellitesOrBeyondTheArrayAreSkipped) {
  TempFolder dir;
  // A line cut after 4095 characters: its rest, which reads like a line of its own, is dropped.
  const std::string long_line = "G07,5," + std::string(kQcNavLineSize - 1 - 6, ' ') + "G09,42";
  write_file(dir / "nav.txt",
             "IONUTC,1e-8,2,3,4,5,6,7,8.5\n"
             "R05,1,2,3,4,1673172000,0,0,26560000\n"
             "G05,10,20,3,0,1673172000,1673172001,1673170000,26560000,0.01\n"
             "E05,1,2,3,4,1673172000\n"          // satellite 64: beyond an array of 32
             "no comma here\n"
             "X01,1,2\n" +
                 long_line + "\n"
             "G05,11,21,3,0,1673172000,,1673170000\n"  // a later line for G05 replaces the first; its gap ends it
             "G06, 7, 8\n");
  Navigation nav(32);
  nav.nav.utc_gps[7] = 9.0;
  ASSERT_EQ(readnav((dir / "nav.txt").c_str(), &nav.nav), 1);
  EXPECT_EQ(nav.nav.ion_gps[0], 1e-8);
  EXPECT_EQ(nav.nav.ion_gps[7], 8.5);
  for (const double u : nav.nav.utc_gps) EXPECT_EQ(u, 0.0);
  const eph& g5 = nav.ephs[4];
  EXPECT_EQ(g5.sat, 5);
  EXPECT_EQ(g5.iode, 11);
  EXPECT_EQ(g5.toe.time, 1673172000u);
  EXPECT_EQ(g5.toc.time, 0u);
  EXPECT_EQ(g5.A, 0.0);
  EXPECT_EQ(nav.ephs[6].iode, 5);
  EXPECT_EQ(nav.ephs[8].sat, 0);
  EXPECT_EQ(nav.ephs[5].iodc, 8);  // blanks before a number are skipped
  EXPECT_EQ(nav.nav.n, 7);
  EXPECT_EQ(readnav((dir / "missing.txt").c_str(), &nav.nav), 0);
  EXPECT_EQ(savenav((dir / "no-such-folder/nav.txt").c_str(), &nav.nav), 0);
}

TEST(QcNavFile, DuplicatesOfTheSameIssueAreThinnedOut) {
  Navigation n(0);
  auto record = [](int sat, int iode, uint32_t ttr, uint32_t toe) {
    eph e{};
    e.sat = sat, e.iode = iode, e.ttr.time = ttr, e.toe.time = toe;
    return e;
  };
  n.ephs = {record(3, 10, 100, 200), record(3, 10, 100, 200), record(3, 11, 100, 200), record(5, 10, 50, 200)};
  auto* heap = static_cast<eph*>(nv_malloc(sizeof(eph) * n.ephs.size()));
  std::memcpy(heap, n.ephs.data(), sizeof(eph) * n.ephs.size());
  nav_data nav{};
  nav.eph = heap;
  nav.n = nav.nmax = 4;
  uniqnav(&nav);
  ASSERT_EQ(nav.n, 3);
  EXPECT_EQ(nav.nmax, 3);
  EXPECT_EQ(nav.eph[0].sat, 5);  // earliest transmission first
  EXPECT_EQ(nav.eph[1].iode, 10);
  EXPECT_EQ(nav.eph[2].iode, 11);
  freenav(&nav, 0);
  EXPECT_EQ(nav.n, 3);
  freenav(&nav, kQcFreeEph);
  EXPECT_EQ(nav.eph, nullptr);
  EXPECT_EQ(nav.n + nav.nmax, 0);
}

TEST(QcObservations, SortedByTimeReceiverAndSatelliteInEpochs) {
  auto record = [](double t, int rcv, int sat) {
    obs_record o{};
    o.time = timeadd(at(2025, 3, 11, 12), t);
    o.rcv = static_cast<uint8_t>(rcv);
    o.sat = static_cast<uint8_t>(sat);
    return o;
  };
  const struct {
    const char* what;
    std::vector<obs_record> records;
    int epochs;
    std::vector<std::pair<int, int>> order;  // (rcv, sat) after sorting
  } cases[] = {
      {"one epoch in mixed order",
       {record(0, 2, 9), record(0, 1, 7), record(0, 2, 3), record(0, 1, 2), record(0, 1, 7)},
       1,
       {{1, 2}, {1, 7}, {2, 3}, {2, 9}}},
      {"0.02 s apart: one epoch", {record(0.02, 1, 1), record(0, 1, 2)}, 1, {{1, 1}, {1, 2}}},
      {"0.03 s apart: two", {record(0.03, 1, 1), record(0, 1, 2)}, 2, {{1, 2}, {1, 1}}},
      {"same satellite, times within the tolerance: both kept", {record(0, 1, 4), record(0.01, 1, 4)}, 1,
       {{1, 4}, {1, 4}}},
  };
  for (const auto& c : cases) {
    std::vector<obs_record> records = c.records;
    obs_set obs{static_cast<int>(records.size()), 0, records.data()};
    EXPECT_EQ(sortobs(&obs), c.epochs) << c.what;
    ASSERT_EQ(obs.n, static_cast<int>(c.order.size())) << c.what;
    for (int i = 0; i < obs.n; ++i) {
      EXPECT_EQ(std::make_pair(int{records[i].rcv}, int{records[i].sat}), c.order[i]) << c.what << " " << i;
    }
  }
  obs_set empty{0, 0, nullptr};
  EXPECT_EQ(sortobs(&empty), 0);
  obs_set heap{1, 1, static_cast<obs_record*>(nv_calloc(1, sizeof(obs_record)))};
  freeobs(&heap);
  EXPECT_EQ(heap.data, nullptr);
  EXPECT_EQ(heap.n + heap.nmax, 0);
}

TEST(QcFiles, PathTemplatesWithTheToolkitsTime) {
  char out[kQcPathSize];
  EXPECT_EQ(reppath("/qc/%Y%m%d_%h.qc", out, at(2025, 3, 11, 15, 52), "", ""), 1);
  EXPECT_STREQ(out, "/qc/20250311_15.qc");
  EXPECT_EQ(reppath("%ha%hb%hc%H", out, at(2099, 12, 31, 23), nullptr, nullptr), 1);
  EXPECT_STREQ(out, "211812x");
  EXPECT_EQ(reppath("%Y", out, gtime{}, "", ""), -1);
  EXPECT_EQ(reppath("/qc/plain.qc", out, gtime{}, "", ""), 0);
  EXPECT_STREQ(out, "/qc/plain.qc");
  EXPECT_EQ(reppath(nullptr, out, gtime{}, "", ""), -1);
}

TEST(QcFiles, EarthRotationAtAGpsTime) {
  erp_entry entries[2] = {{60000.0, 1e-6, 2e-6, 1e-8, -1e-8, -0.1, 0.002}, {60001.0, 3e-6, 4e-6, 0, 0, -0.102, 0.003}};
  const erp_data erp{2, 2, entries};
  const struct {
    gtime utc;  // the GPS time asked is 18 s later
    double values[4];
  } cases[] = {
      {at(2023, 2, 25, 12), {2e-6, 3e-6, -0.101, 0.0025}},                              // MJD 60000.5: midway
      {at(2023, 2, 24, 0), {1e-6 - 1e-8, 2e-6 + 1e-8, -0.1 + 0.002, 0.002}},          // a day before: rates
      {at(2023, 2, 27, 0), {3e-6, 4e-6, -0.102 - 0.003, 0.003}},                        // a day after the last
  };
  for (const auto& c : cases) {
    double values[kQcErpValues] = {};
    ASSERT_EQ(geterp(&erp, timeadd(c.utc, 18.0), values), 1);
    for (int i = 0; i < kQcErpValues; ++i) EXPECT_NEAR(values[i], c.values[i], 1e-12) << i;
  }
  const erp_data empty{0, 0, nullptr};
  double values[kQcErpValues] = {7, 7, 7, 7};
  EXPECT_EQ(geterp(&empty, at(2023, 2, 25), values), 0);
  EXPECT_EQ(values[0], 7.0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Toolkit, ExternalPrograms, testing::Values(ProgramEntries{execcmd, rtk_uncompress}));
