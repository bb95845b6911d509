// Teseo runs that must fail, or get through where the protocol allows it: a module that misbehaves, one way
// per row (the line unpaced, since a line paced on the system's clock would look ten times slower to the fast
// clock), then command lines the flasher refuses before it writes anything to the module. Only rows whose long
// time-out comes before any answer, or after the controller's first, awaited 6 s on the fast clock, run on it:
// that clock awaits a sync 0.5 s and most answers 50 to 300 ms.
#include "flash_checks.h"
#include "flash_programs.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace flash_test;

struct teseo_fault_case {
  const char* legend;
  const char* chip;
  std::vector<std::string> faults;
  std::vector<std::string> sim_options;
  const char* model;
  std::vector<std::string> options;
  std::vector<std::string> lines;  // patterns of the flasher's lines after the time stamp, in this order
  int result;                      // 0: the download succeeds
  flasher_build build;
  friend void PrintTo(const teseo_fault_case& row, std::ostream* out) { *out << row.legend; }
};

constexpr std::size_t kTeseoImageSize = 20000;
const std::vector<std::string> kNormal = {"-t", "normal"};
const std::vector<std::string> kGnssArea = {"-c", "gnss"};
const std::vector<std::string> kBootloader = {"-c", "app", "-t", "boot"};
const std::vector<std::string> kNeverPowered = {"--power-up", "1000"};
const std::string kOptionsFailed = R"(\[ERROR\] Write binary image options failed, upgrade failed\.)";
const std::string kSendFailed = R"(\[ERROR\] Send the firmware package failed, upgrade failed\.)";
const std::string kNotCC = R"(\[ERROR\] ACK not expected \[33\])";
const std::string kNak = R"(\[ERROR\] NAK)";
const std::string kWrongResponse = R"(\[INFO\] Wrong response\.)";
const std::string kFirmwareFailed9100 = R"(\[ERROR\] Send Firmware failed\.Upgrade failed\.)";
const std::string kCheckingCrc = R"(\[INFO\]  Checking CRC\.\.\.)";

