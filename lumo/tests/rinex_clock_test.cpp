// Clock files: satellite clock epochs read, merged over files, a later file's value winning.
#include "rinex_support.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace rinex_test;

namespace {

double bias(const LUMO_NAV_S& nav, int epoch, const char* id) { return nav.pclk[epoch].clk[LUMO_satid2no(id) - 1]; }

TEST(RinexClock, EpochsOfOneFile) {
  auto r = make_records();
  ASSERT_EQ(LUMO_readrnxc(data_path("rinex/clock300.clk").c_str(), &r->nav), 2);
  ASSERT_EQ(r->nav.nc, 2);
  EXPECT_EQ(r->nav.ncmax, 2);
  EXPECT_DOUBLE_EQ(LUMO_timediff(r->nav.pclk[0].time, at(1994, 7, 14, 20, 59, 0)), 0.0);
  EXPECT_DOUBLE_EQ(bias(r->nav, 0, "G16"), -0.223456789012);  // the second line of the same epoch
  EXPECT_FLOAT_EQ(r->nav.pclk[0].std[LUMO_satid2no("G16") - 1], -0.0223456789012f);
  EXPECT_DOUBLE_EQ(bias(r->nav, 0, "R07"), 0.123456789012e-03);
  EXPECT_DOUBLE_EQ(bias(r->nav, 0, "E11"), 0.453456789012e-04);  // a later line of an earlier epoch
  EXPECT_DOUBLE_EQ(bias(r->nav, 1, "G16"), -0.113456789012);
  EXPECT_EQ(bias(r->nav, 1, "R07"), 0.0);
}

TEST(RinexClock, FileListedTwiceYieldsEachEpochOnceWithTheSecondFilesValues) {
  TempDir dir;
  const std::string text = read_file(data_path("rinex/clock300.clk"));
  std::string second = text;
  second.replace(second.find("-0.113456789012E+00"), 19, "-0.999999999999E+00");
  second.erase(second.find("AS E11"));  // E11 only in the first file: its value stays
  write_file(dir.file("a.clk"), text);
  write_file(dir.file("b.clk"), second);
  auto r = make_records();
  ASSERT_EQ(LUMO_readrnxc(dir.file("*.clk").c_str(), &r->nav), 2);
  EXPECT_DOUBLE_EQ(bias(r->nav, 1, "G16"), -0.999999999999);
  EXPECT_DOUBLE_EQ(bias(r->nav, 0, "E11"), 0.453456789012e-04);
  EXPECT_EQ(r->nav.pclk[0].index, 0);
}

// A clock line of an impossible epoch is skipped as one whose epoch cannot be read: it neither starts an epoch
// nor lands in the one its date would roll into.
TEST(RinexClock, LinesOfImpossibleEpochsAreSkipped) {
  const struct {
    const char* epoch;  // replaces G16's 21:00 epoch
    int epochs;
  } cases[] = {
      {"1994 07 14 24 00  0.000000", 1},
      {"1994 07 32 21 00  0.000000", 1},
      {"1994 06 31 21 00  0.000000", 1},
      {"1994 07 14 20 59 60.000000", 1},
      {"1994 07 31 23 59 59.999999", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch);
    const std::string text =
        replaced(read_file(data_path("rinex/clock300.clk")), "1994 07 14 21 00  0.000000", c.epoch);
    ASSERT_FALSE(text.empty());
    TempDir dir;
    write_file(dir.file("x.clk"), text);
    auto r = make_records();
    ASSERT_EQ(LUMO_readrnxc(dir.file("x.clk").c_str(), &r->nav), c.epochs);
    EXPECT_DOUBLE_EQ(bias(r->nav, 0, "G16"), -0.223456789012);
    EXPECT_DOUBLE_EQ(bias(r->nav, 0, "E11"), 0.453456789012e-04);
  }
}

TEST(RinexClock, FilesOfTheOtherKindAreRefused) {
  auto r = make_records();
  EXPECT_EQ(LUMO_readrnxc(data_path("rinex/mixed303.23o").c_str(), &r->nav), 0);
  EXPECT_EQ(r->read(data_path("rinex/clock300.clk")), 0);
  EXPECT_EQ(r->nav.nc, 0);
  EXPECT_EQ(r->obs.n, 0);
}

TEST(RinexClock, CompareByTimeThenFileIndex) {
  const struct {
    double a_seconds;
    int a_index;
    double b_seconds;
    int b_index;
    int sign;
  } rows[] = {
      {0.0, 5, 2e-9, 0, -1}, {2e-9, 0, 0.0, 5, 1}, {5e-10, 3, 0.0, 1, 1}, {0.0, 1, 5e-10, 3, -1}, {0.0, 2, 0.0, 2, 0},
  };
  for (const auto& row : rows) {
    LUMO_PCLK_S a{};
    LUMO_PCLK_S b{};
    a.time = LUMO_timeadd(at(2023, 1, 8, 10, 0, 0), row.a_seconds);
    b.time = LUMO_timeadd(at(2023, 1, 8, 10, 0, 0), row.b_seconds);
    a.index = row.a_index;
    b.index = row.b_index;
    const int got = LUMO_cmp_time_index(&a, &b);
    EXPECT_EQ((got > 0) - (got < 0), row.sign) << row.a_seconds << " " << row.b_seconds;
  }
}

}  // namespace
