// Whole downloads against the device simulator, one per way the flasher talks to a module: the image must
// arrive byte for byte, with every CRC checked by the module itself. Then the port names and image files the
// flasher must refuse.
#include "flash_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "wait_bound.h"

namespace {

using namespace flash_test;

constexpr std::size_t kImageSize = 10241;       // two whole 5120-byte blocks and one byte
constexpr std::size_t kLoaderPackageSize = 10276;  // a 36-byte header, then ten whole XMODEM blocks
constexpr int kHangupMs = dravo_test::kWaitMs;   // bound on the module noticing a closed port
const std::string kInfo = R"(info size=10241 crc=0x[0-9A-F]{8} )";

struct download_case {
  const char* legend;
  route way;
  std::vector<std::string> events;
  const char* line;  // a line of the flasher's own for this way
  friend void PrintTo(const download_case& row, std::ostream* out) { *out << row.legend; }
};

const download_case kDownloads[] = {
    {"evaluation board", route::evaluation_board,
     {"sync", "bootver F0 01", kInfo + "word8=0x0 word12=0x01000000", "erase", "block 0 5120", "block 1 5120",
      "block 2 1", "flashed 10241"},
     R"(\[INFO\] Boot Version: V1\.2\.3$)"},
    {"HX5T application", route::hx5t_application,
     {"sync", kInfo + "word8=0x41 word12=0x00000000", "erase", "block 0 5120", "block 2 1", "flashed 10241"},
     R"(\[INFO\] Send APP Firmware\.\.\.$)"},
    {"HX5T boot loader", route::hx5t_boot_loader,
     {"sync", kInfo + "word8=0x42 word12=0x00000000", "erase", "block 2 1", "flashed 10241"},
     R"(\[INFO\] Ready to upgrade the BOOT\.\.\.$)"},
    {"KT5030 upgrade", route::kt5030_upgrade,
     {"sync", "bootver 02 71", kInfo + "word8=0x0 word12=0x00000000", "erase", "block 0 1024", "block 9 1024",
      "block 10 1", "flashed 10241", "reset"},
     R"( Enter upgrade$)"},
    {"KT5030 download", route::kt5030_download,
     {"rom", "transfer loader baud=115200", "xblock loader 10", "loaded loader 10240", "run baud=460800",
      "transfer firmware baud=460800", "xblock firmware 11", "loaded firmware 11264", "verdict success"},
     R"(\[INFO\] Change baudrate to 460800$)"},
};

class Download : public ::testing::TestWithParam<download_case> {};

TEST_P(Download, ImageArrivesWhole) {
  const download_case& row = GetParam();
  const session_files files{image_bytes(kImageSize), image_bytes(kLoaderPackageSize)};
  flash_session session(row.way, files);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();

  const run_result run = session.run(FLASH_PROGRAM);
  expect_success(run);
  EXPECT_EQ(matching_lines(run.out, row.line).size(), 1u) << run.out;
  EXPECT_EQ(session.device().stop(), 0) << "the module found faults:\n" << session.device().diagnostics();
  expect_events_in_order(session.device().events(), row.events);
  EXPECT_EQ(session.flash(), session.expected_flash());
  if (row.way == route::kt5030_download) {
    const std::vector<std::uint8_t> after_header(files.loader.begin() + 36, files.loader.end());
    EXPECT_EQ(session.folder().read("loaded.bin"), after_header);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, Download, ::testing::ValuesIn(kDownloads));

TEST(DownloadPort, ALongLinkToTheTerminalWorks) {
  flash_session session(route::evaluation_board, {image_bytes(kImageSize), {}});
  constexpr std::size_t kLinkLength = 40;
  const std::string folder = session.folder().path("");
  ASSERT_LT(folder.size(), kLinkLength);
  const std::string named = folder + std::string(kLinkLength - folder.size(), 'l');
  ASSERT_EQ(::symlink(session.device().port().c_str(), named.c_str()), 0);
  const run_result run = run_flash(FLASH_PROGRAM, {"-m", "HXEVB00", "-p", named, "-f", session.image_path()});
  expect_success(run);
  EXPECT_EQ(session.flash(), session.expected_flash());
}

TEST(DownloadPort, TheModuleOutlivesClosedPorts) {
  // Between runs the port is closed and opened again (DRAVO2 hands it over and takes it back); the module
  // starts afresh with each. It sees the close only once it next looks at the line, which a busy machine may
  // put off until the next run has opened the port: the next run starts once the module has seen it.
  // A run that a busy machine failed goes again on a fresh module, with the runs before it.
  std::unique_ptr<flash_session> session;
  run_result runs[2];
  bool closes_seen = false;
  run_until_one_stands("Two downloads", [&] {
    session = std::make_unique<flash_session>(route::evaluation_board, session_files{image_bytes(kImageSize), {}});
    for (run_result& run : runs) {
      const double started = monotonic_seconds();
      run = run_flash(FLASH_PROGRAM, session->arguments(session->device().port()));
      closes_seen = session->device().wait_for("hangup", kHangupMs, started);
      if (!closes_seen) return std::string();
      const std::string held = late_past(session->device(), {second_word_bound()}, monotonic_seconds(), started);
      if (!held.empty()) return held;
    }
    return std::string();
  });
  ASSERT_TRUE(closes_seen) << session->device().diagnostics();
  for (const run_result& run : runs) expect_success(run);
  EXPECT_EQ(session->device().stop(), 0);
  expect_events_in_order(session->device().events(), {"flashed 10241", "hangup", "sync", "flashed 10241"});
}

struct port_case {
  const char* legend;
  std::string port;
  bool existing_file;  // a regular file that must stay as it is
  bool missing;        // a path that must not come into being
  friend void PrintTo(const port_case& row, std::ostream* out) { *out << row.legend; }
};

class RefusedPort : public ::testing::TestWithParam<port_case> {};

TEST_P(RefusedPort, FailsToOpenAndTouchesNothing) {
  const port_case& row = GetParam();
  scratch_folder folder;
  const std::string image = folder.write("image.bin", image_bytes(100));
  const std::vector<std::uint8_t> content = image_bytes(64);
  std::string port = row.port;
  if (row.existing_file) port = folder.write("regular", content);
  if (row.missing) port = folder.path("not-a-device");

  const run_result run = run_flash(FLASH_PROGRAM, {"-m", "HXEVB00", "-p", port, "-f", image});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(matching_lines(run.out, std::string(kTimePrefix) + R"(\[ERROR\] Open & config the serial failed$)").size(), 1u)
      << row.legend << "\n" << run.out;
  EXPECT_EQ(matching_lines(run.out, R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\]$)").size(), 1u) << row.legend;
  EXPECT_EQ(run.status, 0);
  if (row.existing_file) {
    EXPECT_EQ(folder.read("regular"), content) << row.legend;
  }
  if (row.missing) {
    EXPECT_NE(::access(port.c_str(), F_OK), 0) << row.legend;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedPort,
                         ::testing::Values(port_case{"not a terminal", "/dev/null", false, false},
                                           port_case{"a regular file", "", true, false},
                                           port_case{"a missing device", "", false, true},
                                           port_case{"a name of 256 characters", "/dev/" + std::string(251, 'p'),
                                                     false, false}));

struct file_case {
  const char* legend;
  route way;
  std::size_t image_size;
  std::size_t loader_size;
  bool remove_image;
  const char* error;       // pattern of the routine's error line
  bool port_opened;
  friend void PrintTo(const file_case& row, std::ostream* out) { *out << row.legend; }
};

class RefusedFile : public ::testing::TestWithParam<file_case> {};

TEST_P(RefusedFile, FailsWithTheRoutinesLine) {
  const file_case& row = GetParam();
  flash_session session(row.way, {image_bytes(row.image_size), image_bytes(row.loader_size)});
  if (row.remove_image) ::unlink(session.image_path().c_str());
  const run_result run = session.run(FLASH_PROGRAM);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(matching_lines(run.out, std::string(kTimePrefix) + row.error).size(), 1u) << row.legend << "\n" << run.out;
  EXPECT_EQ(matching_lines(run.out, R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\]$)").size(), 1u) << row.legend;
  EXPECT_EQ(matching_lines(run.out, R"(\[INFO\] Connect\.\.\.$)").size(), row.port_opened ? 1u : 0u) << row.legend;
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        file_case{"missing image", route::evaluation_board, 10, 0, true, R"(\[ERROR\] Send fw info failed,err: 0x103$)",
                  true},
        file_case{"empty image", route::evaluation_board, 0, 0, false, R"(\[ERROR\] Firmware file is empty: .*image\.bin$)",
                  false},
        file_case{"empty firmware", route::kt5030_download, 0, 2084, false,
                  R"(\[ERROR\] Firmware file is empty: .*image\.bin$)", false},
        file_case{"loader no longer than its header", route::kt5030_download, 10, 36, false,
                  R"(\[ERROR\] Loader file is too short: .*loader\.pkg$)", false}));

TEST(DownloadFile, ImageCutDuringTheTransferFails) {
  flash_session session(route::evaluation_board, {image_bytes(kImageSize), {}}, {"late@block#1:1000"});
  child_process flasher(session.command(FLASH_PROGRAM));
  // The module takes its time over the first block; meanwhile the file loses its last block.
  ASSERT_TRUE(session.device().wait_for("block 0 5120", kFlashRunLimitMs));
  ASSERT_EQ(::truncate(session.image_path().c_str(), 5120), 0);
  run_result run;
  run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
  run.status = flasher.reap();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(matching_lines(run.out, R"(\[ERROR\] Firmware .*image\.bin read failed\.$)").size(), 1u) << run.out;
  EXPECT_EQ(matching_lines(run.out, R"(\[ERROR\] Send bin failed,err: 0x107$)").size(), 1u) << run.out;
  EXPECT_EQ(matching_lines(run.out, R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\]$)").size(), 1u);
}

}  // namespace
