// A flasher stopped mid-download (the window's Stop, Ctrl-C, a closed terminal) ends by that signal and leaves
// its port open to anyone: a pseudo-terminal keeps the exclusive mark of a process that ended without giving it
// up, and then only root could open the port again.
#include "flash_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace flash_test;

constexpr std::size_t kImageSize = 10241;

struct stop_case {
  int number;
  const char* name;
  friend void PrintTo(const stop_case& row, std::ostream* out) { *out << row.name; }
};

class StoppedFlasher : public ::testing::TestWithParam<stop_case> {};

TEST_P(StoppedFlasher, EndsByTheSignalAndLeavesThePortToAnyone) {
  const int stop_signal = GetParam().number;
  // The module never answers the second block, so the stop always lands while the flasher holds the port.
  flash_session session(route::evaluation_board, {image_bytes(kImageSize), {}}, {"silence@block#2"});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  child_process flasher(session.command(FLASH_PROGRAM));
  ASSERT_TRUE(session.device().wait_for("block 0 5120", kFlashRunLimitMs));
  ASSERT_EQ(::kill(flasher.pid(), stop_signal), 0);
  run_result run;
  run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
  flasher.reap();
  ASSERT_TRUE(run.finished) << run.out;
  EXPECT_EQ(flasher.ending_signal(), stop_signal) << run.out << run.err;

  const int port = ::open(session.device().port().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(port, 0) << "the port stayed in exclusive use";
  int exclusive = -1;
  EXPECT_EQ(::ioctl(port, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(port);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedFlasher,
                         ::testing::Values(stop_case{SIGTERM, "Terminated"}, stop_case{SIGINT, "Interrupted"},
                                           stop_case{SIGHUP, "HungUp"}),
                         [](const ::testing::TestParamInfo<stop_case>& info) { return info.param.name; });

}  // namespace
