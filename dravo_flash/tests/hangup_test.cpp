// A module unplugged during a download (the simulator closes its side of the line): the flasher ends at once
// with the failed step's lines and FAIL, long before that step's time-out would have ended it.
#include "flash_checks.h"
#include "flash_device.h"
#include "flash_programs.h"
#include "flash_support.h"
#include "hd_session.h"
#include "late_module.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace flash_test;

struct hangup_case {
  const char* legend;
  std::vector<std::string> module;     // the simulator's options for the module (--chip)
  std::vector<std::string> arguments;  // the flasher's: PORT and IMAGE stand for the test's own
  const char* fault;
  int step_timeout_ms;                 // how long the failed step waits for an answer on a line still there
  std::vector<std::string> lines;      // patterns of the flasher's lines after the time stamp, in this order
  friend void PrintTo(const hangup_case& row, std::ostream* out) { *out << row.legend; }
};

constexpr std::size_t kHangupImageSize = 20000;
const std::vector<std::string> kSta8089 = {"--chip", "sta8089"};
const std::vector<std::string> kSta8100 = {"--chip", "sta8100"};
const std::vector<std::string> kSta9100 = {"--chip", "sta9100", "--bootloader", kSta9100Bootloader};
const char* const kModuleLeft = R"(\[ERROR\] The module left the line\.$)";
const char* const kCheckingCrc = R"(\[INFO\]  Checking CRC\.\.\.$)";
const char* const kSyncFailed = R"(\[ERROR\] Sync module failed\.Upgrade failed\.$)";

const hangup_case kHangups[] = {
    {"the evaluation board during the blocks", {}, {"-m", "HXEVB00", "-p", "PORT", "-f", "IMAGE", "-b", "921600"},
     "vanish@block#2", 60000, {R"(\[ERROR\] Send bin failed,err: 0x404$)"}},
    {"the KT5030 boot ROM before its answer", {}, {"-m", "HX1T03", "-p", "PORT", "-L", "IMAGE", "-f", "IMAGE", "-t", "DL"},
     "vanish@rom", 20000, {R"(\[ERROR\] Sync the serial failed,err: 0x400$)"}},
    {"an STA8100 during the chunks", kSta8100,
     {"-m", "HX8TAJ", "-p", "PORT", "-f", "IMAGE", "-b", "115200", "-t", "recovery"}, "vanish@chunk#2", 100000,
     {kModuleLeft, R"(\[ERROR\] Send the firmware package failed, upgrade failed\.$)"}},
    {"an STA8100 during its check of the image", kSta8100, {"-m", "HX8TAI", "-p", "PORT", "-f", "IMAGE", "-b", "115200"},
     "vanish@crc", 60000, {kCheckingCrc, kModuleLeft, R"(\[ERROR\] Send the firmware package failed, upgrade failed\.$)"}},
    {"an STA9100 during its check of the image", kSta9100, {"-m", "HX8TAB", "-p", "PORT", "-f", "IMAGE", "-b", "115200"},
     "vanish@crc", 30000, {kCheckingCrc, kModuleLeft, R"(\[ERROR\] Send Firmware failed\.Upgrade failed\.$)"}},
    {"an STA8100 flash area during the blocks", kSta8100,
     {"-m", "HX8TAQ", "-p", "PORT", "-f", "IMAGE", "-b", "115200", "-c", "gnss"}, "vanish@block#2", 10000,
     {kModuleLeft, R"(\[ERROR\] Send firmware failed\.Upgrade failed\.$)"}},
    {"an STA8089 during its sync", kSta8089, {"-m", "HX14TDRAA", "-p", "PORT", "-f", "IMAGE", "-b", "115200"},
     "vanish@tsync", 5000, {kModuleLeft, kSyncFailed}},
    {"an STA8100 during its sync", kSta8100, {"-m", "HX8TAI", "-p", "PORT", "-f", "IMAGE", "-b", "115200"},
     "vanish@tsync", 5000, {kModuleLeft}},
    {"an STA8100 before it confirms the upgrade command", kSta8100,
     {"-m", "HX8TAI", "-p", "PORT", "-f", "IMAGE", "-b", "115200", "-t", "normal"}, "vanish@command", 3000,
     {kModuleLeft, R"(\[ERROR\] Send upgrade command failed\.Upgrade failed\.$)"}},
    {"an STA8100 flash area during its sync", kSta8100,
     {"-m", "HX8TAQ", "-p", "PORT", "-f", "IMAGE", "-b", "115200", "-c", "gnss"}, "vanish@sync", 10000,
     {kModuleLeft, kSyncFailed}},
    {"an STA9100 during its sync", kSta9100, {"-m", "HX8TAB", "-p", "PORT", "-f", "IMAGE", "-b", "115200"},
     "vanish@romsync", 1000, {kModuleLeft, kSyncFailed}},
    {"an HD8xx0 before it acknowledges the upgrade mode", {"--chip", "hd8xx0-1"},
     {"-m", "HX13TAA", "-p", "PORT", "-b", "115200", "-f", "PACKAGE", "-t", "user"}, "vanish@upgrade", 3000,
     {R"(\[INFO\] Enter Upgrade Mode\.\.\.$)", kModuleLeft}},
    {"the STA8100's companion controller during the writes", kSta8100,
     {"-m", "HX8TAA", "-p", "PORT", "-f", "IMAGE", "-b", "115200", "-c", "app", "-t", "boot"}, "vanish@data#2", 60000,
     {kModuleLeft, R"(\[ERROR\] Sync module failed\.Upgrade failed\.$)"}},
};

