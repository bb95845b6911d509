// Solution text read back: single lines of every kind through the stream input (the decoder's edge cases and
// bad input), solution files (header, sorting, limits, unreadable files), position lists, and the status files
// of real engine runs read into status records.
#include "lumo_rtk.h"
#include "nmea_sentence.hpp"
#include "relative_support.hpp"
#include "solution_text_support.hpp"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace solution_files_test {

using namespace solution_text;
using test_files::TempFolder;

constexpr double kGpsMinusUtc = 18.0;  // s, since 2017
constexpr double kJst = 9 * 3600.0;

LUMO_TIME_S gps(double y, double mo, double d, double h, double mi, double s) { return reference::utc(y, mo, d, h, mi, s); }

struct LineCase {
  const char* name;
  std::string line;
  int format, time_system, deg_format, qflag;
  int added;
  LUMO_TIME_S time;      // checked when set
  int status;
};

TEST(SolutionDecode, LinesOfEveryKind) {
  const std::string llh = " 35.500000000 139.750000000 50.0000";
  std::string many = "2023/01/08 10:00:00.000 -3957199.1 3310199.5 3737711.9 1 12";
  for (int i = 0; i < 70; ++i) many += " 0.5";
  const LineCase cases[] = {
      {"two-digit year 24", "24/01/08 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 1, gps(2024, 1, 8, 10, 0, 0), 1},
      {"two-digit year 85", "85/01/08 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 1, gps(1985, 1, 8, 10, 0, 0), 1},
      {"UTC", "2023/01/08 10:00:00.000" + llh + " 1 12", 0, 1, 0, 0, 1,
       LUMO_timeadd(gps(2023, 1, 8, 10, 0, 0), kGpsMinusUtc), 1},
      {"JST 09:00 is 00:00 UTC", "2023/01/08 09:00:00.000" + llh + " 1 12", 0, 2, 0, 0, 1,
       LUMO_timeadd(gps(2023, 1, 8, 0, 0, 0), kGpsMinusUtc), 1},
      {"week 3000", "3000 36000.000" + llh + " 2 9", 0, 0, 0, 0, 1, LUMO_gpst2time(3000, 36000.0), 2},
      {"week 3001", "3001 36000.000" + llh + " 2 9", 0, 0, 0, 0, 0, {}, 0},
      {"seconds of week 604800", "2244 604800.000" + llh + " 2 9", 0, 0, 0, 0, 0, {}, 0},
      {"month 13", "2023/13/08 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"day 32", "2023/01/32 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"29 February 2023", "2023/02/29 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"29 February 2024", "2024/02/29 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 1, gps(2024, 2, 29, 10, 0, 0), 1},
      {"day 8.5", "2023/01/8.5 10:00:00.000" + llh + " 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"31 April in a position list", "2023 04 31 12:00:00.000 -3957199.1 3310199.5 3737711.9", 5, 0, 0, 0, 0, {}, 0},
      {"three numbers: status 0", "2023/01/08 10:00:00.000" + llh, 0, 0, 0, 0, 1, gps(2023, 1, 8, 10, 0, 0), 0},
      {"three numbers with a quality filter", "2023/01/08 10:00:00.000" + llh, 0, 0, 0, LUMO_SOLQ_FIX, 0, {}, 0},
      {"status 9 reads as 0", "2023/01/08 10:00:00.000" + llh + " 9 12", 0, 0, 0, 0, 1, {}, 0},
      {"d/m/s needs seven numbers", "2023/01/08 10:00:00.000 35 30 0.0 139 45 0.0", 0, 0, 1, 0, 0, {}, 0},
      {"two numbers", "2023/01/08 10:00:00.000 35.5 139.75", 0, 0, 0, 0, 0, {}, 0},
      {"text where a number belongs", "2023/01/08 10:00:00.000 35.5 north 50.0 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"nan", "2023/01/08 10:00:00.000 35.5 nan 50.0 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"inf", "2023/01/08 10:00:00.000 -3957199.1 inf 3737711.9 1 12", 1, 0, 0, 0, 0, {}, 0},
      // Finite numbers whose values overflow the solution's fields.
      {"a deviation of 1e200 rotated", "2023/01/08 10:00:00.000" + llh + " 1 12 1e200 0.1 0.1", 0, 0, 0, 0, 0, {}, 0},
      {"a deviation of 1e20, beyond a float", "2244 36000.000 -3957199.1 3310199.5 3737711.9 1 12 1e20 0.1 0.1", 1, 0,
       0, 0, 0, {}, 0},
      {"an age of 1e39, beyond a float", "2244 36000.000 -3957199.1 3310199.5 3737711.9 1 12 0.1 0.1 0.1 0 0 0 1e39",
       1, 0, 0, 0, 0, {}, 0},
      // A standard deviation is a root, never negative (a covariance term may be).
      {"a deviation of -1", "2023/01/08 10:00:00.000" + llh + " 1 12 0.1 -1 0.1", 0, 0, 0, 0, 0, {}, 0},
      {"an ECEF deviation of -1", "2244 36000.000 -3957199.1 3310199.5 3737711.9 1 12 -1 0.1 0.1", 1, 0, 0, 0, 0, {},
       0},
      {"a velocity deviation of -1",
       "2244 36000.000 -3957199.1 3310199.5 3737711.9 1 12 0.1 0.1 0.1 0 0 0 1.5 5.3 0.1 0.1 0.1 0.01 -1 0.01", 1,
       0, 0, 0, 0, {}, 0},
      {"a baseline deviation of -1", "2023/01/08 10:00:00.000 100.0 -50.0 2.5 2 9 0.1 0.1 -1", 2, 0, 0, 0, 0, {}, 0},
      {"negative covariance terms", "2023/01/08 10:00:00.000" + llh + " 1 12 0.1 0.1 0.1 -0.01 -0.01 -0.01", 0, 0, 0,
       0, 1, gps(2023, 1, 8, 10, 0, 0), 1},
      {"more than 64 numbers", many, 1, 0, 0, 0, 1, gps(2023, 1, 8, 10, 0, 0), 1},
      {"baseline", "2023/01/08 10:00:00.000 100.0 -50.0 2.5 2 9", 2, 0, 0, 0, 1, gps(2023, 1, 8, 10, 0, 0), 2},
      {"position list format", "2023 01 08 12:00:00.000 -3957199.1 3310199.5 3737711.9", 5, 0, 0, 0, 1,
       gps(2023, 1, 8, 0, 0, 0), 1},
      {"status lines decode as nothing in format 4", "2023/01/08 10:00:00.000" + llh, 4, 0, 0, 0, 0, {}, 0},
      {"$POS", "$POS,2244,36000.000,6,-3957199.1,3310199.5,3737711.9,0.1,0.2,0.3", 0, 0, 0, 0, 1,
       LUMO_gpst2time(2244, 36000.0), 6},
      {"$POS without deviations", "$POS,2244,36000.000,5,-3957199.1,3310199.5,3737711.9", 0, 0, 0, 0, 1, {}, 5},
      {"$POS with five values", "$POS,2244,36000.000,5,-3957199.1,3310199.5", 0, 0, 0, 0, 0, {}, 0},
      {"$POS with status 0", "$POS,2244,36000.000,0,-3957199.1,3310199.5,3737711.9", 0, 0, 0, 0, 0, {}, 0},
      {"$POS in week 0", "$POS,0,36000.000,5,-3957199.1,3310199.5,3737711.9", 0, 0, 0, 0, 0, {}, 0},
      {"$POS at the centre", "$POS,2244,36000.000,5,0,0,0", 0, 0, 0, 0, 0, {}, 0},
      {"$POS with nan", "$POS,2244,36000.000,5,-3957199.1,3310199.5,3737711.9,nan", 0, 0, 0, 0, 0, {}, 0},
      {"$POS with a deviation of 1e200", "$POS,2244,36000.000,5,-3957199.1,3310199.5,3737711.9,0.1,1e200,0.1", 0, 0, 0,
       0, 0, {}, 0},
      // Positions from which no finite latitude, longitude and height follow; one far out whose height is finite.
      {"$POS at 1e200", "$POS,2244,36000.000,1,1e200,1e200,1e200,0.1,0.1,0.1", 0, 0, 0, 0, 0, {}, 0},
      {"$POS at DBL_MAX", "$POS,2244,36000.000,1,-1.7976931348623157e308,3310199.5,3737711.9", 0, 0, 0, 0, 0, {}, 0},
      {"ECEF 1e154 each", "2244 36000.000 1e154 1e154 1e154 1 12", 1, 0, 0, 0, 0, {}, 0},
      {"ECEF 1e150 each", "2244 36000.000 1e150 1e150 1e150 1 12", 1, 0, 0, 0, 1, LUMO_gpst2time(2244, 36000.0), 1},
      {"a height of 1e300", "2023/01/08 10:00:00.000 35.5 139.75 1e300 1 12", 0, 0, 0, 0, 0, {}, 0},
      {"a position list at -1e200", "2023 01 08 12:00:00.000 -1e200 3310199.5 3737711.9", 5, 0, 0, 0, 0, {}, 0},
      {"$VELACC", "$VELACC,2244,36000.000,5,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", 0, 0, 0, 0, 0, {}, 0},
      {"$SAT", "$SAT,2244,36000.000,G05,1,90.0,30.0,0.1,0.0,1,45.0,0,0,1,0,0,0", 0, 0, 0, 0, 0, {}, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_SOLOPT_S opt = options(c.format, c.time_system);
    opt.deg_format = c.deg_format;
    SolutionBuffer b;
    EXPECT_EQ(b.feed(c.line + "\r\n", &opt, c.qflag), c.added);
    if (c.added != 1) continue;
    EXPECT_EQ(b[0].status, c.status);
    if (c.time.time) {
      EXPECT_EQ(LUMO_timediff(b[0].time, c.time), 0.0);
    }
  }
}

// The values of an ECEF line with velocity columns, and a $POS line's deviations, land where they belong.
TEST(SolutionDecode, ColumnsIntoTheirFields) {
  SolutionBuffer b;
  const LUMO_SOLOPT_S ecef = options(1);
  ASSERT_EQ(b.feed("2244 36000.000 -3957199.1 3310199.5 3737711.9 1 12 0.02 0.03 0.04 -0.02 0.01 0.00 1.50 5.3 "
                   "0.1 -0.2 0.3 0.01 0.02 0.03 -0.01 0.005 0.004\n",
                   &ecef),
            1);
  const LUMO_SOL_S& s = b[0];
  const double pos_vel[6] = {-3957199.1, 3310199.5, 3737711.9, 0.1, -0.2, 0.3};
  const float pos_cov[6] = {0.0004f, 0.0009f, 0.0016f, -0.0004f, 0.0001f, 0.0f};
  const float vel_cov[6] = {0.0001f, 0.0004f, 0.0009f, -0.0001f, 0.000025f, 0.000016f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(s.pos_vel[i], pos_vel[i]) << i;
    EXPECT_FLOAT_EQ(s.pos_cov[i], pos_cov[i]) << i;
    EXPECT_FLOAT_EQ(s.vel_cov[i], vel_cov[i]) << i;
  }
  EXPECT_EQ(s.sat_count, 12);
  EXPECT_FLOAT_EQ(s.age, 1.5f);
  EXPECT_FLOAT_EQ(s.ratio, 5.3f);
  // A negative value is no deviation: its variance stays unknown (the relative engine's lines hold the fixed
  // position there).
  ASSERT_EQ(b.feed("$POS,2244,36001.000,6,1.0,2.0,3.0,0.1,-1,0.3\n", nullptr), 1);
  const float pos_sd[3] = {0.01f, 0.0f, 0.09f};
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(b[1].pos_cov[i], pos_sd[i]);
  EXPECT_EQ(b[1].pos_vel[3], 0.0);
}

// Reference-position comments set the buffer's reference in each way of writing it; a short one leaves it.
TEST(SolutionDecode, ReferencePositionComments) {
  const double pos[3] = {35.5 * reference::kDeg, 139.75 * reference::kDeg, 40.0};
  double expected[3];
  LUMO_pos2ecef(pos, expected);
  struct Case {
    const char* name;
    std::string comment;
    int format, deg_format;
    bool set;
  };
  const Case cases[] = {
      {"degrees", "% ref pos   :  35.500000000  139.750000000    40.0000", 2, 0, true},
      {"d/m/s", "% ref pos   :   35 30 00.00000  139 45 00.00000    40.0000", 0, 1, true},
      {"slave pos", "% slave pos : 35.5 139.75 40.0", 0, 0, true},
      {"ECEF", "% ref pos : " + std::to_string(expected[0]) + " " + std::to_string(expected[1]) + " " +
                   std::to_string(expected[2]),
       1, 0, true},
      {"two numbers", "% ref pos   : 35.5 139.75", 2, 0, false},
      {"d/m/s with six numbers", "% ref pos   : 35 30 0 139 45 0", 0, 1, false},
      {"no colon", "% ref pos 35.5 139.75 40.0", 2, 0, false},
      {"nan", "% ref pos : 35.5 nan 40.0", 2, 0, false},
      {"ECEF 1e200", "% ref pos : 1e200 1e200 1e200", 1, 0, false},
      {"a height of 1e300", "% ref pos : 35.5 139.75 1e300", 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_SOLOPT_S opt = options(c.format);
    opt.deg_format = c.deg_format;
    SolutionBuffer b;
    EXPECT_EQ(b.feed(c.comment + "\r\n", &opt), 0);
    if (c.set) {
      EXPECT_LT(reference::distance(b->ref_pos, expected), 1e-3);
    } else {
      EXPECT_EQ(LUMO_norm(b->ref_pos, 3), 0.0);
    }
  }
}

// Bad input never adds a solution and never keeps the stream from the next good line.
TEST(SolutionDecode, BadInputIsDroppedAndTheStreamRecovers) {
  const std::string good = "2023/01/08 10:00:00.000 35.5 139.75 50.0 1 12\n";
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 37 + 11) & 0xFF);
  struct Case {
    const char* name;
    std::string text;
    int added;  // with the good line after it
  };
  const Case cases[] = {
      {"a line of digits beyond 8191 characters", std::string(20000, '7'), 1},
      {"a time and 9000 digits", "2023/01/08 10:00:00.000 " + std::string(9000, '5'), 1},
      {"binary garbage", garbage, 1},
      // The first 8191 characters are a line of their own, the rest another.
      {"a good line padded past 8191 characters", "2023/01/08 10:00:00.000 35.5 139.75 50.0 1 12" +
                                                      std::string(8200, ' ') + "35.5 139.75 50.0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionBuffer b;
    EXPECT_EQ(b.feed(c.text + "\n" + good, nullptr), c.added);
  }
}

// A reference to a file in a temporary folder, and the reader's path list.
struct Files {
  TempFolder folder;
  std::vector<std::string> names;
  std::vector<char*> paths;
  Files& add(const std::string& name, const std::string& content) {
    test_files::write_file(folder / name, content);
    return add_path(folder / name);
  }
  Files& add_path(const std::string& path) {
    names.push_back(path);
    paths.clear();
    for (std::string& n : names) paths.push_back(&n[0]);
    return *this;
  }
  int read(SolutionBuffer& b, LUMO_TIME_S ts = {}, LUMO_TIME_S te = {}, double tint = 0.0, int qflag = 0) {
    return LUMO_readsolt(paths.data(), static_cast<int>(paths.size()), ts, te, tint, qflag, b.get());
  }
};

std::string header(const LUMO_SOLOPT_S& opt) { return header_of(opt); }

TEST(SolutionFiles, HeaderSetsTheFormatAndFilesAreSortedAcrossFiles) {
  LUMO_SOLOPT_S ecef_utc = options(1, 1, 1);
  std::snprintf(ecef_utc.separator, sizeof ecef_utc.separator, ",");
  Files f;
  f.add("later.pos", header(ecef_utc) + "2023/01/08 10:00:02.000,-3957199.1,3310199.5,3737711.9,1,12\r\n"
                                        "2023/01/08 10:00:01.000,-3957199.1,3310199.5,3737711.9,2,12\r\n");
  f.add("earlier.pos", "% GPST latitude(deg)\t\n2023/01/08 10:00:00.000\t35.5\t139.75\t50.0\t5\t8\r\n");
  SolutionBuffer b;
  ASSERT_EQ(f.read(b), 1);
  ASSERT_EQ(b->count, 3);
  EXPECT_EQ(b->capacity, 3);
  EXPECT_EQ(b->end, 2);
  EXPECT_EQ(b[0].status, 5);
  EXPECT_EQ(LUMO_timediff(b[1].time, LUMO_timeadd(gps(2023, 1, 8, 10, 0, 1), kGpsMinusUtc)), 0.0);
  EXPECT_EQ(b[1].status, 2);
  EXPECT_EQ(b[2].status, 1);

  SolutionBuffer fixed;
  ASSERT_EQ(f.read(fixed, {}, {}, 0.0, LUMO_SOLQ_FIX), 1);
  EXPECT_EQ(fixed->count, 1);
  SolutionBuffer window;
  ASSERT_EQ(f.read(window, LUMO_timeadd(gps(2023, 1, 8, 10, 0, 1), kGpsMinusUtc), {}, 2.0), 1);
  EXPECT_EQ(window->count, 1);  // 10:00:02 UTC is on no even GPS second
}

TEST(SolutionFiles, HeaderAfterAHundredLinesIsNotRead) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "% comment\r\n";
  text += header(options(0, 2)) + "2023/01/08 09:00:00.000 35.5 139.75 50.0 1 12\r\n";
  Files f;
  f.add("late.pos", text);
  SolutionBuffer b;
  ASSERT_EQ(f.read(b), 1);
  EXPECT_EQ(LUMO_timediff(b[0].time, gps(2023, 1, 8, 9, 0, 0)), 0.0);  // GPS time, not JST
}

TEST(SolutionFiles, UnreadableAndEmptyFilesGiveNothing) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: the path names no file; "/": a folder
  };
  const Case cases[] = {{"missing", nullptr}, {"folder", "/"}, {"empty", ""}, {"only a header", "%  GPST\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files f;
    if (!c.content) {
      f.add_path(f.folder / "missing.pos");
    } else if (std::string(c.content) == "/") {
      f.add_path(f.folder.path());
    } else {
      f.add("file.pos", c.content);
    }
    SolutionBuffer b;
    EXPECT_EQ(f.read(b), 0);
    EXPECT_EQ(b->count, 0);
  }
  SolutionBuffer b;
  EXPECT_EQ(LUMO_readsol(nullptr, 1, b.get()), 0);
  EXPECT_EQ(LUMO_readsol(nullptr, 0, nullptr), 0);
}

// A file of NMEA sentences: a GGA whose altitude is nan is skipped, and the next one is the file's solution.
TEST(SolutionFiles, NmeaSentenceWithANanAltitudeIsSkipped) {
  const std::string good = "GNGGA,120002.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000";
  Files f;
  f.add("nmea.log", nmea_line("GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,080123,0.0,E,A") +
                        nmea_line("GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,nan,M,-38.469,M,1.5,0000") +
                        nmea_line(good));
  SolutionBuffer b;
  ASSERT_EQ(LUMO_readsol(f.paths.data(), 1, b.get()), 1);
  ASSERT_EQ(b->count, 1);
  EXPECT_EQ(LUMO_timediff(b[0].time, LUMO_timeadd(gps(2023, 1, 8, 12, 0, 2), kGpsMinusUtc)), 0.0);
  double pos[3];
  LUMO_ecef2pos(b[0].pos_vel, pos);
  EXPECT_NEAR(pos[2], 0.0, 1e-6);
}

// A status line at 1e200 m is no solution: read with a sound one and written back in every format, nothing
// written holds a number that is not finite.
TEST(SolutionFiles, APositionWithoutAFiniteHeightIsNotRead) {
  Files f;
  f.add("run.stat", "$POS,2244,36000.000,1,1e200,1e200,1e200,0.1,0.1,0.1\n"
                    "$POS,2244,36001.000,1,-3957199.1,3310199.5,3737711.9,0.1,0.1,0.1\n");
  SolutionBuffer b;
  ASSERT_EQ(LUMO_readsol(f.paths.data(), 1, b.get()), 1);
  ASSERT_EQ(b->count, 1);
  EXPECT_EQ(LUMO_timediff(b[0].time, LUMO_gpst2time(2244, 36001.0)), 0.0);
  const double rb[3] = {-3957000.0, 3310000.0, 3737000.0};
  for (int format = 0; format <= 3; ++format) {
    const std::string line = line_of(b[0], options(format), rb);
    EXPECT_FALSE(line.empty()) << format;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
  }
}

// Without a header, or with a title that ends its line, the defaults hold: blanks between the columns.
TEST(SolutionFiles, NoHeaderReadsWithTheDefaults) {
  for (const char* header : {"", "%  UTC latitude(deg)\r\n"}) {
    SCOPED_TRACE(header);
    Files f;
    f.add("plain.pos", std::string(header) + "2023/01/08 10:00:00.000 35.5 139.75 50.0 1 12\r\n$_DISCONNECT\r\n");
    SolutionBuffer b;
    ASSERT_EQ(f.read(b), 1);
    EXPECT_EQ(b->count, 1);
  }
}

TEST(SolutionFiles, PositionListReadsAsFixSolutions) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  char line[128];
  std::string text = "+SITE/INF\n GSI positions of a test site\n-SITE/INF\n";
  for (int day = 8; day <= 10; ++day) {
    std::snprintf(line, sizeof line, "2023 01 %02d 12:00:00.000 %.4f %.4f %.4f\n", day, truth[0], truth[1] + day,
                  truth[2]);
    text += line;
  }
  Files f;
  f.add("site.pos", text);
  SolutionBuffer b;
  ASSERT_EQ(f.read(b), 1);
  ASSERT_EQ(b->count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i].status, LUMO_SOLQ_FIX);
    EXPECT_EQ(LUMO_timediff(b[i].time, gps(2023, 1, 8 + i, 0, 0, 0)), 0.0);
    EXPECT_NEAR(b[i].pos_vel[1], truth[1] + 8 + i, 1e-4);
  }
}

