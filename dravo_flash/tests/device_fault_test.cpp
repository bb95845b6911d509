// A module that misbehaves, one way per row: the flasher must end with the failed step's error line and code, or
// get the image through where the protocol allows it, and never hang. Rows that wait out a long time-out after
// at most the sync and reply frames, whose shortened time-outs still leave the module 2 s, run the fast clock;
// after the KT5030 loader's start, awaited 0.2 s on that clock, they run the shipped program.
#include "flash_programs.h"
#include "flash_session.h"

#include <gtest/gtest.h>

#include <iomanip>

namespace {

using namespace flash_test;

struct fault_case {
  const char* legend;
  route way;
  std::vector<std::string> faults;
  const char* line;  // pattern of the line that tells what happened
  bool succeeds;
  flasher_build build;
  friend void PrintTo(const fault_case& row, std::ostream* out) { *out << row.legend; }
};

const fault_case kFaults[] = {
    {"no answer to the first sync word", route::evaluation_board, {"silence@sync"},
     R"(\[ERROR\] Sync the serial failed,err: 0x400$)", false, kFastClock},
    {"a stream of garbage instead of the sync word", route::evaluation_board, {"garbage@sync"},
     R"(\[ERROR\] Sync the serial failed,err: 0x400$)", false, kFastClock},
    {"a wrong second sync word", route::evaluation_board, {"wrong@sync2"},
     R"(\[ERROR\] Sync the serial failed,err: 0x401$)", false, kShipped},
    {"silence after the sync", route::hx5t_application, {"silence@info"},
     R"(\[ERROR\] Send fw info failed,err: 0x404$)", false, kFastClock},
    {"a dropped reply", route::evaluation_board, {"drop@info"}, R"(\[ERROR\] Send fw info failed,err: 0x404$)",
     false, kFastClock},
    {"silence during the erase", route::evaluation_board, {"silence@erase"},
     R"(\[ERROR\] Erase Flash app area failed,err: 0x404$)", false, kFastClock},
    {"silence during the blocks", route::evaluation_board, {"silence@block#2"},
     R"(\[ERROR\] Send bin failed,err: 0x404$)", false, kFastClock},
    {"a reply with a bad CRC", route::evaluation_board, {"crc@info"}, R"(\[ERROR\] Send fw info failed,err: 0x403$)",
     false, kShipped},
    {"a reply with a bad end byte", route::evaluation_board, {"end@erase"},
     R"(\[ERROR\] Erase Flash app area failed,err: 0x402$)", false, kShipped},
    {"a reply of another class", route::evaluation_board, {"class@block#2"},
     R"(\[ERROR\] Send bin failed,err: 0x107$)", false, kShipped},
    {"a non-zero status", route::evaluation_board, {"status@info"}, R"(\[ERROR\] Send fw info failed,err: 0x107$)",
     false, kShipped},
    {"a non-zero status to the HX5T", route::hx5t_boot_loader, {"status@erase"},
     R"(\[ERROR\] Erase Flash area failed,err: 0x107$)", false, kShipped},
    {"a reply longer than the reply buffer", route::evaluation_board, {"long@info"},
     R"(\[ERROR\] Send fw info failed,err: 0x107$)", false, kShipped},
    {"a garbled boot version only warns", route::evaluation_board, {"crc@bootver"},
     R"( \[WARN\] Get boot ver failed,err: 0x403$)", true, kShipped},
    {"noise, split and late replies", route::evaluation_board, {"noise@info", "split@erase", "late@block#2:300"},
     R"(\[INFO\] File Size: 10241$)", true, kShipped},
    {"a block refused nine times, then taken", route::kt5030_upgrade, {"status@block#2-10"}, R"( Retry count: 9$)",
     true, kShipped},
    {"a block refused ten times", route::kt5030_upgrade, {"status@block#2-11"},
     R"(\[ERROR\] Send firmware failed,err: 0x108$)", false, kShipped},
    {"no answer to the reset", route::kt5030_upgrade, {"silence@reset"},
     R"(\[ERROR\] Reset the serial failed,err: 0x404$)", false, kFastClock},
    {"a silent boot ROM", route::kt5030_download, {"silence@rom"}, R"(\[ERROR\] Sync the serial failed,err: 0x400$)",
     false, kFastClock},
    {"a stream of garbage instead of ACK", route::kt5030_download, {"garbage@loader#1"},
     R"(\[ERROR\] Send loader failed,err: 0xFFFFFF35$)", false, kShipped},
    {"endless NAKs", route::kt5030_download, {"nak@firmware#2-"}, R"(\[ERROR\] Send firmware failed,err: 0xFFFFFF33$)",
     false, kShipped},
    {"a receiver falling silent", route::kt5030_download, {"silence@firmware#2"},
     R"(\[ERROR\] Send firmware failed,err: 0xFFFFFF34$)", false, kShipped},
    {"EOT never acknowledged", route::kt5030_download, {"nak@eot"}, R"(\[ERROR\] Send loader failed,err: 0xFFFFFF34$)",
     false, kShipped},
    {"a loader that never runs", route::kt5030_download, {"silence@run"},
     R"(\[ERROR\] loader run failed,err: 0x400$)", false, kShipped},
    {"a failed verdict", route::kt5030_download, {"failed@verdict"}, R"(\[ERROR\] Download failed,err: 0x108$)",
     false, kShipped},
    {"no verdict", route::kt5030_download, {"silence@verdict"}, R"(\[ERROR\] Download failed,err: 0x400$)", false,
     kShipped},
    {"the verdict in the same write as the ACK of the end", route::kt5030_download, {"ack-verdict@eot#2"},
     R"(\[INFO\] Download pkg ok$)", true, kShipped},
    {"a verdict in pieces", route::kt5030_download, {"split@verdict"}, R"(\[INFO\] Download pkg ok$)", true,
     kShipped},
    {"a module unplugged during the transfer", route::kt5030_download, {"vanish@firmware#2"},
     R"(\[ERROR\] Send firmware failed,err: 0xFFFFFF32$)", false, kShipped},
    {"a module unplugged before its verdict", route::kt5030_download, {"vanish@verdict"},
     R"(\[ERROR\] Download failed,err: 0xFFFFFF32$)", false, kShipped},
    {"C before the first ACK, C after it, and NAKs", route::kt5030_download,
     {"c@loader#1", "ack-c@firmware#1", "nak@firmware#2-4"}, R"(\[INFO\] Download pkg ok$)", true,
     kShipped},
    {"stray bytes before C and ACK, and the loader's second answer", route::kt5030_download,
     {"noise@prompt#1", "noise@firmware#2", "ccc@run"}, R"(\[INFO\] Download pkg ok$)", true, kShipped},
};

class DeviceFault : public ::testing::TestWithParam<fault_case> {};

TEST_P(DeviceFault, EndsWithItsLine) {
  const fault_case& row = GetParam();
  flash_session session(row.way, {image_bytes(10241), image_bytes(2084)}, row.faults);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const double started = monotonic_seconds();
  const run_result run = session.run(flasher_program(row.build));
  ASSERT_TRUE(run.finished) << row.legend << ": the flasher hung\n" << run.out;
  // Some texts end without a line end, so the next one may run on in the same line.
  EXPECT_GE(matching_lines(run.out, std::string(kTimeStamp) + row.line).size(), 1u)
      << row.legend << "\n"
      << run.out << "the module's record (the flasher started at " << std::fixed << std::setprecision(6) << started
      << " s):\n"
      << session.device().record();
  if (row.succeeds) {
    expect_success(run);
    EXPECT_EQ(session.device().stop(), 0) << row.legend << ": the module found faults";
    EXPECT_EQ(session.flash(), session.expected_flash()) << row.legend;
  } else {
    EXPECT_EQ(matching_lines(run.out, std::string(kTimePrefix) + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\]$)")
                  .size(),
              1u)
        << row.legend;
    EXPECT_EQ(run.status, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DeviceFault, ::testing::ValuesIn(kFaults));

}  // namespace
