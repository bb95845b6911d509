// A flasher ended mid-download by any signal short of SIGKILL (the window's Stop, Ctrl-C or Ctrl-\, a closed
// terminal, a reader of its output that went away, any other) ends as that signal ends a program and leaves its
// port open to anyone: a pseudo-terminal keeps the exclusive mark of a process that ended without giving it up,
// and then only root could open the port again.
#include "flash_checks.h"
#include "flash_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace flash_test;

constexpr std::size_t kStoppedImageSize = 10241;
// The module never answers the second block, so every stop lands while the flasher holds the port.
const std::vector<std::string> kSilentSecondBlock = {"silence@block#2"};
constexpr const char* kFirstBlockTaken = "block 0 5120";

// Signals whose default leaves a core file: none is written for these runs.
void write_no_core_files() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// A flasher started on a fresh module, once the module has taken the first block.
struct started_download {
  std::unique_ptr<flash_session> session;
  std::unique_ptr<child_process> flasher;
  bool first_block_taken = false;
  std::string output;  // what the flasher said when it ended before the first block
};

constexpr int kEndCheckMs = 100;

// Waits until the module has taken the first block or the flasher has ended before it.
bool wait_for_first_block(flash_device& device, const child_process& flasher) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFlashRunLimitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (device.wait_for(kFirstBlockTaken, kEndCheckMs)) return true;
    if (flasher.ended()) return device.has_event(kFirstBlockTaken);
  }
  return false;
}

// Starts `program` on a fresh module with `faults`. A module that a busy machine held up past the flasher's wait for
// its second sync answer ends the run before the first block: it goes again on a fresh module.
started_download start_to_first_block(const std::vector<std::string>& faults, const std::string& program) {
  started_download download;
  run_until_one_stands("The stopped download", [&] {
    download = started_download{};
    download.session = std::make_unique<flash_session>(route::evaluation_board,
                                                       session_files{image_bytes(kStoppedImageSize), {}}, faults);
    flash_device& device = download.session->device();
    if (device.port().empty()) return std::string();
    download.flasher = std::make_unique<child_process>(download.session->command(program));
    download.first_block_taken = wait_for_first_block(device, *download.flasher);
    if (download.first_block_taken) return std::string();
    run_result run;
    run.finished = download.flasher->collect(run.out, run.err, kFlashRunLimitMs);
    download.flasher->reap();
    download.output = run.out + run.err;
    return late_past(device, {second_word_bound()}, monotonic_seconds());
  });
  return download;
}

struct stop_case {
  int number;
  const char* name;
  friend void PrintTo(const stop_case& row, std::ostream* out) { *out << row.name; }
};

class StoppedFlasher : public ::testing::TestWithParam<stop_case> {};

TEST_P(StoppedFlasher, EndsByTheSignalAndLeavesThePortToAnyone) {
  const int stop_signal = GetParam().number;
  write_no_core_files();
  started_download download = start_to_first_block(kSilentSecondBlock, FLASH_PROGRAM);
  ASSERT_FALSE(download.session->device().port().empty()) << download.session->device().diagnostics();
  ASSERT_TRUE(download.first_block_taken) << download.output;
  child_process& flasher = *download.flasher;
  ASSERT_EQ(::kill(flasher.pid(), stop_signal), 0);
  run_result run;
  run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
  flasher.reap();
  ASSERT_TRUE(run.finished) << run.out;
  EXPECT_EQ(flasher.ending_signal(), stop_signal) << run.out << run.err;
  expect_port_free(download.session->device().port());
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedFlasher,
                         ::testing::Values(stop_case{SIGTERM, "Terminated"}, stop_case{SIGINT, "Interrupted"},
                                           stop_case{SIGHUP, "HungUp"}, stop_case{SIGQUIT, "Quit"},
                                           stop_case{SIGUSR1, "UserSignal"}, stop_case{SIGRTMIN, "RealTimeSignal"}),
                         [](const ::testing::TestParamInfo<stop_case>& info) { return info.param.name; });

// The window that reads the flasher's lines dies mid-download: the flasher's next line, once the module has
// answered the first block a second later, breaks the pipe. (Should the reader go away later than that, the fast
// clock ends the wait for the silent second block, after which the flasher writes its next line, in seconds.)
TEST(StoppedFlasher, WhoseReaderGoesAwayEndsByTheBrokenPipeAndLeavesThePortToAnyone) {
  started_download download = start_to_first_block({"late@block#1:1000", "silence@block#2"}, FLASH_FAST_PROGRAM);
  ASSERT_FALSE(download.session->device().port().empty()) << download.session->device().diagnostics();
  ASSERT_TRUE(download.first_block_taken) << download.output;
  child_process& flasher = *download.flasher;
  flasher.close_standard_output();
  run_result run;
  run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
  flasher.reap();
  ASSERT_TRUE(run.finished) << run.err;
  EXPECT_EQ(flasher.ending_signal(), SIGPIPE) << run.err;
  expect_port_free(download.session->device().port());
}

}  // namespace
