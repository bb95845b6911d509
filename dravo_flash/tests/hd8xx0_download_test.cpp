// Whole HD8xx0 downloads against the device simulator, paced at baud/10: each image must arrive in the
// module's flash byte for byte, through the boot ROM for each flash type, the user firmware's block transfer,
// and the boot frames of the master processor and a slave device.
#include "flash_checks.h"
#include "hd_session.h"
#include "late_module.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace flash_test;

struct boot_case {
  const char* model;
  int flash_type;
  const char* base;       // the flash base, as the simulator's events show it
  const char* block_one;  // base + 0x400
  std::vector<std::string> queries;
  bool user_to_boot;
  friend void PrintTo(const boot_case& row, std::ostream* out) { *out << row.model; }
};

const boot_case kBootCases[] = {
    {"HX10TAA", 0, "0x00100000", "0x00100400", {"query F4 07", "query F4 08", "query F4 13"}, false},
    {"HX13TBB", 1, "0x90000000", "0x90000400", {"query F4 07", "query F4 08", "query F4 13"}, false},
    {"HX18TAA", 2, "0x00400000", "0x00400400", {"query F4 20", "query F4 08"}, false},
    {"HX10TBC", 0, "0x00100000", "0x00100400", {"query F4 07", "query F4 08", "query F4 13"}, true},
};

class BootMode : public ::testing::TestWithParam<boot_case> {};

TEST_P(BootMode, WritesBlockZeroLastAtTheBase) {
  const boot_case& row = GetParam();
  hd_session session(row.flash_type);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(2048);
  const run_result run = session.run(FLASH_PROGRAM, session.arguments(row.model, "boot", session.package("p.cyfm", image)));
  expect_success(run);
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  std::vector<std::string> events = {"clock baud=115200"};
  if (row.user_to_boot) events.insert(events.begin(), {"enter 1", "enter 2"});
  events.insert(events.end(), row.queries.begin(), row.queries.end());
  events.insert(events.end(), {std::string("write ") + row.base + " 0 0", std::string("write ") + row.block_one + " 1 1024",
                               std::string("write ") + row.base + " 2 1024", "flashed 2048"});
  expect_events_in_order(session.device().events(), events);
  EXPECT_EQ(session.device().events_starting("enter").empty(), !row.user_to_boot);
  EXPECT_EQ(session.flash(), image);
  expect_events_in_order(lines_of(run.out), {std::string(kTimePrefix) + R"(\[INFO\] Enter Boot Mode\.\.\.)",
                                             std::string(kTimePrefix) + R"(\[INFO\] boot: success)"});
}

INSTANTIATE_TEST_SUITE_P(FlashTypes, BootMode, ::testing::ValuesIn(kBootCases));

TEST(UserMode, SendsMoreThan256BlocksWithoutT) {
  // 300 blocks of 1024 bytes: the block number runs past 255 back to 0, which the module checks.
  hd_session session(1);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(300 * 1024 - 100);
  auto arguments = session.arguments("HX13TAA", "user", session.package("p.cyfm", image));
  arguments.resize(arguments.size() - 2);  // no -t: user mode
  const run_result run = session.run(FLASH_PROGRAM, arguments);
  expect_success(run);
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  expect_events_in_order(session.device().events(), {"port baud=115200", "upgrade", "head gnss26rel16.gz 307100",
                                                     "data 1", "data 256", "data 257", "data 300", "eot",
                                                     "flashed 307100", "finish"});
  EXPECT_EQ(session.flash(), image);
  EXPECT_EQ(matching_lines(run.out, R"(\[PROGRESS\] [0-9.]+%$)").size(), 300u);
}

TEST(MasterMode, MasterThenSlaveFromTwoPackages) {
  hd_session session(1);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  // One stream cut in two, so that neither image begins like the other.
  const auto stream = image_bytes(8073);
  const std::vector<std::uint8_t> master(stream.begin(), stream.begin() + 5000);
  const std::vector<std::uint8_t> slave(stream.begin() + 5000, stream.end());
  const run_result run = session.run(
      FLASH_PROGRAM, session.arguments("HX16TAB", "all_user", session.package("m.cyfm", all_user_content(master)),
                                       session.package("s.cyfm", slave)));
  expect_success(run);
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  expect_events_in_order(session.device().events(),
                         {"sync", "address 2 0x00010000", "info 2 size=5000 crc=0x[0-9A-F]{8} bytes=16", "start 2",
                          "block 2 0 1024", "block 2 4 904", "flashed 2 5000", "sync", "start 4",
                          "address 4 0x90000000", "info 4 size=3073 crc=0x[0-9A-F]{8} bytes=16", "block 4 3 1", "flashed 4 3073",
                          "restart 4"});
  EXPECT_EQ(session.flash(), master);
  EXPECT_EQ(session.slave_flash(), slave);
}

TEST(MasterMode, OnePackageEachForMasterAndSlave) {
  for (const char* mode : {"master_user", "slave_user"}) {
    hd_session session(0);
    ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
    const auto image = image_bytes(3072);
    const run_result run = session.run(FLASH_PROGRAM, session.arguments("HX10TCA", mode, session.package("p.cyfm", image)));
    expect_success(run);
    EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
    const bool master = std::string(mode) == "master_user";
    EXPECT_EQ(master ? session.flash() : session.slave_flash(), image) << mode;
    EXPECT_EQ(session.device().events_starting("restart").size(), master ? 0u : 1u) << mode;
  }
}

TEST(MasterMode, AModuleThatAnswersLateSyncs) {
  // Behind a USB serial adapter every answer comes late, also those to the first words the flasher wrote
  // before it read the answer it waited for: those come at most that long after one another, and the rest of the
  // flasher's quiet for them is the room a busy machine may take before a run goes again on a fresh module.
  for (const int turnaround_ms : {8, 30}) {
    const auto image = image_bytes(3072);
    std::unique_ptr<hd_session> session;
    run_result run;
    const bool held = run_until_one_stands(std::to_string(turnaround_ms) + " ms late", [&] {
      session = std::make_unique<hd_session>(1, std::vector<std::string>{},
                                             std::vector<std::string>{"--turnaround", std::to_string(turnaround_ms)});
      if (session->device().port().empty()) return std::string();
      run = session->run(FLASH_PROGRAM,
                         session->arguments("HX13TAA", "master_user", session->package("p.cyfm", image)));
      return late_past(session->device(), {{"sync", kLateSyncAnswerMs - turnaround_ms}}, monotonic_seconds());
    });
    ASSERT_FALSE(session->device().port().empty()) << session->device().diagnostics();
    if (held) {
      expect_one_result(run);
      EXPECT_EQ(session->device().stop(), 0) << turnaround_ms << " ms\n" << session->device().diagnostics();
      continue;
    }
    expect_success(run);
    EXPECT_EQ(session->device().stop(), 0) << turnaround_ms << " ms\n" << session->device().diagnostics();
    EXPECT_EQ(session->flash(), image) << turnaround_ms << " ms";
  }
}

}  // namespace