// Engine status files at level 2: one record per "$SAT" line with its values, and the "$POS" lines through the
// stream input give the float states.
struct Expected {
  LUMO_TIME_S time;
  int sat, frequency;
  LUMO_SSAT_S ssat;
};

void expect_status_file(const std::string& path_without_extension, const std::vector<Expected>& sats,
                        const std::vector<std::array<double, 4>>& positions) {
  StatusBuffer s;
  std::string path = path_without_extension;
  char* paths[] = {&path[0]};
  ASSERT_EQ(LUMO_readsolstat(paths, 1, &s.b), 1);
  ASSERT_EQ(s.b.count, static_cast<int>(sats.size()));
  for (int i = 0; i < s.b.count; ++i) {
    SCOPED_TRACE(i);
    const LUMO_SOLSTAT_S& r = s.b.data[i];
    const Expected& e = sats[static_cast<size_t>(i)];
    const int f = e.frequency - 1;
    EXPECT_NEAR(LUMO_timediff(r.time, e.time), 0.0, 0.0005);
    EXPECT_EQ(r.satellite, e.sat);
    EXPECT_EQ(r.frequency, e.frequency);
    EXPECT_NEAR(r.azimuth, e.ssat.az_el[0], 0.05 * reference::kDeg + 1e-6);
    EXPECT_NEAR(r.elevation, e.ssat.az_el[1], 0.05 * reference::kDeg + 1e-6);
    // Four decimals, then a float: a residual of kilometres keeps only its float's digits.
    auto residual_tolerance = [](double value) { return 0.00005 + 1e-6 + std::fabs(value) * FLT_EPSILON; };
    EXPECT_NEAR(r.code_residual, e.ssat.res_code[f], residual_tolerance(e.ssat.res_code[f]));
    EXPECT_NEAR(r.phase_residual, e.ssat.res_phase[f], residual_tolerance(e.ssat.res_phase[f]));
    EXPECT_EQ(r.flags, e.ssat.valid_freq[f] * 32 + (e.ssat.slip[f] & 3) * 8 + e.ssat.fix[f]);
    EXPECT_NEAR(r.snr, e.ssat.snr[f], 50.0);
    EXPECT_EQ(r.lock_count, static_cast<uint16_t>(e.ssat.lock[f]));
    EXPECT_EQ(r.outage_count, e.ssat.outage[f]);
    EXPECT_EQ(r.slip_count, e.ssat.slip_count[f]);
    EXPECT_EQ(r.reject_count, e.ssat.reject_count[f]);
  }
  SolutionBuffer b;
  b.feed(test_files::read_file(path + ".stat"), nullptr);
  ASSERT_EQ(b->count, static_cast<int>(positions.size()));
  for (int i = 0; i < b->count; ++i) {
    EXPECT_EQ(b[i].status, positions[static_cast<size_t>(i)][3]);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(b[i].pos_vel[j], positions[static_cast<size_t>(i)][j], 0.00005 + 1e-6);
  }
}