const teseo_fault_case kTeseoFaults[] = {
    // The flasher.
    {"other NMEA sentences only", "sta8100", {"other@command"}, {}, "HX8TAI", kNormal,
     {R"(\[ERROR\] Send upgrade command failed\.Upgrade failed\.)"}, -1, kShipped},
    {"the module's refusal sentence", "sta8089", {"error@command"}, {}, "HX14TDRAA", kNormal,
     {R"(\[ERROR\] An error occurs at the module end\.)", R"(\[ERROR\] Send upgrade command failed\.Upgrade failed\.)"},
     -1, kShipped},
    {"STA8089 never powered up", "sta8089", {}, kNeverPowered, "HX14TDRAA", {"-t", "recovery"},
     {R"(\[INFO\] Please power up the module within 5s\.)", R"(\[ERROR\] SYNC time out 5000 ms)", kSyncFailed},
     -1, kFastClock},
    {"73 73 40 98 83 at every answer", "sta8100", {"doubled@tsync"}, {}, "HX8TAI", {},
     {R"(\[ERROR\] SYNC time out 5000 ms)"}, -1, kShipped},
    {"73 73 40 98 83, then the answer alone", "sta8100", {"doubled@tsync#1"}, {}, "HX8TAI", {},
     {R"(\[INFO\] Write options\.)"}, 0, kShipped},
    {"another byte than CC after A3", "sta8100", {"wrong@confirm"}, {}, "HX8TAI", {}, {kNotCC}, -1, kShipped},
    {"nothing after A3", "sta8100", {"silence@confirm"}, {}, "HX8TAI", {}, {R"(\[ERROR\] ACK time out 10000 ms)"},
     -1, kShipped},
    {"STA8100: no answer to the first two 0x4A", "sta8100", {"drop@hello#1-2"}, {}, "HX8TAI", {},
     {R"(\[ERROR\] ACK time out 500 ms)", R"(\[ERROR\] ACK time out 500 ms)", R"(\[INFO\] Erase Code\.\.\.)"},
     0, kShipped},
    {"STA8089: no answer to 0x4A", "sta8089", {"drop@hello"}, {}, "HX14TDRAA", {},
     {R"(\[ERROR\] ACK time out 500 ms)", kOptionsFailed}, -1, kShipped},
    {"another byte than CC to 0x4A", "sta8100", {"wrong@hello"}, {}, "HX8TAI", {}, {kNotCC, kOptionsFailed},
     -1, kShipped},
    {"a silent code erase", "sta8089", {"silence@code"}, {}, "HX14TDRAA", {},
     {R"(\[INFO\] Erase Code\.\.\.)", R"(\[ERROR\] ACK time out 30000 ms)", kOptionsFailed}, -1, kShipped},
    {"another byte than CC after the NVM erase", "sta8100", {"wrong@nvm"}, {}, "HX8TAI", {},
     {R"(\[INFO\] Erase NVM\.\.\.)", kNotCC, kOptionsFailed}, -1, kShipped},
    {"the second chunk refused", "sta8100", {"wrong@chunk#2"}, {}, "HX8TAI", {}, {kNotCC, kSendFailed}, -1, kShipped},
    {"a silent chunk", "sta8089", {"silence@chunk"}, {}, "HX14TDRAA", {},
     {R"(\[ERROR\] ACK time out 3000 ms)", kSendFailed}, -1, kShipped},
    {"the CRC check refused", "sta8100", {"wrong@crc"}, {}, "HX8TAI", {},
     {kCheckingCrc, kNotCC, kSendFailed}, -1, kShipped},
    {"the CRC verdict in the same write as the last chunk's answer", "sta8100", {"ack-verdict@chunk"}, {}, "HX8TAI", {},
     {kCheckingCrc}, 0, kShipped},
    // The STA8100 flash areas on the boot frames.
    {"an area module never powered up", "sta8100", {}, kNeverPowered, "HX8TAQ", kGnssArea,
     {R"(\[INFO\] Please power up the module within 10s\.)", R"(\[ERROR\] SYNC time out 10000 ms)", kSyncFailed},
     -1, kFastClock},
    {"4D 4D 3A FC AA at every answer", "sta8100", {"doubled@sync"}, {}, "HX8TAQ", kGnssArea,
     {R"(\[ERROR\] SYNC time out 10000 ms)", kSyncFailed}, -1, kFastClock},
    {"a reply of 13 bytes", "sta8100", {"short@address"}, {}, "HX8TAQ", kGnssArea,
     {R"(\[ERROR\] Send firmware address failed\.Upgrade failed\.)"}, -1, kShipped},
    {"a GNSS information error", "sta8100", {"status@info:19"}, {}, "HX8TAQ", kGnssArea,
     {R"(\[ERROR\] GNSS firmware information error\.)", R"(\[ERROR\] Send firmware information failed\.Upgrade failed\.)"},
     -1, kShipped},
    {"an unknown start status", "sta8100", {"status@start:21"}, {}, "HX8TAQ", kGnssArea,
     {R"(\[ERROR\] ACK not expected \[15\])", R"(\[ERROR\] Send upgrade command failed\.Upgrade failed\.)"},
     -1, kShipped},
    {"a flash write error", "sta8100", {"status@block#2:33"}, {}, "HX8TAQ", {"-c", "slave_app"},
     {R"(\[ERROR\] APP firmware write to Flash error\.)", R"(\[ERROR\] Send firmware failed\.Upgrade failed\.)"},
     -1, kShipped},
    {"a silent block", "sta8100", {"silence@block"}, {}, "HX8TAQ", kGnssArea,
     {R"(\[ERROR\] ACK time out 10000 ms)", R"(\[ERROR\] Send firmware failed\.Upgrade failed\.)"}, -1, kShipped},
    // The companion controller's system bootloader.
    {"a NACK to 0x7F", "sta8100", {"nack@mcusync"}, {}, "HX8TAA", kBootloader, {kNak, kSyncFailed}, -1, kShipped},
    {"another byte than ACK to 0x7F", "sta8100", {"wrong@mcusync"}, {}, "HX8TAA", kBootloader,
     {kWrongResponse, kSyncFailed}, -1, kShipped},
    {"a NACK to Get", "sta8100", {"nack@get"}, {}, "HX8TAA", kBootloader, {kNak, kSyncFailed}, -1, kShipped},
    {"another bootloader version", "sta8100", {"version@get"}, {}, "HX8TAA", kBootloader, {kWrongResponse, kSyncFailed},
     -1, kShipped},
    {"no answer to Get", "sta8100", {"silence@get"}, {}, "HX8TAA", kBootloader, {R"(\[ERROR\] timeout\.)", kSyncFailed},
     -1, kFastClock},
    {"a NACK to Get ID", "sta8100", {"nack@getid"}, {}, "HX8TAA", kBootloader, {kNak, kSyncFailed}, -1, kShipped},
    {"another chip ID", "sta8100", {"wrong@getid"}, {}, "HX8TAA", kBootloader, {kWrongResponse, kSyncFailed},
     -1, kShipped},
    {"a NACK to the read", "sta8100", {"nack@read"}, {}, "HX8TAA", kBootloader, {kNak, kSyncFailed}, -1, kShipped},
    {"a NACK to Write Unprotect", "sta8100", {"nack@unprotect"}, {"--written"}, "HX8TAA", kBootloader,
     {R"(\[INFO\] Write Unprotect\.\.\.)", kNak, kSyncFailed}, -1, kShipped},
    {"a NACK to the erase", "sta8100", {"nack@erase"}, {"--written"}, "HX8TAA", kBootloader,
     {R"(\[INFO\] Extended Erase Memory\.\.\.)", kNak, kSyncFailed}, -1, kShipped},
    {"a NACK to Write Memory", "sta8100", {"nack@write#2"}, {}, "HX8TAA", kBootloader,
     {R"(\[INFO\] Write Memory\.\.\.)", kNak, kSyncFailed}, -1, kShipped},
    {"a NACK to the address", "sta8100", {"nack@address"}, {}, "HX8TAA", kBootloader, {kNak, kSyncFailed},
     -1, kShipped},
    {"another byte than ACK to the data", "sta8100", {"wrong@data#3"}, {}, "HX8TAA", kBootloader,
     {kWrongResponse, kSyncFailed}, -1, kShipped},
    // The STA9100.
    {"':T;' 0xA6 at every attempt", "sta9100", {"semicolon@romsync"}, {}, "HX8TAB", {}, {kSyncFailed}, -1, kShipped},
    {"the answer split across reads", "sta9100", {"split@romsync"}, {}, "HX8TAB", {},
     {R"(\[INFO\] Check baudrate\.\.\.)"}, 0, kShipped},
    {"another byte than CC to 0x71", "sta9100", {"wrong@check"}, {}, "HX8TAB", {},
     {kNotCC, R"(\[ERROR\] Change Baud Rate failed\.Upgrade failed\.)"}, -1, kShipped},
    {"another byte than CC to the preamble", "sta9100", {"wrong@preamble"}, {}, "HX8TAB", {},
     {kNotCC, R"(\[ERROR\] Send Bootloader failed\.Upgrade failed\.)"}, -1, kShipped},
    {"silence once the bootloader is sent", "sta9100", {"silence@bootloader"}, {}, "HX8TAB", {},
     {R"( \[WARN\] STA9100 bootloader image is a placeholder)", R"(\[ERROR\] ACK time out 1000 ms)",
      R"(\[ERROR\] Send Bootloader failed\.Upgrade failed\.)"},
     -1, kShipped},
    {"another byte than CC to the binary info", "sta9100", {"wrong@info"}, {}, "HX8TAB", {}, {kNotCC, kFirmwareFailed9100},
     -1, kShipped},
    {"another byte than CC after the erase", "sta9100", {"wrong@erase"}, {}, "HX8TAB", {},
     {R"(\[INFO\] Erasing program area\.\.\.)", kNotCC, kFirmwareFailed9100}, -1, kShipped},
    {"a piece refused", "sta9100", {"wrong@piece#2"}, {}, "HX8TAB", {}, {kNotCC, kFirmwareFailed9100}, -1, kShipped},
    {"the STA9100 CRC check refused", "sta9100", {"wrong@crc"}, {}, "HX8TAB", {},
     {kCheckingCrc, kNotCC, kFirmwareFailed9100}, -1, kShipped},
    {"the STA9100 CRC verdict in the same write as the last piece's answer", "sta9100", {"ack-verdict@piece"}, {},
     "HX8TAB", {}, {kCheckingCrc}, 0, kShipped},
};

