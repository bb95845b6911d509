// Whole AG3335 and AG3352 downloads against the device simulator, with DRAVO2's command line: every selected
// image must arrive at its begin address byte for byte (the simulator checks every sum and CRC itself), the
// DA as the file holds it. Then everything the flasher must refuse before it opens the port.
#include "flash_checks.h"
#include "package_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace flash_test;

struct package_download_case {
  const char* legend;
  chip which;
  int baud;
  int download_baud;
  std::vector<std::string> selection;  // -f; empty: the whole package
  std::vector<std::string> events;     // the simulator's, in this order
  std::size_t erase_frames;
  std::size_t image_frames;  // AG3335 images, AG3352 write frames
  std::vector<std::string> lines;  // patterns of the flasher's lines, in this order
  friend void PrintTo(const package_download_case& row, std::ostream* out) { *out << row.legend; }
};

const package_download_case kPackageDownloads[] = {
    {"AG3335, its DA at 921600",
     chip::ag3335,
     115200,
     921600,
     {},
     {"handshake", "word 0xA2080000=0x0010", "da 0x04204000 28107 baud=115200", "jump 0x04204000",
      "da-baud baud=921600", "da-sync", "erase 0x08000000 0x3E0000", "formatted", "image 0x08000000 4096 end=0x5A",
      "image 0x08003000 4096 end=0xA5", "image 0x08013000 8192 end=0xA5", "image 0x081F0000 12288 end=0xA5"},
     1,
     4,
     {R"(.*\[INFO\] Sync Da\.\.\.)", R"(.*\[INFO\] Format flash\.\.\.)", R"(.* format:.*\[PROGRESS\] 0\.00%)",
      R"(.* send fw file according to .*/package/flash_download\.cfg)", R"(.*\[INFO\] will send bootloader\.bin to module)",
      R"(.* Flash upgrade successfully)"}},
    {"AG3352 at 921600",
     chip::ag3352,
     921600,
     0,
     {},
     {"handshake", "word 0xA2080000=0x0010", "word 0xA2080030=0x0040", "baud 921600",
      "da 0x04200000 43956 baud=921600", "jump 0x04200000", "da-sync 1", "da-sync 2", "da-sync 3",
      "erase 0x08000000 0x10000", "erase 0x081F7000 0x1000", "write 0x08000000", "write 0x08003000",
      "write 0x08013000", "write 0x08014000", "write 0x081F0000", "write 0x081F1000", "write 0x081F2000"},
     39,
     7,
     {R"(.*\[INFO\] Modify Baud Rate\.\.\.)", R"(.*\[INFO\] Change baudrate to 921600)",
      R"(.*\[INFO\] Send Da file\.\.\.)", R"(.*\[INFO\] Sync with Da\.\.\.)", R"(.*\[INFO\] Send Firmware\.\.\.)",
      R"(.*\[INFO\] will send .*/package/bootloader\.bin to module)", "", R"(.* Flash upgrade successfully)"}},
    {"AG3335, its DA at 115200, one image",
     chip::ag3335,
     115200,
     115200,
     {"gnss_config.bin"},
     {"da 0x04204000 27895 baud=115200", "da-baud baud=115200", "erase 0x08000000 0x3E0000",
      "image 0x081F0000 12288 end=0xA5"},
     1,
     1,
     {R"(.* upgrade file:\[gnss_config\.bin\])", R"(.*\[INFO\] will send gnss_config\.bin to module)"}},
    {"AG3352 at 115200, one image",
     chip::ag3352,
     115200,
     0,
     {"gnss_config.bin"},
     {"da 0x04200000 43956 baud=115200", "da-sync 3", "write 0x081F0000", "write 0x081F1000", "write 0x081F2000"},
     39,
     3,
     {R"(.*\[INFO\] Send Da file\.\.\.)", R"(.*\[INFO\] will send .*/package/gnss_config\.bin to module)"}},
};

// The percentages of the progress lines from the line that matches `from` to the next that matches `to`.
std::vector<std::string> progress_between(const std::string& output, const std::string& from, const std::string& to) {
  std::vector<std::string> percents;
  bool inside = false;
  const std::regex progress(R"(\[PROGRESS\] ([\d.]+)%)");
  for (const std::string& line : lines_of(output)) {
    if (inside && std::regex_search(line, std::regex(to))) break;
    if (!inside && std::regex_search(line, std::regex(from))) inside = true;
    std::smatch found;
    if (inside && std::regex_search(line, found, progress)) percents.push_back(found[1]);
  }
  return percents;
}

class PackageDownload : public ::testing::TestWithParam<package_download_case> {};