class StatusFiles : public relative_test::DerivedSky {
 protected:
  // Runs the engine over epochs with the status file open at level 2, noting what its lines must hold.
  template <typename Epoch>
  void run(relative_test::Engine& e, const std::vector<Epoch>& epochs, const LUMO_NAV_S& nav, const std::string& path,
           int frequencies) {
    ASSERT_EQ(LUMO_rtkopenstat((path + ".stat").c_str(), 2), 1);
    for (const Epoch& epoch : epochs) {
      e.pos(records(epoch), nav);
      if (e->sol.status == LUMO_SOLQ_NONE) continue;
      const double* p = e->opt.mode == LUMO_PMODE_SINGLE ? e->sol.pos_vel : e->x;  // as "$POS" gives it
      positions_.push_back({p[0], p[1], p[2], static_cast<double>(e->sol.status)});
      for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
        if (!e->ssat[sat - 1].valid) continue;
        for (int f = 1; f <= frequencies; ++f) sats_.push_back({e->sol.time, sat, f, e->ssat[sat - 1]});
      }
    }
    LUMO_rtkclosestat();
  }
  static relative_test::Records records(const relative_test::Pair& pair) { return pair.both(); }
  static relative_test::Records records(const relative_test::Records& r) { return r; }

  std::vector<Expected> sats_;
  std::vector<std::array<double, 4>> positions_;
};

