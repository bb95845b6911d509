// Whole Teseo downloads against the device simulator on a paced line: each image must arrive in the module's
// flash byte for byte, through the STA8089 and STA8100 flasher in normal and recovery mode, the STA8100 flash
// areas on the boot frames, its companion controller's system bootloader (blank and written flash), and the
// STA9100 after its bootloader.
#include "flash_checks.h"
#include "late_module.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace flash_test;

struct teseo_download_case {
  const char* legend;
  teseo_module module;
  const char* model;
  std::vector<std::string> options;
  std::size_t image_size;
  std::vector<std::string> events;  // patterns of the simulator's events, in this order
  std::vector<std::string> lines;   // patterns of the flasher's lines after the time stamp, in this order
  friend void PrintTo(const teseo_download_case& row, std::ostream* out) { *out << row.legend; }
};

// Three 16 KiB chunks, the last one short.
constexpr std::size_t kFlasherImage = 40000;

const teseo_download_case kTeseoDownloads[] = {
    {"STA8089 in normal mode from 9600 baud",
     {"sta8089"},
     "HX14TDRAA",
     {"-t", "normal", "-b", "9600"},
     kFlasherImage,
     {"command", "tsync baud=115200", "confirm", "options size=40000 crc=0x[0-9A-F]{8} words=0x00100000,0x00100000",
      "hello", "erase code", "erase nvm", "chunk 0 16384", "chunk 2 7232", "flashed 40000"},
     {R"(\[INFO\] Synchronize\.\.\.)", R"(\[INFO\] Write options\.)", R"(\[INFO\] Erase Code\.\.\.)",
      R"(\[INFO\] Erase NVM\.\.\.)", R"(\[INFO\] Sending Firmware\.\.\.)", R"(\[INFO\]  Checking CRC\.\.\.)",
      R"(\[INFO\] Upgrade complete)"}},
    {"STA8089 in recovery mode, powered up during the handshake",
     {"sta8089", {}, true, {"--power-up", "1"}},
     "HX14TDRAK",
     {"-t", "recovery"},
     kFlasherImage,
     {"tsync baud=115200", "confirm", "flashed 40000"},
     {R"(\[INFO\] Please power up the module within 5s\.)", R"(\[INFO\] Upgrade complete)"}},
    {"STA8100 HX8TAJ-FTM in recovery mode",
     {"sta8100", {}, true, {"--power-up", "1"}},
     "HX8TAJ-FTM",
     {"-t", "recovery"},
     kFlasherImage,
     {"tsync baud=115200", "options size=40000 crc=0x[0-9A-F]{8} words=0x000FF000,0x000F9000", "flashed 40000"},
     {R"(\[INFO\] Please power up the module within 5s\.)", R"(\[INFO\]  Checking CRC\.\.\.)"}},
    {"STA8100 HX8TAJ in recovery mode, an image of two whole chunks",
     {"sta8100"},
     "HX8TAJ",
     {"-t", "recovery"},
     32768,
     {"options size=32768 crc=0x[0-9A-F]{8} words=0x000FF000,0x00101000", "chunk 1 16384", "flashed 32768"},
     {R"(\[INFO\]  Checking CRC\.\.\.)"}},
    {"STA8100 area gnss of a model outside the table",
     {"sta8100"},
     "HX8TAQ",
     {"-c", "gnss"},
     12000,
     {"sync", "address 1 0x00000000", "info 1 size=12000 crc=0x[0-9A-F]{8} bytes=32", "start 1", "block 1 0 5120",
      "block 1 2 1760", "flashed 1 12000"},
     {R"(\[INFO\] Please power up the module within 10s\.)", R"(\[INFO\] Send Firmware Address\.\.\.)",
      R"(\[INFO\] Send Firmware Information\.\.\.)", R"(\[INFO\] Send Firmware Upgrade Command\.\.\.)",
      R"(\[INFO\] Sending Firmware\.\.\.)"}},
    {"STA8100 area app of a model outside the table",
     {"sta8100"},
     "HX8TAS",
     {"-c", "app"},
     5120,
     {"sync", "info 2 size=5120 crc=0x[0-9A-F]{8} bytes=16", "block 2 0 5120", "flashed 2 5120"},
     {R"(\[INFO\] Sending Firmware\.\.\.)"}},
    {"STA8100 area slave_app of a module that answers 8 ms late",
     {"sta8100", {}, true, {"--turnaround", "8"}},
     "HX8TAS",
     {"-c", "slave_app"},
     6000,
     {"sync", "info 4 size=6000 crc=0x[0-9A-F]{8} bytes=16", "block 4 1 880", "flashed 4 6000"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)", R"(\[INFO\] Sending Firmware\.\.\.)"}},
    {"STA8100 area gnss of a module that answers 30 ms late",
     {"sta8100", {}, true, {"--turnaround", "30"}},
     "HX8TAQ",
     {"-c", "gnss"},
     6000,
     {"sync", "info 1 size=6000 crc=0x[0-9A-F]{8} bytes=32", "block 1 1 880", "flashed 1 6000"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)", R"(\[INFO\] Sending Firmware\.\.\.)"}},
    {"the companion controller's blank flash",
     {"sta8100"},
     "HX8TAA",
     {"-c", "app", "-t", "boot"},
     257,
     {"mcu sync", "get", "getid", "read 0x08000000 12", "write 0x08000000 256", "write 0x08000100 1"},
     {R"(\[INFO\] Readyding receive commands\.\.\.\.)", R"(\[INFO\] Get version\.\.\.\.)",
      R"(\[INFO\] Get chip ID\.\.\.\.)", R"(\[INFO\] Read Memory\.\.\.)", R"(\[INFO\] Write Memory\.\.\.)"}},
    {"the companion controller's written flash",
     {"sta8100", {}, true, {"--written"}},
     "HX8TAQ",
     {"-c", "app", "-t", "boot"},
     257,
     {"read 0x08000000 12", "unprotect", "erase 16", "read 0x08000000 12", "write 0x08000000 256",
      "write 0x08000100 1"},
     {R"(\[INFO\] Read Memory\.\.\.)", R"(\[INFO\] Wrong response\.)", R"(\[INFO\] Write Unprotect\.\.\.)",
      R"(\[INFO\] Extended Erase Memory\.\.\.)", R"(\[INFO\] Read Memory\.\.\.)", R"(\[INFO\] Write Memory\.\.\.)"}},
    {"STA9100 with the placeholder bootloader, a last piece of one byte",
     {"sta9100"},
     "HX8TAB",
     {},
     5121,
     {"rom sync", "check", "rate 115200", "ready", "preamble", "bootloader 10912 same", "info size=5121 crc=0x[0-9A-F]{8}",
      "erase", "piece 0 5120", "piece 1 1", "flashed 5121"},
     {R"(\[INFO\] HX8TAB:download)", R"(\[INFO\] bin size: 10912)",
      R"( \[WARN\] STA9100 bootloader image is a placeholder)", R"(\[INFO\] Sending bootloader\.\.\.)",
      R"(\[INFO\] Send the firmware package complete\.)", R"(\[INFO\] fw size: 5121)",
      R"(\[INFO\] Initializing bootloader\.\.\.\.)", R"(\[INFO\] Erasing program area\.\.\.)",
      R"(\[INFO\]  Checking CRC\.\.\.)"}},
};

class TeseoDownload : public ::testing::TestWithParam<teseo_download_case> {};

// A module that answers late by design does so within what the flasher allows for late sync answers; a busy machine
// adds to its delay what it cannot see, so a run that failed at the sync goes again on a fresh module, at most
// kRunsForALateModule runs, the last standing. A flasher that does not allow for late answers fails every run.
bool answers_late(const teseo_module& module) {
  return std::find(module.options.begin(), module.options.end(), "--turnaround") != module.options.end();
}

TEST_P(TeseoDownload, ImageArrivesWhole) {
  const teseo_download_case& row = GetParam();
  const auto image = image_bytes(row.image_size);
  std::unique_ptr<teseo_session> fresh;
  run_result run;
  for (int attempt = 1;; ++attempt) {
    fresh = std::make_unique<teseo_session>(row.module);
    ASSERT_FALSE(fresh->device().port().empty()) << fresh->device().diagnostics();
    run = run_flash(FLASH_PROGRAM, fresh->arguments(row.model, fresh->image(image), row.options));
    if (attempt == kRunsForALateModule || !answers_late(row.module) || matching_lines(run.out, kSyncFailed).empty()) {
      break;
    }
    std::fprintf(stderr, "%s: the sync failed (a busy machine may have held the module up); again on a fresh module\n",
                 row.legend);
  }
  teseo_session& session = *fresh;
  expect_success(run);
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  expect_events_in_order(session.device().events(), row.events);
  std::vector<std::string> lines;
  for (const std::string& line : row.lines) lines.push_back(std::string(kTimePrefix) + line);
  expect_events_in_order(lines_of(run.out), lines);
  EXPECT_EQ(session.flash(), image);
}

INSTANTIATE_TEST_SUITE_P(Paths, TeseoDownload, ::testing::ValuesIn(kTeseoDownloads));

TEST(TeseoDownload, SilentModuleInNormalModeIsUpgradedInRecoveryMode) {
  teseo_session session({"sta8100", {"drop@command"}});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(3000);
  const run_result run = run_flash(FLASH_PROGRAM, session.arguments("HX8TAI", session.image(image), {"-t", "normal"}));
  expect_success(run);
  expect_events_in_order(
      lines_of(run.out),
      {std::string(kTimePrefix) + R"(\[INFO\] Unable to find nmea presence, enter recovery mode to upgrade\.)",
       std::string(kTimePrefix) + R"(\[INFO\] Please power up the module within 5s\.)"});
  EXPECT_EQ(session.flash(), image);
}

}  // namespace
