// Whole Teseo downloads against the device simulator on a paced line: each image must arrive in the module's
// flash byte for byte, through the STA8089 and STA8100 flasher in normal and recovery mode, the STA8100 flash
// areas on the boot frames, its companion controller's system bootloader (blank and written flash), and the
// STA9100 after its bootloader.
#include "flash_checks.h"
#include "late_module.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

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
  bound_room bound;  // the flasher's tightest bound on the module's answers, and the room it leaves
  friend void PrintTo(const teseo_download_case& row, std::ostream* out) { *out << row.legend; }
};

// Three 16 KiB chunks, the last one short.
constexpr std::size_t kFlasherImage = 40000;

// The tightest bounds of the paths on a module's answers: the chip's flasher waits 500 ms for the answer to 0x4A,
// the boot-frame sync keeps the line quiet for late answers to its earlier words (kLateSyncAnswerMs), the STA9100
// boot ROM gets ten sync reads of 100 ms and its bootloader's answer is awaited 1 s, and the companion controller
// has a minute for each answer.
const bound_room kFlasherBound = {"hello", 500};
const bound_room kSta9100Bound = {"romsync|bootloader", 1000};
const bound_room kControllerBound = {".*", 60000};
// The boot-frame sync's quiet for the answers to its first words, of a module that answers `late_ms` late.
bound_room late_answers_bound(double late_ms = 0) { return {"sync", kLateSyncAnswerMs - late_ms}; }
// A sync answer that trails the one before it just inside the flasher's quiet for late answers: that quiet begins
// when the flasher's read of the earlier answer ends, a little after it, so a quiet 5 ms short fails it.
constexpr int kTrailJustInsideMs = static_cast<int>(kLateSyncAnswerMs) - 2;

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
      R"(\[INFO\] Upgrade complete)"},
     kFlasherBound},
    {"STA8089 in recovery mode, powered up during the handshake",
     {"sta8089", {}, true, {"--power-up", "1"}},
     "HX14TDRAK",
     {"-t", "recovery"},
     kFlasherImage,
     {"tsync baud=115200", "confirm", "flashed 40000"},
     {R"(\[INFO\] Please power up the module within 5s\.)", R"(\[INFO\] Upgrade complete)"},
     kFlasherBound},
    {"STA8100 HX8TAJ-FTM in recovery mode",
     {"sta8100", {}, true, {"--power-up", "1"}},
     "HX8TAJ-FTM",
     {"-t", "recovery"},
     kFlasherImage,
     {"tsync baud=115200", "options size=40000 crc=0x[0-9A-F]{8} words=0x000FF000,0x000F9000", "flashed 40000"},
     {R"(\[INFO\] Please power up the module within 5s\.)", R"(\[INFO\]  Checking CRC\.\.\.)"},
     kFlasherBound},
    {"STA8100 HX8TAJ in recovery mode, an image of two whole chunks",
     {"sta8100"},
     "HX8TAJ",
     {"-t", "recovery"},
     32768,
     {"options size=32768 crc=0x[0-9A-F]{8} words=0x000FF000,0x00101000", "chunk 1 16384", "flashed 32768"},
     {R"(\[INFO\]  Checking CRC\.\.\.)"},
     kFlasherBound},
    {"STA8100 area gnss of a model outside the table",
     {"sta8100"},
     "HX8TAQ",
     {"-c", "gnss"},
     12000,
     {"sync", "address 1 0x00000000", "info 1 size=12000 crc=0x[0-9A-F]{8} bytes=32", "start 1", "block 1 0 5120",
      "block 1 2 1760", "flashed 1 12000"},
     {R"(\[INFO\] Please power up the module within 10s\.)", R"(\[INFO\] Send Firmware Address\.\.\.)",
      R"(\[INFO\] Send Firmware Information\.\.\.)", R"(\[INFO\] Send Firmware Upgrade Command\.\.\.)",
      R"(\[INFO\] Sending Firmware\.\.\.)"},
     late_answers_bound()},
    {"STA8100 area app of a model outside the table",
     {"sta8100"},
     "HX8TAS",
     {"-c", "app"},
     5120,
     {"sync", "info 2 size=5120 crc=0x[0-9A-F]{8} bytes=16", "block 2 0 5120", "flashed 2 5120"},
     {R"(\[INFO\] Sending Firmware\.\.\.)"},
     late_answers_bound()},
    // A module that answers every request late answers the first words written before the flasher read an answer
    // as late: those answers come at most that long after one another, and the rest of the flasher's quiet for them
    // is the room.
    {"STA8100 area slave_app of a module that answers 8 ms late",
     {"sta8100", {}, true, {"--turnaround", "8"}},
     "HX8TAS",
     {"-c", "slave_app"},
     6000,
     {"sync", "info 4 size=6000 crc=0x[0-9A-F]{8} bytes=16", "block 4 1 880", "flashed 4 6000"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)", R"(\[INFO\] Sending Firmware\.\.\.)"},
     late_answers_bound(8)},
    {"STA8100 area gnss of a module that answers 30 ms late",
     {"sta8100", {}, true, {"--turnaround", "30"}},
     "HX8TAQ",
     {"-c", "gnss"},
     6000,
     {"sync", "info 1 size=6000 crc=0x[0-9A-F]{8} bytes=32", "block 1 1 880", "flashed 1 6000"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)", R"(\[INFO\] Sending Firmware\.\.\.)"},
     late_answers_bound(30)},
    // A module that answers the first word 60 ms late, when the flasher has written more, the second just inside
    // the flasher's quiet for late answers after its first answer (the flasher's read of the first answer ended a
    // little after it, which leaves a little more), and no later one. (Its answer to the second sync word, 60 ms
    // late too, comes after the trailing answer however soon the word is written.)
    {"STA8100 area gnss of a module whose second sync answer trails the first by 48 ms",
     {"sta8100", {"trail@sync#2:" + std::to_string(kTrailJustInsideMs), "drop@sync#3-"}, true, {"--turnaround", "60"}},
     "HX8TAQ",
     {"-c", "gnss"},
     6000,
     {"sync", "flashed 1 6000"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)", R"(\[INFO\] Sending Firmware\.\.\.)"},
     late_answers_bound(kTrailJustInsideMs)},
    {"the companion controller's blank flash",
     {"sta8100"},
     "HX8TAA",
     {"-c", "app", "-t", "boot"},
     257,
     {"mcu sync", "get", "getid", "read 0x08000000 12", "write 0x08000000 256", "write 0x08000100 1"},
     {R"(\[INFO\] Readyding receive commands\.\.\.\.)", R"(\[INFO\] Get version\.\.\.\.)",
      R"(\[INFO\] Get chip ID\.\.\.\.)", R"(\[INFO\] Read Memory\.\.\.)", R"(\[INFO\] Write Memory\.\.\.)"},
     kControllerBound},
    {"the companion controller's written flash",
     {"sta8100", {}, true, {"--written"}},
     "HX8TAQ",
     {"-c", "app", "-t", "boot"},
     257,
     {"read 0x08000000 12", "unprotect", "erase 16", "read 0x08000000 12", "write 0x08000000 256",
      "write 0x08000100 1"},
     {R"(\[INFO\] Read Memory\.\.\.)", R"(\[INFO\] Wrong response\.)", R"(\[INFO\] Write Unprotect\.\.\.)",
      R"(\[INFO\] Extended Erase Memory\.\.\.)", R"(\[INFO\] Read Memory\.\.\.)", R"(\[INFO\] Write Memory\.\.\.)"},
     kControllerBound},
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
      R"(\[INFO\]  Checking CRC\.\.\.)"},
     kSta9100Bound},
};