TEST_F(StatusFiles, KinematicShortBaselineReadsBack) {
  const TempFolder folder;
  relative_test::Engine e(options(LUMO_PMODE_KINEMA, relative_test::kGnss, short_base()));
  const std::vector<relative_test::Pair> epochs(short_baseline().begin(), short_baseline().begin() + 6);
  run(e, epochs, nav(), folder / "kinematic", e->opt.freq_count);
  expect_status_file(folder / "kinematic", sats_, positions_);
}

TEST_F(StatusFiles, PppStaticReadsBack) {
  const TempFolder folder;
  const sim_static::Epochs data(sim_static::kKlobucharSaastamoinen);
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST);
  opt.mode = LUMO_PMODE_PPP_STATIC;
  opt.freq_count = 2;
  relative_test::Engine e(opt);
  const std::vector<relative_test::Records> epochs(data.epochs().begin(), data.epochs().begin() + 6);
  run(e, epochs, data.nav(), folder / "ppp", 1);
  expect_status_file(folder / "ppp", sats_, positions_);
}

// Every mode, with dynamics and without: every "$POS" and "$SAT" line the engine writes reads back.
TEST_F(StatusFiles, EveryModeReadsBack) {
  constexpr size_t kEpochs = 10;
  const TempFolder folder;
  const sim_static::Epochs modelled(sim_static::kKlobucharSaastamoinen);
  for (int mode = LUMO_PMODE_SINGLE; mode <= LUMO_PMODE_PPP_FIXED; ++mode) {
    for (int dynamics : {0, 1}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", dynamics " + std::to_string(dynamics));
      sats_.clear();
      positions_.clear();
      const std::string path = folder / ("mode" + std::to_string(mode) + "-" + std::to_string(dynamics));
      const bool ppp = mode >= LUMO_PMODE_PPP_KINEMA;
      LUMO_PRCOPT_S opt = ppp ? sim_static::options(LUMO_SYS_GPS, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST)
                              : options(mode, relative_test::kGnss, short_base());
      opt.mode = mode;
      opt.dynamics = dynamics;
      if (ppp) opt.freq_count = 2;
      for (int i = 0; i < 3; ++i) opt.rover_pos[i] = truth_[i];  // the fixed modes' position
      relative_test::Engine e(opt);
      if (ppp) {
        const std::vector<relative_test::Records> epochs(modelled.epochs().begin(), modelled.epochs().begin() + kEpochs);
        run(e, epochs, modelled.nav(), path, 1);
      } else {
        const std::vector<relative_test::Pair> epochs(short_baseline().begin(), short_baseline().begin() + kEpochs);
        run(e, epochs, nav(), path, mode == LUMO_PMODE_SINGLE ? 1 : opt.freq_count);
      }
      EXPECT_FALSE(positions_.empty());
      expect_status_file(path, sats_, positions_);
    }
  }
}

