// HD8xx0 runs that must fail, or get through where the protocol allows it: a module that misbehaves, one way
// per row, then command lines and packages that the flasher refuses before it writes anything to the module. The
// rows run the shipped program: no time-out they wait out is longer than 3 s, and the fast clock would await
// their modules' answers 300 ms.
#include "flash_checks.h"
#include "hd_session.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace flash_test;

struct hd_fault_case {
  const char* legend;
  int flash_type;
  const char* model;
  const char* mode;
  std::vector<std::string> faults;
  std::vector<std::string> lines;  // patterns of the flasher's lines after the time stamp, in this order
  int result;                      // 0: the download succeeds
  friend void PrintTo(const hd_fault_case& row, std::ostream* out) { *out << row.legend; }
};

constexpr std::size_t kFaultImageSize = 4096;

const hd_fault_case kHdFaults[] = {
    {"a user firmware that stays out of the boot ROM", 0, "HX10TBA", "boot", {"boot@enter"},
     {R"(\[ERROR\] Enter BOOT mode failed\.)"}, -1},
    {"a short flash-query reply", 1, "HX13TAA", "boot", {"short@query#1"},
     {R"(\[INFO\] Queries SPI flash ID or status\.\.\.)"}, -1},
    {"a flash write of the loop refused", 0, "HX10TAA", "boot", {"wrong@write#2"},
     {R"(\[INFO\] Sends firmware\.\.\.)", R"(\[ERROR\] \[fw_update_boot 401\]: update fail)"}, 512},
    {"the last flash write refused", 0, "HX10TAA", "boot", {"wrong@write#4"},
     {R"(\[ERROR\] \[fw_update_boot 419\]: update fail)"}, 512},
    {"block 0 refused", 2, "HX18TAA", "boot", {"wrong@write#5"},
     {R"(\[ERROR\] \[fw_update_boot 437\]: update fail)"}, 513},
    {"no acknowledgement of the upgrade mode", 1, "HX13TAA", "user", {"drop@upgrade"},
     {R"(\[INFO\] Enter Upgrade Mode\.\.\.)", R"(\[ERROR\] SYNC time out 3000 ms)"}, -1},
    {"the acknowledgement of another frame", 1, "HX13TAA", "user", {"other@upgrade"},
     {R"(\[ERROR\] SYNC time out 3000 ms)"}, -1},
    {"a negative acknowledgement", 1, "HX13TAA", "user", {"nak@upgrade"}, {R"(\[ERROR\] SYNC time out 3000 ms)"}, -1},
    {"no C", 1, "HX13TAA", "user", {"drop@prompt"}, {R"(\[INFO\] Enter Upgrade Mode\.\.\.)"}, -1},
    {"a refused block", 1, "HX13TAA", "user", {"nak@data#1"},
     {R"(\[INFO\] Send STX PKG\.\.\.)", R"(\[ERROR\] \[fw_update_user 638\]: update fail)"}, 770},
    {"the last block refused", 1, "HX13TAA", "user", {"nak@data#4"},
     {R"(\[ERROR\] \[fw_update_user 657\]: update fail)"}, 771},
    {"another byte than ACK after EOT", 1, "HX13TAA", "user", {"wrong@eot"},
     {R"(\[ERROR\] \[fw_update_user 672\]: update fail)"}, 772},
    {"no C after EOT", 1, "HX13TAA", "user", {"short@eot"}, {R"(\[ERROR\] \[fw_update_user 680\]: update fail)"}, 772},
    {"another byte than ACK after the end block", 1, "HX13TAA", "user", {"wrong@finish"},
     {R"(\[ERROR\] \[fw_update_user 688\]: update fail)"}, 772},
    {"four CAN instead of five", 1, "HX13TAA", "user", {"short@finish"},
     {R"(\[ERROR\] \[fw_update_user 703\]: update fail)"}, 772},
    {"garbage before the acknowledgement", 1, "HX13TAA", "user", {"noise@upgrade"}, {R"(\[INFO\] upgrade: success)"}, 0},
    {"an acknowledgement split across reads", 1, "HX13TAA", "user", {"split@upgrade", "split@data#2"},
     {R"(\[INFO\] upgrade: success)"}, 0},
    {"4D 4D 3A FC AA, then the word alone", 1, "HX13TAA", "master_user", {"doubled@sync#1"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)"}, 0},
    {"4D 3A, then FC AA at the next attempt", 1, "HX13TAA", "master_user", {"halves@sync#1"},
     {R"(\[INFO\] Send Firmware Address\.\.\.)"}, 0},
    {"a wrong second module word", 1, "HX13TAA", "master_user", {"wrong@sync2"},
     {R"(\[ERROR\] ACK not expected \[a0\])", R"(\[ERROR\] Sync module failed\.Upgrade failed\.)"}, -1},
    {"a reply ending 0x54", 1, "HX13TAA", "master_user", {"end@address"},
     {R"(\[ERROR\] Send firmware address failed\.Upgrade failed\.)"}, -1},
    {"a CRC error status", 1, "HX13TAA", "master_user", {"status@info:2"},
     {R"(\[ERROR\] CRC32 checksum error\.)", R"(\[ERROR\] Send firmware information failed\.Upgrade failed\.)"}, -1},
    {"a reply length of 5", 1, "HX13TAA", "master_user", {"long@start"},
     {R"(\[ERROR\] Send upgrade command failed\.Upgrade failed\.)"}, -1},
    {"an unknown status", 1, "HX13TAA", "master_user", {"status@block#2:21"},
     {R"(\[INFO\] Sending Firmware\.\.\.)", R"(\[ERROR\] ACK not expected \[15\])",
      R"(\[ERROR\] Send firmware failed\.Upgrade failed\.)"}, -1},
    {"a block reply with a wrong CRC", 1, "HX13TAA", "master_user", {"crc@block#1"},
     {R"(\[ERROR\] Send firmware failed\.Upgrade failed\.)"}, -1},
    {"no reply to the information", 1, "HX13TAA", "master_user", {"silence@info"},
     {R"(\[ERROR\] ACK time out 3000 ms)", R"(\[ERROR\] Send firmware information failed\.Upgrade failed\.)"}, -1},
    {"the slave's restart refused", 1, "HX13TAA", "slave_user", {"status@restart:32"},
     {R"(\[ERROR\] APP firmware area erase error\.)", R"(\[ERROR\] Send upgrade command failed\.Upgrade failed\.)"}, -1},
};

class HdFault : public ::testing::TestWithParam<hd_fault_case> {};

TEST_P(HdFault, EndsWithItsLine) {
  const hd_fault_case& row = GetParam();
  hd_session session(row.flash_type, row.faults);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(kFaultImageSize);
  const run_result run =
      session.run(FLASH_PROGRAM, session.arguments(row.model, row.mode, session.package("p.cyfm", image)));
  ASSERT_TRUE(run.finished) << row.legend << ": the flasher hung\n" << run.out;
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines;
  for (const std::string& line : row.lines) lines.push_back(std::string(kTimePrefix) + line);
  if (row.result == 0) {
    expect_events_in_order(lines_of(run.out), lines);
    expect_success(run);
    EXPECT_EQ(session.device().stop(), 0) << row.legend << "\n" << session.device().diagnostics();
    const bool slave = std::string(row.mode) == "slave_user";
    EXPECT_EQ(slave ? session.slave_flash() : session.flash(), image) << row.legend;
    return;
  }
  expect_failure(run, row.lines, row.result);
}

INSTANTIATE_TEST_SUITE_P(Faults, HdFault, ::testing::ValuesIn(kHdFaults));

TEST(HdFault, MasterFailureLeavesTheSlavePackageAlone) {
  hd_session session(1, {"status@address:1"});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const std::string master = session.package("m.cyfm", all_user_content(image_bytes(2000)));
  const std::string slave = session.package("s.cyfm", image_bytes(2000));
  const run_result run = session.run(FLASH_PROGRAM, session.arguments("HX13TAA", "all_user", master, slave));
  ASSERT_TRUE(run.finished) << run.out;
  expect_events_in_order(lines_of(run.out), {std::string(kTimePrefix) + R"(\[ERROR\] Unknow error\.)",
                                             std::string(kTimePrefix) + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])"});
  EXPECT_TRUE(matching_lines(run.out, "firmware name <" + slave + ">").empty()) << run.out;
  EXPECT_TRUE(session.device().events_starting("sync").size() <= 1u);
}

struct refusal_case {
  const char* legend;
  std::vector<std::string> arguments;  // after -m: PORT, PACKAGE and SLAVE stand for the session's
  std::vector<std::string> lines;
  int result;
  friend void PrintTo(const refusal_case& row, std::ostream* out) { *out << row.legend; }
};

const std::string kHdParameters =
    R"(\[ERROR\] Upgrade failed\.Please input parameters correctly, such as \./dravo_flash -m HX13T00 -f firmware -p /dev/ttyUSB0 -b 115200 -t user)";
const std::string kMd5Line = R"(\[ERROR\] \[uzip_cyfm 300\]md5 check is incorrect)";

const refusal_case kRefusals[] = {
    {"no -f", {"-p", "PORT", "-b", "115200"}, {kHdParameters}, 258},
    {"no -p", {"-f", "PACKAGE", "-b", "115200"}, {kHdParameters}, 258},
    {"no -b", {"-p", "PORT", "-f", "PACKAGE"}, {kHdParameters}, 258},
    {"a firmware path of 256 characters", {"-p", "PORT", "-b", "115200", "-f", "/" + std::string(255, 'f')},
     {kHdParameters}, 258},
    {"a slave path of 256 characters",
     {"-p", "PORT", "-b", "115200", "-f", "PACKAGE", "-t", "all_user", "-s", "/" + std::string(255, 's')},
     {kHdParameters}, 258},
    {"a firmware file that is not there", {"-p", "PORT", "-b", "115200", "-f", "/nonexistent/p.cyfm"},
     {R"(\[ERROR\] Fail to access /nonexistent/p\.cyfm, errno: 2 \(No such file or directory\))"}, 259},
    {"all_user without a slave file", {"-p", "PORT", "-b", "115200", "-f", "PACKAGE", "-t", "all_user", "-s", "/nonexistent"},
     {R"(\[ERROR\] Fail to access /nonexistent, errno: 2 .*)"}, 259},
    {"a port that does not open", {"-p", "/dev/null", "-b", "115200", "-f", "PACKAGE"},
     {R"(\[ERROR\] Fail to open /dev/null)"}, 260},
    {"a header length past the file", {"-p", "PORT", "-b", "115200", "-f", "PAST_END"}, {kMd5Line}, 262},
    {"a body that is not gzip", {"-p", "PORT", "-b", "115200", "-f", "NOT_GZIP"}, {kMd5Line}, 262},
    {"a digest that does not match", {"-p", "PORT", "-b", "115200", "-f", "BAD_DIGEST"}, {kMd5Line}, 262},
    {"a package over 512,000 bytes", {"-p", "PORT", "-b", "115200", "-f", "HUGE"},
     {R"(\[INFO\] firmware name <.*>, file size <5\d{5}>)", R"(\[ERROR\] \[uzip_cyfm 285\]cyfm file is incorrect)"}, 262},
    {"a content shorter than a digest", {"-p", "PORT", "-b", "115200", "-f", "TINY"}, {kMd5Line}, 262},
    {"an all_user package without its lead", {"-p", "PORT", "-b", "115200", "-f", "PACKAGE", "-t", "all_user", "-s", "PACKAGE"},
     {kMd5Line}, 262},
    {"an image of 1024 bytes in boot mode", {"-p", "PORT", "-b", "115200", "-f", "SHORT_BOOT", "-t", "bootx"},
     {R"(\[INFO\] unzip ok, length:1024, md5 check ok)", R"(\[ERROR\] Image too short for boot mode)"}, -1},
};

// The packages of the rows, made once for them all.
const std::map<std::string, std::string>& refused_packages() {
  static const scratch_folder folder;
  static const std::map<std::string, std::string> packages = {
      {"PACKAGE", make_package(folder, "p.cyfm", image_bytes(3000))},
      {"PAST_END", make_package(folder, "e.cyfm", image_bytes(3000), {"--header-length", "60000"})},
      {"NOT_GZIP", make_package(folder, "n.cyfm", image_bytes(3000), {"--not-gzip"})},
      {"BAD_DIGEST", make_package(folder, "d.cyfm", image_bytes(3000), {"--bad-digest"})},
      {"HUGE", make_package(folder, "h.cyfm", image_bytes(520000))},
      {"TINY", make_package(folder, "t.cyfm", image_bytes(10), {"--no-digest"})},
      {"SHORT_BOOT", make_package(folder, "s.cyfm", image_bytes(1024))},
  };
  return packages;
}

class HdRefusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(HdRefusal, NothingReachesTheModule) {
  const refusal_case& row = GetParam();
  hd_session session(1);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  std::map<std::string, std::string> stand_ins = refused_packages();
  stand_ins["PORT"] = session.device().port();
  std::vector<std::string> arguments = {"-m", "HX13TAA"};
  const auto rest = with_stand_ins(row.arguments, stand_ins);
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  expect_failure(run_flash(FLASH_PROGRAM, arguments), row.lines, row.result);
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  EXPECT_TRUE(session.device().events().empty()) << row.legend << ": the module heard from the flasher";
}

INSTANTIATE_TEST_SUITE_P(Refusals, HdRefusal, ::testing::ValuesIn(kRefusals));

TEST(HdOptions, VersionEndsTheRun) {
  const run_result run = run_flash(FLASH_PROGRAM, {"-m", "HX10TAA", "-v"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(matching_lines(run.out, std::string(kTimePrefix) + R"(\[INFO\] Version: HD8xx0_Flash_Tool_V1\.1$)").size(), 1u);
  EXPECT_TRUE(matching_lines(run.out, R"(\[FAIL\]|\[SUCCESS\])").empty());
}

}  // namespace