TEST_P(PackageDownload, EveryImageArrivesAtItsAddress) {
  const package_download_case& row = GetParam();
  package_session session(row.which, row.baud, row.download_baud);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  auto arguments = session.arguments(session.device().port());
  std::vector<std::string> names = row.selection;
  if (names.empty()) {
    for (const package_image& image : kPackage) names.push_back(image.file);
  } else {
    arguments = with_option(arguments, "-f", names.front());
  }

  const run_result run = session.run(FLASH_PROGRAM, arguments);
  expect_success(run);
  EXPECT_NE(run.out.find("[PROGRESS] 100.00%\r\n"), std::string::npos) << "progress lines end in CR LF";
  expect_events_in_order(lines_of(run.out), row.lines);
  EXPECT_EQ(session.device().stop(), 0) << "the module found faults:\n" << session.device().diagnostics();
  const auto events = session.device().events();
  expect_events_in_order(events, row.events);
  EXPECT_EQ(session.device().events_starting("erase ").size(), row.erase_frames);
  const char* image_event = row.which == chip::ag3335 ? "image " : "write ";
  EXPECT_EQ(session.device().events_starting(image_event).size(), row.image_frames);
  EXPECT_EQ(session.flash(), session.expected_flash(names));
  EXPECT_EQ(session.folder().read("agent.bin"), session.da());

  // The DA in pieces of 1024 bytes, each with its progress line, and the last at 100 %.
  const auto agent = progress_between(run.out, R"( will send Da file\()", R"(\[INFO\] Jump to Da)");
  EXPECT_EQ(agent.size(), (session.da().size() + 1023) / 1024);
  EXPECT_EQ(agent.back(), "100.00");
  if (row.which == chip::ag3335) {
    // The erase polled from 2 % to 99 %.
    const auto erase = progress_between(run.out, " format:", "send fw file according to");
    ASSERT_EQ(erase.size(), 99u);
    EXPECT_EQ(erase.front(), "0.00");
    EXPECT_EQ(erase[1], "2.00");
    EXPECT_EQ(erase.back(), "99.00");
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, PackageDownload, ::testing::ValuesIn(kPackageDownloads));

TEST(PackagePort, ALongLinkToTheTerminalWorks) {
  package_session session(chip::ag3352, 921600, 0);
  constexpr std::size_t kLinkLength = 40;
  const std::string folder = session.folder().path("");
  ASSERT_LT(folder.size(), kLinkLength);
  const std::string named = folder + std::string(kLinkLength - folder.size(), 'l');
  ASSERT_EQ(::symlink(session.device().port().c_str(), named.c_str()), 0);
  const run_result run = session.run(FLASH_PROGRAM, session.arguments(named));
  expect_success(run);
  EXPECT_EQ(matching_lines(run.out, " will use device: " + named + "$").size(), 1u) << run.out;
  EXPECT_EQ(session.device().events_starting("write ").size(), 7u);
}

struct package_refusal_case {
  const char* legend;
  chip which;
  std::vector<std::pair<std::string, std::string>> options;  // values in place of DRAVO2's
  std::vector<std::string> removed;                          // options left out
  std::string list;     // the download list, when not the package's
  std::string missing;  // a package file removed
  std::string emptied;  // a package file emptied
  long extra_da_bytes;
  std::vector<std::string> lines;  // patterns of the flasher's lines after the time stamp, in this order
  bool failure_line;               // " Flash upgrade failed" follows
  friend void PrintTo(const package_refusal_case& row, std::ostream* out) { *out << row.legend; }
};

const std::string kParameters =
    R"(\[ERROR\] Please input parameters correctly, such as \./dravo_flash -d directory -p /dev/ttyUSB0 -b 115200 -f "bootloader\.bin,partition_table\.bin,HX21TALNR11A03S\.bin,gnss_config\.bin" -s slave_da_UARTXXX\.bin)";
const std::string kInvalid = R"(\[ERROR\] Invalid parameter!)";
const std::string kExample =
    R"(\[ERROR\] Ex: \.\\dravo_flash -m HX23T -p COM6 -b 115200 -d \.\\ -s \.\\da_uart_115200\.bin -f "bootloader\.bin,partition_table\.bin,HX23TLANR12A02S\.bin,gnss_config\.bin")";

const package_refusal_case kPackageRefusals[] = {
    {"a list naming a file outside the package", chip::ag3335, {}, {}, "rom:\nfile: ../gnss_config.bin\n", "", "", 0,
     {R"(\[ERROR\] download list .*/package/flash_download\.cfg is malformed)"}, true},
    {"a list with an address beyond 32 bits", chip::ag3352, {}, {}, "rom:\nfile: a.bin\nbegin_address: 0x108000000\n",
     "", "", 0, {R"(\[ERROR\] download list .*/package/flash_download\.cfg is malformed)"}, true},
    {"no list", chip::ag3335, {}, {}, "", "flash_download.cfg", "", 0,
     {R"(\[ERROR\] .*/package/flash_download\.cfg non-existent)"}, true},
    {"-f without a name", chip::ag3352, {{"-f", ""}}, {}, "", "", "", 0, {R"(\[ERROR\] No image selected)"}, true},
    {"-f naming an image not in the list", chip::ag3335, {{"-f", "gnss_config.bin,nothere.bin"}}, {}, "", "", "", 0,
     {R"( upgrade file:\[nothere\.bin\])", R"(\[ERROR\] nothere\.bin is not in the download list)"}, true},
    {"a selected image missing", chip::ag3352, {}, {}, "", "gnss_config.bin", "", 0,
     {R"(\[ERROR\] .*/package/gnss_config\.bin non-existent)"}, true},
    {"a selected image empty", chip::ag3335, {}, {}, "", "", "bootloader.bin", 0,
     {R"(\[ERROR\] Firmware file is empty: .*/package/bootloader\.bin)"}, true},
    {"no DA file", chip::ag3335, {{"-s", "/nonexistent/slave_da_UART.bin"}}, {}, "", "", "", 0,
     {R"(\[ERROR\] fail to access /nonexistent/slave_da_UART\.bin, errno: 2 \(No such file or directory\))"}, true},
    {"a DA one byte short", chip::ag3335, {}, {}, "", "", "", -1,
     {R"(\[ERROR\] DA file .*/slave_da\.bin has 28106 bytes, 28107 expected)"}, true},
    {"a DA one byte long", chip::ag3352, {}, {}, "", "", "", 1,
     {R"(\[ERROR\] DA file .*/slave_da\.bin has 43957 bytes, 43956 expected)"}, true},
    {"a download rate without a DA", chip::ag3335, {{"-l", "460800"}}, {}, "", "", "", 0,
     {R"(\[ERROR\] download baud rate 460800 not supported)"}, true},
    {"a package folder that does not exist", chip::ag3352, {{"-d", "/nonexistent/package"}}, {}, "", "", "", 0,
     {R"(\[ERROR\] fail to access /nonexistent/package, errno: 2 \(No such file or directory\))"}, true},
    {"AG3335 without -s", chip::ag3335, {}, {"-s"}, "", "", "", 0, {kParameters}, true},
    {"AG3335 without -p", chip::ag3335, {}, {"-p"}, "", "", "", 0, {kParameters}, true},
    {"AG3352 without -d", chip::ag3352, {}, {"-d"}, "", "", "", 0, {kInvalid, kExample}, true},
    {"AG3352 with -b 0", chip::ag3352, {{"-b", "0"}}, {}, "", "", "", 0, {kInvalid, kExample}, true},
    {"a port of no known form", chip::ag3335, {{"-p", "x1"}}, {}, "", "", "", 0, {R"(\[ERROR\] unknow dev x1)"}, false},
    {"a tty name", chip::ag3352, {{"-p", "ttyUSB0"}}, {"-s"}, "", "", "", 0,
     {R"( will use device: /dev/ttyUSB0)", kInvalid}, true},
    {"a short USB name", chip::ag3335, {{"-p", "USB0"}}, {"-s"}, "", "", "", 0,
     {R"( will use device: /dev/ttyUSB0)", kParameters}, true},
    {"a Windows name", chip::ag3352, {{"-p", "COM6"}}, {}, "", "", "", 0,
     {R"( will use device: COM6)", R"(\[ERROR\] Error opening COM6: No such file or directory)"}, true},
};

class PackageRefusal : public ::testing::TestWithParam<package_refusal_case> {};

TEST_P(PackageRefusal, FailsBeforeAnyByteReachesTheModule) {
  const package_refusal_case& row = GetParam();
  package_session session(row.which, 115200, 921600, {}, row.extra_da_bytes);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  if (!row.list.empty()) session.write_list(row.list);
  if (!row.missing.empty()) ::unlink((session.package() + "/" + row.missing).c_str());
  if (!row.emptied.empty()) session.write_file(row.emptied, {});
  auto arguments = session.arguments(session.device().port());
  for (const auto& [option, value] : row.options) arguments = with_option(arguments, option, value);
  for (const std::string& option : row.removed) arguments = without_option(arguments, option);

  const run_result run = session.run(FLASH_PROGRAM, arguments);
  ASSERT_TRUE(run.finished) << row.legend << ": the flasher hung\n" << run.out;
  std::vector<std::string> lines;
  for (const std::string& line : row.lines) lines.push_back(std::string(kTimePrefix).substr(1) + line);
  if (row.failure_line) lines.push_back(std::string(kTimePrefix).substr(1) + " Flash upgrade failed");
  lines.push_back(std::string(kTimePrefix).substr(1) + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])");
  expect_events_in_order(lines_of(run.out), lines);
  EXPECT_EQ(matching_lines(run.out, "Flash upgrade failed").size(), row.failure_line ? 1u : 0u) << row.legend;
  EXPECT_EQ(run.status, 0);
  session.device().stop();
  EXPECT_TRUE(session.device().events().empty()) << row.legend << ": the module was spoken to";
}

INSTANTIATE_TEST_SUITE_P(Refusals, PackageRefusal, ::testing::ValuesIn(kPackageRefusals));

}  // namespace