TEST(StatusFileLines, SatelliteLinesOfEveryShape) {
  struct Case {
    const char* name;
    const char* line;
    int records;
  };
  const Case cases[] = {
      {"sixteen values", "$SAT,2244,36000.000,G05,1,90.0,30.0,0.1234,-0.0012,1,45.5,2,1,17,0,3,4", 1},
      {"fifteen values", "$SAT,2244,36000.000,E11,2,90.0,30.0,0.1,0.0,1,45.0,0,0,1,0,0", 1},
      {"blanks between values", "$SAT 2244 36000.000 R07 1 90.0 30.0 0.1 0.0 1 45.0 0 0 1 0 0 0", 1},
      {"fourteen values", "$SAT,2244,36000.000,G05,1,90.0,30.0,0.1,0.0,1,45.0,0,0,1", 0},
      {"an id of 16 characters", "$SAT,2244,36000.000,G0512345678901234,1,90.0,30.0,0.1,0.0,1,45.0,0,0,1,0,0,0", 0},
      {"an unknown satellite", "$SAT,2244,36000.000,X05,1,90.0,30.0,0.1,0.0,1,45.0,0,0,1,0,0,0", 0},
      {"nan", "$SAT,2244,36000.000,G05,1,nan,30.0,0.1,0.0,1,45.0,0,0,1,0,0,0", 0},
      {"inf SNR", "$SAT,2244,36000.000,G05,1,90.0,30.0,0.1,0.0,1,inf,0,0,1,0,0,0", 0},
      // Finite numbers beyond the float fields of the record.
      {"azimuth 1e200", "$SAT,2244,36000.000,G05,1,1e200,44.5,-0.0004,0.0000,0,55.5,0,0,0,0,0,0", 0},
      {"elevation 1e39", "$SAT,2244,36000.000,G05,1,90.0,1e39,0.1,0.0,1,45.0,0,0,1,0,0,0", 0},
      {"elevation of 40 digits", "$SAT,2244,36000.000,G05,1,90.0,1000000000000000000000000000000000000000,0.1,0.0,1,"
                                 "45.0,0,0,1,0,0,0", 0},
      {"code residual 1e39", "$SAT,2244,36000.000,G05,1,90.0,30.0,1e39,0.0,1,45.0,0,0,1,0,0,0", 0},
      {"phase residual -1e200", "$SAT,2244,36000.000,G05,1,90.0,30.0,0.1,-1e200,1,45.0,0,0,1,0,0,0", 0},
      {"residual 3e38, within a float", "$SAT,2244,36000.000,G05,1,90.0,30.0,3e38,0.0,1,45.0,0,0,1,0,0,0", 1},
      {"a position line", "$POS,2244,36000.000,5,1.0,2.0,3.0,0.0,0.0,0.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files f;
    f.add("one.stat", std::string(c.line) + "\n");
    StatusBuffer s;
    EXPECT_EQ(LUMO_readsolstat(f.paths.data(), 1, &s.b), c.records);
    EXPECT_EQ(s.b.count, c.records);
  }
  Files f;
  f.add("one.stat", std::string(cases[0].line) + "\n");
  StatusBuffer s;
  ASSERT_EQ(LUMO_readsolstat(f.paths.data(), 1, &s.b), 1);
  const LUMO_SOLSTAT_S& r = s.b.data[0];
  EXPECT_EQ(r.satellite, LUMO_satno(LUMO_SYS_GPS, 5));
  EXPECT_FLOAT_EQ(r.azimuth, static_cast<float>(90.0 * reference::kDeg));
  EXPECT_FLOAT_EQ(r.code_residual, 0.1234f);
  EXPECT_FLOAT_EQ(r.phase_residual, -0.0012f);
  EXPECT_EQ(r.flags, 32 + 8 + 2);
  EXPECT_EQ(r.snr, 45500);
  EXPECT_EQ(r.lock_count, 17);
  EXPECT_EQ(r.slip_count, 3);
  EXPECT_EQ(r.reject_count, 4);
}

// A path with another extension reads the file of that name with ".stat" appended; ".stat" is read unchanged.
TEST(StatusFileLines, ExtensionRule) {
  Files f;
  const std::string line = "$SAT,2244,36000.000,G05,1,90.0,30.0,0.1,0.0,1,45.0,0,0,1,0,0,0\n";
  test_files::write_file(f.folder / "run.pos.stat", line + line);
  test_files::write_file(f.folder / "run.stat", line);
  struct Case {
    std::string path;
    int records;
  };
  const Case cases[] = {{f.folder / "run.pos", 2}, {f.folder / "run", 1}, {f.folder / "run.stat", 1},
                        {f.folder / "missing", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    char* paths[] = {&path[0]};
    StatusBuffer s;
    EXPECT_EQ(LUMO_readsolstat(paths, 1, &s.b), c.records ? 1 : 0);
    EXPECT_EQ(s.b.count, c.records);
  }
}

}  // namespace solution_files_test
