// The trace channels in temporary folders: what is written and when, the file change at a new GPS day, a
// second opening, and standard error when a file cannot be created.
#include "qc_signals.h"
#include "qc_test_time.hpp"
#include "qc_time.h"
#include "qc_trace.h"
#include "temp_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using qc_test::at;
using test_files::read_file;
using test_files::TempFolder;


// Whether the process holds the file open.
bool held_open(const std::string& path) {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

// Both channels closed, the mask cleared and the clock restored after each test.
class QcTrace : public testing::Test {
 protected:
  void TearDown() override {
    traceclose();
    tool_traceclose();
    tracelevel(0);
    timereset();
  }
  TempFolder dir;
};

TEST_F(QcTrace, LevelAndMask) {
  trace(255, "before opening\n");
  traceopen((dir / "general.txt").c_str());
  const struct {
    int mask, level;
    bool written;
  } cases[] = {{0, 255, false}, {1, 1, true}, {2, 1, false}, {3, 2, true}, {INT32_MIN, -1, false}, {-1, 255, true}};
  std::string expected;
  for (const auto& c : cases) {
    tracelevel(c.mask);
    trace(c.level, "mask %d level %d\n", c.mask, c.level);
    if (c.written) expected += "mask " + std::to_string(c.mask) + " level " + std::to_string(c.level) + "\n";
    EXPECT_EQ(read_file(dir / "general.txt"), expected) << c.mask << " " << c.level;  // flushed at once
  }
}

TEST_F(QcTrace, LineFormatsOfTheGeneralChannel) {
  traceopen((dir / "general.txt").c_str());
  tracelevel(1);
  tracet(1, "hello %s\n", "there");
  unsigned char bytes[17];
  for (int i = 0; i < 17; ++i) bytes[i] = static_cast<unsigned char>(i * 15);
  traceb(1, bytes, 17);
  const double A[4] = {1, 2, 3, 4.125};
  tracemat(1, A, 2, 2, 6, 2);
  eph e{};
  e.sat = 5, e.iode = 17, e.iodc = 273, e.svh = 5;
  e.toe = at(2023, 1, 8, 10);
  e.ttr = at(2023, 1, 8, 9, 30);
  nav_data nav{};
  nav.eph = &e;
  nav.n = 1;
  tracenav(1, &nav);
  obs_record o{};
  o.time = at(2023, 1, 8, 10, 0, 0.5);
  o.sat = 106, o.rcv = 2;
  o.L[0] = 1.5, o.P[1] = 21e6, o.LLI[2] = 1, o.code[0] = 1, o.SNR[0] = 45300;
  traceobs(1, &o, 1);
  tracegnav(1, &nav);
  tracepeph(1, &nav);
  const std::string text = read_file(dir / "general.txt");
  const std::string expected =
      "000F1E2D3C4B5A69 788796A5B4C3D2E1 F0\n"
      "   1.00   3.00\n   2.00   4.12\n"
      "(  1) G05 : 2023/01/08 10:00:00 2023/01/08 09:30:00  17 273 05\n"
      " ( 1) 2023/01/08 10:00:00.500 C01 sat:106 rcv2         1.500         0.000         0.000         0.000"
      "  21000000.000         0.000 0 0 1 1 0 0 45.3 0.0 0.0\n";
  ASSERT_TRUE(std::regex_search(text, std::regex("^1 +[0-9]+\\.[0-9]{3}: hello there\n"))) << text;
  EXPECT_EQ(text.find(": ") - 2, 9u);  // the seconds in a field of nine
  EXPECT_EQ(text.substr(text.find('\n') + 1), expected);
}

TEST_F(QcTrace, ToolLinesAreReadableWhileTheFileIsOpen) {
  const std::string path = dir / "run.qc";
  tool_trace("nowhere\n");  // closed: nothing
  tool_traceopen(path.c_str());
  tool_trace("$G,%d\n", 1);
  EXPECT_EQ(read_file(path), "$G,1\n");
  const double A[2] = {1.5, -2};
  tool_tracemat(0, A, 1, 2, 5, 1);
  EXPECT_EQ(read_file(path), "$G,1\n   1.5  -2.0\n");
  tool_traceclose();
  EXPECT_FALSE(held_open(path));
  tool_trace("after closing\n");
  EXPECT_EQ(read_file(path), "$G,1\n   1.5  -2.0\n");
}

TEST_F(QcTrace, ADayKeywordMovesToANewFileAtTheGpsDayChange) {
  timeset(at(2025, 3, 11, 23, 59, 0));  // GPS 23:59:18
  tool_traceopen((dir / "%Y%m%d.qc").c_str());
  tool_trace("first\n");
  timeset(at(2025, 3, 12, 0, 30));
  tool_trace("second\n");
  EXPECT_EQ(read_file(dir / "20250311.qc"), "first\n");
  EXPECT_EQ(read_file(dir / "20250312.qc"), "second\n");
  EXPECT_FALSE(held_open(dir / "20250311.qc"));
  EXPECT_TRUE(held_open(dir / "20250312.qc"));
  timeset(at(2025, 3, 19, 0, 30));  // seven days on: the same day of the week keeps the file
  tool_trace("third\n");
  EXPECT_EQ(read_file(dir / "20250312.qc"), "second\nthird\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "20250319.qc"));
}

TEST_F(QcTrace, AFixedNameKeepsItsFileAcrossDays) {
  timeset(at(2025, 3, 11, 23, 59, 0));
  traceopen((dir / "fixed.txt").c_str());
  tracelevel(1);
  trace(1, "first\n");
  timeset(at(2025, 3, 12, 0, 30));
  trace(1, "second\n");
  EXPECT_EQ(read_file(dir / "fixed.txt"), "first\nsecond\n");
}

TEST_F(QcTrace, ReopeningClosesTheFirstFile) {
  tool_traceopen((dir / "first.qc").c_str());
  tool_trace("run 1\n");
  tool_traceopen((dir / "second.qc").c_str());
  tool_trace("run 2\n");
  EXPECT_EQ(read_file(dir / "first.qc"), "run 1\n");
  EXPECT_EQ(read_file(dir / "second.qc"), "run 2\n");
  EXPECT_FALSE(held_open(dir / "first.qc"));
}

TEST_F(QcTrace, StandardErrorUntilTheNextDayFileCanBeCreated) {
  timeset(at(2025, 3, 11, 12));
  testing::internal::CaptureStderr();
  tool_traceopen((dir / "%Y%m%d/run.qc").c_str());  // the day's folder does not exist
  tool_trace("to standard error\n");
  traceopen("");
  const std::string captured = testing::internal::GetCapturedStderr();
  EXPECT_EQ(captured, "tool trace file open error!\nto standard error\ntrace file open error!\n");
  std::filesystem::create_directory(dir / "20250312");
  timeset(at(2025, 3, 12, 12));
  tool_trace("to the file\n");
  EXPECT_EQ(read_file(dir / "20250312/run.qc"), "to the file\n");
}

}  // namespace