class Hangup : public ::testing::TestWithParam<hangup_case> {};

TEST_P(Hangup, EndsTheRunAtOnce) {
  const hangup_case& row = GetParam();
  std::unique_ptr<scratch_folder> folder;
  std::unique_ptr<flash_device> device;
  run_result run;
  double ended = 0;
  // A module that a busy machine held up past the flasher's wait for its sync answer never got to vanish.
  const bool held = run_until_one_stands(row.legend, [&] {
    folder = std::make_unique<scratch_folder>();
    std::vector<std::string> options = {"--flash", folder->path("flash.bin"), "--time-limit", kDeviceTimeLimitSeconds,
                                        "--pace", "--fault", row.fault};
    options.insert(options.end(), row.module.begin(), row.module.end());
    device = std::make_unique<flash_device>(options);
    if (device->port().empty()) return std::string();
    const auto image = image_bytes(kHangupImageSize);
    std::map<std::string, std::string> stand_ins = {{"PORT", device->port()},
                                                    {"IMAGE", folder->write("image.bin", image)}};
    if (std::count(row.arguments.begin(), row.arguments.end(), "PACKAGE") > 0) {
      stand_ins["PACKAGE"] = make_package(*folder, "p.cyfm", image);
    }
    run = run_flash(FLASH_PROGRAM, with_stand_ins(row.arguments, stand_ins));
    ended = monotonic_seconds();
    return late_past(*device, {second_word_bound()}, ended);
  });
  ASSERT_FALSE(device->port().empty()) << device->diagnostics();
  if (held) {
    expect_one_result(run);
    return;
  }
  expect_failure(run, row.lines, -1);
  EXPECT_TRUE(matching_lines(run.out, R"(time out|\] timeout\.)").empty()) << "a time-out that did not pass\n"
                                                                           << run.out;
  // The simulator's line may still be on its way to the test.
  ASSERT_TRUE(device->wait_for("vanished", kFlashRunLimitMs)) << row.legend << ": the module never went";
  double vanished = 0;
  for (const auto& event : device->timed_events()) {
    if (event.second == "vanished") vanished = event.first;
  }
  EXPECT_LT((ended - vanished) * 1000, row.step_timeout_ms) << row.legend << ": the flasher waited for the gone module";
}

INSTANTIATE_TEST_SUITE_P(Unplugged, Hangup, ::testing::ValuesIn(kHangups));

}  // namespace