class TeseoFault : public ::testing::TestWithParam<teseo_fault_case> {};

TEST_P(TeseoFault, EndsWithItsLine) {
  const teseo_fault_case& row = GetParam();
  teseo_session session({row.chip, row.faults, false, row.sim_options});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(kTeseoImageSize);
  const run_result run =
      run_flash(flasher_program(row.build), session.arguments(row.model, session.image(image), row.options));
  if (row.result != 0) {
    expect_failure(run, row.lines, row.result);
    return;
  }
  expect_success(run);
  std::vector<std::string> lines;
  for (const std::string& line : row.lines) lines.push_back(std::string(kTimePrefix) + line);
  expect_events_in_order(lines_of(run.out), lines);
  EXPECT_EQ(session.device().stop(), 0) << row.legend << "\n" << session.device().diagnostics();
  EXPECT_EQ(session.flash(), image) << row.legend;
}

INSTANTIATE_TEST_SUITE_P(Faults, TeseoFault, ::testing::ValuesIn(kTeseoFaults));

// A module that never gives its verdict: the flasher waits the chip's whole time-out for the check, in real time
// (the fast clock would shorten the answers' waits before it as well).
const teseo_fault_case kSilentChecks[] = {
    {"STA8089: no verdict", "sta8089", {"silence@crc"}, {}, "HX14TDRAA", {},
     {kCheckingCrc, R"(\[ERROR\] ACK time out 30000 ms)", kSendFailed}, -1, kShipped},
    {"STA8100: no verdict", "sta8100", {"silence@crc"}, {}, "HX8TAI", {},
     {kCheckingCrc, R"(\[ERROR\] ACK time out 60000 ms)", kSendFailed}, -1, kShipped},
    {"STA9100: no verdict", "sta9100", {"silence@crc"}, {}, "HX8TAB", {},
     {kCheckingCrc, R"(\[ERROR\] ACK time out 30000 ms)", kFirmwareFailed9100}, -1, kShipped},
};

