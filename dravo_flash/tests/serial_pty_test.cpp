// The serial layer on a real terminal: a pseudo-terminal whose master side plays the module and sees the
// settings the flasher gives its side.
#include "nv_uart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "wait_bound.h"

namespace {

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[64] = {};
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    path = name;
  }
  void TearDown() override {
    if (port >= 0) serial_close(port);
    ::close(master);
  }

  speed_t master_speed() const {
    termios settings{};
    ::tcgetattr(master, &settings);
    return cfgetospeed(&settings);
  }

  // What the module receives until `size` bytes came or nothing came for the tests' time scale.
  std::vector<std::uint8_t> module_receives(std::size_t size) const {
    std::vector<std::uint8_t> got;
    pollfd wait{master, POLLIN, 0};
    while (got.size() < size && ::poll(&wait, 1, dravo_test::kWaitMs) > 0) {
      std::uint8_t chunk[64];
      const ssize_t count = ::read(master, chunk, sizeof chunk);
      if (count <= 0) break;
      got.insert(got.end(), chunk, chunk + count);
    }
    return got;
  }

  int master = -1;
  int port = -1;
  std::string path;
};

TEST_F(PseudoTerminal, EveryBaudSwitchShowsOnTheLine) {
  port = serial_open(path.c_str(), 115200);
  ASSERT_GE(port, 0);
  EXPECT_EQ(master_speed(), static_cast<speed_t>(B115200));
  for (const auto& [rate, code] : {std::pair{460800, B460800}, std::pair{921600, B921600}, std::pair{9600, B9600}}) {
    ASSERT_EQ(serial_change_br(port, rate), 0);
    EXPECT_EQ(master_speed(), static_cast<speed_t>(code)) << rate;
  }
}

TEST_F(PseudoTerminal, ControlBytesPassUnchangedBothWays) {
  const std::vector<std::uint8_t> bytes = {0x03, 0x0A, 0x0D, 0x11, 0x13, 0x0D, 0x0A, 0x7F, 0x00, 0xFF};
  port = serial_open(path.c_str(), 115200);
  ASSERT_GE(port, 0);
  ASSERT_EQ(serial_write(port, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  EXPECT_EQ(module_receives(bytes.size()), bytes);

  ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  std::vector<std::uint8_t> got(bytes.size());
  EXPECT_EQ(serial_read_until(port, got.data(), static_cast<int>(got.size()), dravo_test::kWaitMs),
            static_cast<int>(bytes.size()));
  EXPECT_EQ(got, bytes);
}

TEST_F(PseudoTerminal, ReadEndsAtTheFirstGap) {
  port = serial_open(path.c_str(), 115200);
  ASSERT_GE(port, 0);
  std::uint8_t buffer[256];
  EXPECT_EQ(serial_read(port, buffer, sizeof buffer, 10), 0) << "silence ends the read at its time-out";

  // Two bursts far apart: the read returns with the first one, long before its time-out, and the next read
  // takes the second.
  std::thread module([this] {
    ::write(master, "abc", 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::write(master, "defg", 4);
  });
  EXPECT_EQ(serial_read(port, buffer, sizeof buffer, 5000), 3);
  EXPECT_EQ(serial_read(port, buffer, sizeof buffer, 5000), 4);
  module.join();
}

}  // namespace
