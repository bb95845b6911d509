// An AG3335 or AG3352 module that misbehaves, one way per row: the flasher must end with the failed step's error
// line, "Flash upgrade failed" and the FAIL line, or get every image through where the protocol allows it, and
// never hang. Single answers are awaited 0.5 s or 3 s from when the request has crossed the line (the DA takes
// 2.4 s at 115200 baud), which the fast clock would shorten to 50 or 300 ms, so every row runs the shipped
// program, the one that waits out a minute of silence too.
#include "flash_checks.h"
#include "package_session.h"

#include <gtest/gtest.h>

namespace {

using namespace flash_test;

struct package_fault_case {
  const char* legend;
  chip which;
  int baud;
  std::vector<std::string> faults;
  std::vector<std::string> lines;  // patterns of the flasher's lines after the time stamp, in this order
  bool succeeds;
  friend void PrintTo(const package_fault_case& row, std::ostream* out) { *out << row.legend; }
};

const package_fault_case kPackageFaults[] = {
    {"a wrong handshake answer", chip::ag3335, 115200, {"wrong@handshake#2"},
     {R"(\[ERROR\] ag3335_upgrade handshake error)"}, false},
    {"a wrong echo of a word write", chip::ag3335, 115200, {"wrong@word#2"},
     {R"(\[ERROR\] ag3335_upgrade disable_module_WDT error)"}, false},
    {"a short answer to the second word write", chip::ag3352, 921600, {"short@word#8"},
     {R"(\[ERROR\] ag3352_upgrade disable_module_WDT error)"}, false},
    {"a wrong echo of the baud change", chip::ag3352, 921600, {"wrong@baud#2"},
     {R"(\[ERROR\] ag3352_upgrade modify_baud_rate error)"}, false},
    {"a wrong echo of the DA's length", chip::ag3335, 115200, {"wrong@da#3"},
     {R"(\[ERROR\] ag3335_upgrade send_Da_file error)"}, false},
    {"a wrong DA checksum", chip::ag3335, 115200, {"wrong@checksum"},
     {R"(\[ERROR\] check sum fail)", R"(\[ERROR\] ag3335_upgrade send_Da_file error)"}, false},
    {"a late answer to the jump", chip::ag3335, 921600, {"late@jump#2:1500"},
     {R"(\[ERROR\] ag3335_upgrade jump_to_Da error)"}, false},
    {"a short DA checksum answer at 115200", chip::ag3352, 115200, {"short@checksum"},
     {R"(\[ERROR\] ag3352_upgrade send_Da_file error -3)"}, false},
    {"a wrong DA checksum at 921600", chip::ag3352, 921600, {"wrong@checksum"},
     {R"(\[ERROR\] check sum fail)", R"(\[ERROR\] ag3352_upgrade send_Da_file error)"}, false},
    {"a jump answer without the DA's first byte", chip::ag3335, 115200, {"short@jump#2"},
     {R"(\[ERROR\] ag3335_upgrade jump_to_Da error)"}, false},
    {"a wrong answer in the DA's greeting", chip::ag3335, 115200, {"wrong@da-sync#4"},
     {R"(\[INFO\] Sync Da\.\.\.)", R"(\[ERROR\] ag3335_upgrade sync_with_Da error)"}, false},
    {"another byte than C0 at the new rate", chip::ag3335, 115200, {"wrong@da-baud"},
     {R"(\[ERROR\] ag3335_upgrade sync_with_Da error)"}, false},
    {"a short report", chip::ag3335, 115200, {"short@report"},
     {R"(\[ERROR\] ag3335_upgrade sync_with_Da error)"}, false},
    {"a refused sync frame", chip::ag3352, 921600, {"status@da-sync#2"},
     {R"(\[INFO\] Sync with Da\.\.\.)", R"(\[ERROR\] ag3352_upgrade sync_with_Da error)"}, false},
    {"a wrong answer to the erase", chip::ag3335, 115200, {"wrong@erase"},
     {R"(\[ERROR\] ag3335_upgrade format_module_flash error)"}, false},
    {"a wrong percentage", chip::ag3335, 115200, {"wrong@poll#10"},
     {R"(\[PROGRESS\] 10\.00%)", R"(\[ERROR\] ag3335_upgrade format_module_flash error)"}, false},
    {"an erase poll silent beyond a minute", chip::ag3335, 115200, {"silence@poll#5"},
     {R"(\[PROGRESS\] 5\.00%)", R"(\[ERROR\] ag3335_upgrade format_module_flash error)"}, false},
    {"a refused erase frame", chip::ag3352, 921600, {"status@erase#20"},
     {R"(\[ERROR\] ag3352_upgrade format_module_flash error)"}, false},
    {"a wrong packet acknowledgement", chip::ag3335, 115200, {"wrong@packet#2"},
     {R"(\[INFO\] will send partition_table\.bin to module)", R"(\[ERROR\] ag3335_upgrade send_fw_file error)"},
     false},
    {"a wrong answer to the image sum", chip::ag3335, 115200, {"wrong@image#2"},
     {R"(\[ERROR\] ag3335_upgrade send_fw_file error)"}, false},
    {"a refused write frame", chip::ag3352, 921600, {"status@write#5"},
     {R"(\[INFO\] will send .*/gnss_config\.bin to module)", R"(\[ERROR\] ag3352_upgrade send_fw_file error)"},
     false},
    {"AG3352 at a rate without a DA", chip::ag3352, 460800, {},
     {R"(\[INFO\] Disable WDT\.\.\.)", R"(\[ERROR\] baud_rate error)"}, false},
    {"AG3335: stray bytes before the ROM's answer, a DA slow to answer at the new rate, a busy erase, late and "
     "split answers",
     chip::ag3335, 115200,
     {"noise@hello#1-2", "drop@da-baud#1-2", "drop@poll#3-6", "late@report:200", "split@da-sync", "split@packet"},
     {R"(\[PROGRESS\] 99\.00%)"}, true},
    {"AG3352: late and split answers", chip::ag3352, 921600,
     {"late@checksum:1000", "split@erase", "late@erase#7:500", "split@write"}, {R"(\[INFO\] Send Firmware\.\.\.)"},
     true},
};

class PackageFault : public ::testing::TestWithParam<package_fault_case> {};

TEST_P(PackageFault, EndsWithItsLine) {
  const package_fault_case& row = GetParam();
  package_session session(row.which, row.baud, 921600, row.faults);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const run_result run = session.run(FLASH_PROGRAM);
  ASSERT_TRUE(run.finished) << row.legend << ": the flasher hung\n" << run.out;
  std::vector<std::string> lines;
  // Some texts end without a line end, so the next one may run on in the same line.
  for (const std::string& line : row.lines) lines.push_back(std::string(".*") + kTimeStamp + line);
  if (row.succeeds) {
    expect_events_in_order(lines_of(run.out), lines);
    expect_success(run);
    EXPECT_EQ(session.device().stop(), 0) << row.legend << ": the module found faults\n" << session.device().diagnostics();
    std::vector<std::string> names;
    for (const package_image& image : kPackage) names.push_back(image.file);
    EXPECT_EQ(session.flash(), session.expected_flash(names)) << row.legend;
    return;
  }
  lines.push_back(std::string(kTimePrefix).substr(1) + " Flash upgrade failed");
  lines.push_back(std::string(kTimePrefix).substr(1) + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])");
  expect_events_in_order(lines_of(run.out), lines);
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, PackageFault, ::testing::ValuesIn(kPackageFaults));

TEST(PackageHandshake, GivesUpAfter499Rounds) {
  // The ROM answers every round with another byte than 0x5F, so the rounds go by at the host's own pace. The
  // host's dumps count its rounds: a purge may take a round's 0xA0 before the busy module has read it.
  package_session session(chip::ag3352, 115200, 0, {"wrong@hello"});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  auto arguments = session.arguments(session.device().port());
  arguments.push_back("-D");
  const run_result run = session.run(FLASH_PROGRAM, arguments);
  ASSERT_TRUE(run.finished) << run.out;
  const std::string prefix = std::string(kTimePrefix).substr(1);
  expect_events_in_order(lines_of(run.out), {prefix + R"(\[ERROR\] handshake loop:0)",
                                             prefix + R"(\[ERROR\] ag3352_upgrade handshake error)",
                                             prefix + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])"});
  EXPECT_EQ(matching_lines(run.out, R"(\[DEBUG\] send to module -- < a0 $)").size(), 499u);
  session.device().stop();
  const std::size_t answered = session.device().events_starting("hello").size();
  EXPECT_GE(answered, 1u);
  EXPECT_LE(answered, 499u);
}

}  // namespace