class TeseoDownload : public ::testing::TestWithParam<teseo_download_case> {};

TEST_P(TeseoDownload, ImageArrivesWhole) {
  const teseo_download_case& row = GetParam();
  const auto image = image_bytes(row.image_size);
  std::unique_ptr<teseo_session> session;
  run_result run;
  const bool held = run_until_one_stands(row.legend, [&] {
    session = std::make_unique<teseo_session>(row.module);
    if (session->device().port().empty()) return std::string();
    run = run_flash(FLASH_PROGRAM, session->arguments(row.model, session->image(image), row.options));
    return late_past(session->device(), {row.bound}, monotonic_seconds());
  });
  ASSERT_FALSE(session->device().port().empty()) << session->device().diagnostics();
  if (held) {
    expect_one_result(run);
    EXPECT_EQ(session->device().stop(), 0) << session->device().diagnostics();
    return;
  }
  expect_success(run);
  EXPECT_EQ(session->device().stop(), 0) << session->device().diagnostics();
  expect_events_in_order(session->device().events(), row.events);
  std::vector<std::string> lines;
  for (const std::string& line : row.lines) lines.push_back(std::string(kTimePrefix) + line);
  expect_events_in_order(lines_of(run.out), lines);
  EXPECT_EQ(session->flash(), image);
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