INSTANTIATE_TEST_SUITE_P(SilentChecks, TeseoFault, ::testing::ValuesIn(kSilentChecks));

struct teseo_refusal_case {
  const char* legend;
  const char* model;
  std::vector<std::string> arguments;  // after -m: PORT, IMAGE, EMPTY and HUGE stand for the test's own
  std::vector<std::string> lines;
  int result;
  friend void PrintTo(const teseo_refusal_case& row, std::ostream* out) { *out << row.legend; }
};

const std::string kUsageLine = R"( Usage: .* \[options\.\.\.\])";
const std::string kParameterCallError = R"(\[ERROR\] Parameter call error\.)";

const teseo_refusal_case kTeseoRefusals[] = {
    {"an unknown mode", "HX8TAI", {"-p", "PORT", "-b", "115200", "-f", "IMAGE", "-t", "fast"},
     {R"(\[ERROR\] unknow flash mode fast, FAIL)"}, -1},
    {"boot mode on an STA8089", "HX14TDRAA", {"-p", "PORT", "-b", "115200", "-f", "IMAGE", "-t", "boot"},
     {R"(\[ERROR\] unknow flash mode boot, FAIL)"}, -1},
    {"an unknown flash area", "HX8TAQ", {"-p", "PORT", "-b", "115200", "-f", "IMAGE", "-c", "flash"},
     {R"(\[ERROR\] unknow flash area flash, FAIL)"}, -1},
    {"an area on an STA8089", "HX14TDRAA", {"-p", "PORT", "-b", "115200", "-f", "IMAGE", "-c", "app"}, {kUsageLine}, -1},
    {"a joined -R0 on an STA9100", "HX8TAB", {"-R0", "-p", "PORT", "-b", "115200", "-f", "IMAGE"}, {kUsageLine}, -1},
    {"STA8089 without -f", "HX14TDRAA", {"-p", "PORT", "-b", "115200"},
     {R"(\[ERROR\] Upgrade failed\.Please input parameters correctly, such as \./dravo_flash -m HX14T-DRAA .*, FAIL)"}, 258},
    {"STA8100 without -p", "HX8TAI", {"-b", "115200", "-f", "IMAGE"},
     {R"(\[ERROR\] Upgrade failed\.Please input parameters correctly, such as \./dravo_flash -m HX8TAI .*, FAIL)"}, 258},
    {"STA9100 without -b", "HX8TAB", {"-p", "PORT", "-f", "IMAGE"},
     {R"(\[ERROR\] Upgrade failed\.Please input parameters correctly, such as \./Flash_Tool_HX8T -m HX8TAB .*)"}, -1},
    {"an STA8100 file that is not there", "HX8TAI", {"-p", "PORT", "-b", "115200", "-f", "/nonexistent/i.bin"},
     {R"(\[ERROR\] Fail to access /nonexistent/i\.bin, errno: 2 \(No such file or directory\))"}, 259},
    {"an STA9100 file that is not there", "HX8TAB", {"-p", "PORT", "-b", "115200", "-f", "/nonexistent/i.bin"},
     {R"(\[ERROR\] Upgrade failed\.Fail to access /nonexistent/i\.bin)"}, -1},
    {"an empty STA8089 file", "HX14TDRAA", {"-p", "PORT", "-b", "115200", "-f", "EMPTY"},
     {R"(\[ERROR\] Firmware file is empty: .*)"}, -1},
    {"an empty STA9100 file", "HX8TAB", {"-p", "PORT", "-b", "115200", "-f", "EMPTY"},
     {R"(\[ERROR\] Firmware file is empty: .*)"}, -1},
    {"an empty file for the controller", "HX8TAA", {"-p", "PORT", "-b", "115200", "-f", "EMPTY", "-c", "app", "-t", "boot"},
     {R"(\[ERROR\] Firmware file is empty: .*)"}, -1},
    {"a file over 16 MiB for the controller", "HX8TAA",
     {"-p", "PORT", "-b", "115200", "-f", "HUGE", "-c", "app", "-t", "boot"}, {R"(\[ERROR\] Firmware too large: .*)"}, -1},
    {"the area gnss of a table model", "HX8TAI", {"-p", "PORT", "-b", "115200", "-f", "IMAGE", "-c", "gnss"},
     {kParameterCallError}, -1},
    {"no area with a model outside the table", "HX8TAQ", {"-p", "PORT", "-b", "115200", "-f", "IMAGE"},
     {kParameterCallError}, -1},
};

