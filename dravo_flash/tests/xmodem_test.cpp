// The XMODEM-1K sender: its frames, and a whole transfer to an independent receiver (lrzsz's rx) on a
// pseudo-terminal.
#include "flash_support.h"
#include "nv_uart.h"
#include "xmodem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kReceiver = "/usr/bin/rx";

std::vector<std::uint8_t> captured;

int capture_write(int, const std::uint8_t* data, int count) {
  captured.assign(data, data + count);
  return count;
}

// Carries bytes between the terminal's module side and the receiver's pipes until the receiver ends. rx
// purges its terminal after every ACK and when it ends, which on a pseudo-terminal could swallow an ACK not
// yet read; on pipes its purges do nothing, as on a real line the bytes are already on their way.
void relay(int master, int to_receiver, int from_receiver) {
  pollfd ends[2] = {{master, POLLIN, 0}, {from_receiver, POLLIN, 0}};
  const int targets[2] = {to_receiver, master};
  for (;;) {
    if (::poll(ends, 2, -1) <= 0) continue;
    for (int index = 0; index < 2; ++index) {
      if (ends[index].revents == 0) continue;
      std::uint8_t chunk[4096];
      const ssize_t got = ::read(ends[index].fd, chunk, sizeof chunk);
      if (got > 0) {
        ::write(targets[index], chunk, static_cast<std::size_t>(got));
      } else if (index == 1) {
        return;
      } else {
        ends[0].fd = -1;  // the flasher's side has closed the port
      }
    }
  }
}

TEST(Xmodem, ShortBlockIsFilledAndNumbered) {
  const std::vector<std::uint8_t> data = flash_test::image_bytes(476);
  xmodem_ctx context;
  context.write = capture_write;
  ASSERT_EQ(sendframe(context, data.data(), data.size(), 258), static_cast<int>(xmodem::kFrameSize));
  ASSERT_EQ(captured.size(), xmodem::kFrameSize);
  EXPECT_EQ(captured[0], xmodem::kStx);
  EXPECT_EQ(captured[1], 2) << "block numbers wrap at 256";
  EXPECT_EQ(captured[2], 0xFD);
  const std::vector<std::uint8_t> body(captured.begin() + 3, captured.begin() + 3 + xmodem::kBlockSize);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), body.begin()));
  EXPECT_EQ(std::count(body.begin() + 476, body.end(), xmodem::kFill), 548);
  const std::uint16_t crc = crc16_ccitt(body.data(), body.size());
  EXPECT_EQ(captured[1027], crc >> 8);
  EXPECT_EQ(captured[1028], crc & 0xFF);
}

TEST(Xmodem, DeliversAFileToAnIndependentReceiver) {
  ASSERT_EQ(::access(kReceiver, X_OK), 0) << "lrzsz is missing: run scripts/setup";
  flash_test::scratch_folder folder;
  const std::vector<std::uint8_t> data = flash_test::image_bytes(2500);
  const std::string source = folder.write("source.bin", data);

  int master = -1;
  int slave = -1;
  char terminal[64] = {};
  ASSERT_EQ(::openpty(&master, &slave, terminal, nullptr, nullptr), 0);
  ::close(slave);
  int to_receiver[2];
  int from_receiver[2];
  ASSERT_EQ(::pipe2(to_receiver, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(from_receiver, O_CLOEXEC), 0);
  // The port is open before the receiver asks for the transfer: a terminal opened later starts empty.
  const int port = serial_open(terminal, 115200);
  ASSERT_GE(port, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_receiver[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_receiver[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The receiver takes only a plain file name in its working folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.path("").c_str());
  std::vector<std::string> words = {kReceiver, "--xmodem", "--with-crc", "--binary", "--quiet", "received.bin"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t receiver = -1;
  ASSERT_EQ(::posix_spawn(&receiver, kReceiver, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_receiver[0]);
  ::close(from_receiver[1]);
  std::thread carrier(relay, master, to_receiver[1], from_receiver[0]);

  std::FILE* file = std::fopen(source.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  xmodem_ctx context;
  context.port = port;
  context.file = file;
  context.size = static_cast<int>(data.size());
  ::testing::internal::CaptureStdout();
  const int result = xmodem_send(context);
  ::testing::internal::GetCapturedStdout();
  std::fclose(file);
  serial_close(port);

  if (result != 0) ::kill(receiver, SIGKILL);
  int status = 0;
  ::waitpid(receiver, &status, 0);
  carrier.join();
  for (int end : {master, to_receiver[1], from_receiver[0]}) ::close(end);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(folder.read("received.bin"), flash_test::padded(data));
}

}  // namespace