class TeseoRefusal : public ::testing::TestWithParam<teseo_refusal_case> {};

TEST_P(TeseoRefusal, NothingReachesTheModule) {
  const teseo_refusal_case& row = GetParam();
  teseo_session session({"sta8100"});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const std::string huge = session.folder().write("huge.bin", {1});
  std::filesystem::resize_file(huge, (16u << 20) + 1);  // sparse: no disk taken
  const std::map<std::string, std::string> stand_ins = {{"PORT", session.device().port()},
                                                        {"IMAGE", session.image(image_bytes(100))},
                                                        {"EMPTY", session.folder().write("empty.bin", {})},
                                                        {"HUGE", huge}};
  std::vector<std::string> arguments = {"-m", row.model};
  const auto rest = with_stand_ins(row.arguments, stand_ins);
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  expect_failure(run_flash(FLASH_PROGRAM, arguments), row.lines, row.result);
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  EXPECT_TRUE(session.device().events().empty()) << row.legend << ": the module heard from the flasher";
}

INSTANTIATE_TEST_SUITE_P(Refusals, TeseoRefusal, ::testing::ValuesIn(kTeseoRefusals));

TEST(TeseoOptions, VersionEndsTheRun) {
  const struct {
    const char* model;
    const char* line;
    int status;
  } cases[] = {{"HX14TDRAA", R"(\[INFO\] Version: STA8089_Flash_Tool_V1\.0$)", 255},
               {"HX8TAI", R"(\[INFO\] Version: STA8100_Flash_Tool_V1\.0$)", 255},
               {"HX8TAB", R"(\[INFO\] Version: STA9100_Flash_Tool_V1\.0$)", 1}};
  for (const auto& row : cases) {
    const run_result run = run_flash(FLASH_PROGRAM, {"-m", row.model, "-v"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, row.status) << row.model;
    EXPECT_FALSE(matching_lines(run.out, std::string(kTimePrefix) + row.line).empty()) << run.out;
    EXPECT_TRUE(matching_lines(run.out, R"(\[FAIL\]|\[SUCCESS\])").empty()) << row.model;
  }
}

}  // namespace
