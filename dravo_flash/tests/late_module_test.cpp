// The simulated module's record of bytes that a busy machine held up, on which a run goes again: it names the bytes
// (the step they answer, "STEP rest" for an answer's late rest), counts only what the machine or the line did past the
// module's design, counts what it could not time from the earliest it can have come, and never shows an answer to a
// word the module did not receive. A module that answers the second sync word inside the flasher's wait is taken.
#include "flash_session.h"
#include "late_module.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <vector>

namespace {

using namespace flash_test;

// A module that answers the second word inside the flasher's wait is taken, on the shipped clock and on the fast one
// (which keeps that wait at its length), also one that answers just before the wait ends: a flasher that gives up
// sooner fails, and is not excused. A run goes again on a fresh module only where the module's record shows that a
// busy machine held its answer to that word up past what the wait leaves it.
class SecondWordInTime : public ::testing::TestWithParam<int> {};

TEST_P(SecondWordInTime, IsTakenByTheFlasher) {
  const int delay_ms = GetParam();
  const std::string fault = "late@sync2:" + std::to_string(delay_ms);
  for (const char* program : {FLASH_PROGRAM, FLASH_FAST_PROGRAM}) {
    std::unique_ptr<flash_session> session;
    run_result run;
    const bool held = run_until_one_stands(std::string(program) + " " + fault, [&] {
      session = std::make_unique<flash_session>(route::evaluation_board, session_files{image_bytes(1024), {}},
                                                std::vector<std::string>{fault});
      if (session->device().port().empty()) return std::string();
      run = run_flash(program, session->arguments(session->device().port()));
      return late_past(session->device(), {second_word_bound(delay_ms)}, monotonic_seconds());
    });
    ASSERT_FALSE(session->device().port().empty()) << session->device().diagnostics();
    if (held) {
      expect_one_result(run);
      continue;
    }
    expect_success(run);
    EXPECT_EQ(session->flash(), session->expected_flash()) << program;
  }
}

INSTANTIATE_TEST_SUITE_P(Sync, SecondWordInTime,
                         ::testing::Values(20, 40, static_cast<int>(kSecondWordWaitMs) - kJustInsideMs));

// Stops the simulator, as a busy machine stops a process, for `stopped` once it has noted `event`.
void stop_on(flash_device& device, const std::string& event, std::chrono::milliseconds stopped) {
  ASSERT_TRUE(device.wait_for(event, dravo_test::kWaitMs)) << event;
  ::kill(device.pid(), SIGSTOP);
  std::this_thread::sleep_for(stopped);
  ::kill(device.pid(), SIGCONT);
}

// A module stopped for two seconds while it waits a second by design before an answer was held up a second at
// least, and the record names those bytes; the same module left to run shows no hold of half its designed wait,
// and in neither run was its answer to the second sync word held.
TEST(ModuleRecord, ShowsTheMachineHoldingTheModuleUpAndNotItsDesign) {
  constexpr int kDesignedWaitMs = 1000;
  constexpr auto kStopped = std::chrono::milliseconds(2 * kDesignedWaitMs);
  constexpr double kRoomMs = kDesignedWaitMs / 2;
  for (const bool stopped : {true, false}) {
    flash_session session(route::evaluation_board, {image_bytes(1024), {}},
                          {"late@info:" + std::to_string(kDesignedWaitMs)});
    ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
    child_process flasher(session.command(FLASH_PROGRAM));
    // The module notes the fault before its wait begins.
    if (stopped) stop_on(session.device(), "fault late@info#1", kStopped);
    run_result run;
    run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
    run.status = flasher.reap();
    expect_success(run);
    EXPECT_EQ(late_past(session.device(), {{"info", kRoomMs}}, monotonic_seconds()).empty(), !stopped)
        << (stopped ? "stopped" : "left to run");
    EXPECT_EQ(late_past(session.device(), {second_word_bound()}, monotonic_seconds()), "");
  }
}

// A module stopped before the first part of an answer, past the part's own time, sends its rest at its time after
// that part, not late: only the first part was held up.
TEST(ModuleRecord, ShowsAHeldFirstPartApartFromTheRestThatFollowsIt) {
  constexpr int kFirstPartMs = 1000;
  constexpr int kRestMs = 100;
  constexpr auto kStopped = std::chrono::milliseconds(2 * kFirstPartMs);
  const std::string script = R"({"answers": [[[0, "cccc"]], [[)" + std::to_string(kFirstPartMs) + R"(, "cc"], [)" +
                             std::to_string(kRestMs) + R"(, "cc"]]], "verdict": "cc", "verdict_with_last": false,
                             "verdict_delay": 50})";
  teseo_session session({"sta8100", {}, true, {"--answer-script", script}});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(2 * 16384);
  child_process flasher(flash_command(FLASH_PROGRAM, session.arguments("HX8TAI", session.image(image))));
  stop_on(session.device(), "chunk 1 16384", kStopped);
  run_result run;
  run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
  run.status = flasher.reap();
  expect_success(run);
  EXPECT_NE(late_past(session.device(), {{"chunk", kFirstPartMs / 2}}, monotonic_seconds()), "");
  EXPECT_EQ(late_past(session.device(), {{"chunk rest", 0}}, monotonic_seconds()), "");
}

// A port opened raw, as the flasher opens it.
int open_raw(const std::string& path) {
  const int port = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (port >= 0 && ::tcgetattr(port, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(port, TCSANOW, &raw);
  }
  return port;
}

// Reads up to `size` bytes of the module's answers; how many came.
std::size_t read_answers(int port, std::size_t size) {
  std::size_t answered = 0;
  for (pollfd waiting{port, POLLIN, 0}; answered < size && ::poll(&waiting, 1, dravo_test::kWaitMs) > 0;) {
    std::vector<std::uint8_t> answer(size - answered);
    const ssize_t got = ::read(port, answer.data(), answer.size());
    if (got <= 0) break;
    answered += static_cast<std::size_t>(got);
  }
  return answered;
}

constexpr std::size_t kSyncAnswerSize = 4;

// Writes a sync word and reads the module's four-byte answer; how many bytes of it came.
std::size_t sync_word(int port, const std::uint8_t (&word)[4]) {
  if (::write(port, word, sizeof word) != static_cast<ssize_t>(sizeof word)) return 0;
  return read_answers(port, kSyncAnswerSize);
}

// Waits until at least `count` bytes wait, unread, on the port.
bool bytes_waiting(int port, std::size_t count) {
  constexpr auto kLook = std::chrono::milliseconds(1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(dravo_test::kWaitMs);
  for (int waiting = 0; std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(kLook)) {
    if (::ioctl(port, FIONREAD, &waiting) == 0 && static_cast<std::size_t>(waiting) >= count) return true;
  }
  return false;
}

constexpr std::uint8_t kFirstHostWord[] = {0x09, 0x13, 0x56, 0x4E};
constexpr std::uint8_t kSecondHostWord[] = {0x04, 0xA5, 0x03, 0x12};

// Stops a process and waits until it has stopped (it takes the signal some time after it was sent).
bool stop_process(pid_t pid) {
  constexpr auto kLook = std::chrono::milliseconds(1);
  ::kill(pid, SIGSTOP);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(dravo_test::kWaitMs);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    const auto name_end = fields.rfind(')');
    if (name_end != std::string::npos && fields.compare(name_end + 2, 1, "T") == 0) return true;
    std::this_thread::sleep_for(kLook);
  }
  return false;
}

// A program that writes the first sync word, takes its answer and keeps the port 300 ms without writing the second
// word gets no answer to it: the module's record holds no answer to the second word, late or not.
TEST(ModuleRecord, ShowsNoAnswerToAWordItDidNotReceive) {
  constexpr auto kKept = std::chrono::milliseconds(300);
  flash_session session(route::evaluation_board, {image_bytes(1024), {}});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const int port = open_raw(session.device().port());
  ASSERT_GE(port, 0);
  EXPECT_EQ(sync_word(port, kFirstHostWord), sizeof kFirstHostWord);
  std::this_thread::sleep_for(kKept);
  ::close(port);
  ASSERT_TRUE(session.device().wait_for("hangup", dravo_test::kWaitMs));
  EXPECT_FALSE(session.device().has_event("second word"));
  EXPECT_EQ(late_past(session.device(), {{"sync2", 0}}, monotonic_seconds()), "");
}

// A module that a busy machine keeps from running while the second sync word is written cannot tell when it came:
// its record counts the answer from the earliest the word can have been written. A module stopped meanwhile shows
// the answer late by the stop at least, below, a little past and well past the flasher's wait; no module shows it
// later than this program, playing the flasher, saw it come after it wrote the first word.
TEST(ModuleRecord, CountsAWordWrittenWhileTheModuleWasHeldUpFromTheEarliestItCanHaveCome) {
  const int wait_ms = static_cast<int>(kSecondWordWaitMs);
  for (const int stop_ms : {0, wait_ms - 20, wait_ms + 10, 4 * wait_ms}) {
    flash_session session(route::evaluation_board, {image_bytes(1024), {}});
    ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
    const int port = open_raw(session.device().port());
    ASSERT_GE(port, 0);
    const double started = monotonic_seconds();
    EXPECT_EQ(sync_word(port, kFirstHostWord), sizeof kFirstHostWord);
    const pid_t module = session.device().pid();
    std::thread resume;
    if (stop_ms > 0) {
      ASSERT_TRUE(stop_process(module));
      resume = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(stop_ms));
        ::kill(module, SIGCONT);
      });
    }
    EXPECT_EQ(sync_word(port, kSecondHostWord), sizeof kSecondHostWord);
    const double seen_ms = (monotonic_seconds() - started) * kMillisPerSecond;
    if (resume.joinable()) resume.join();
    ::close(port);
    ASSERT_TRUE(session.device().wait_for("hangup", dravo_test::kWaitMs));
    const double until = monotonic_seconds();
    EXPECT_EQ(late_past(session.device(), {{"sync2", seen_ms}}, until), "") << "stopped " << stop_ms << " ms";
    if (stop_ms > 0) {
      EXPECT_NE(late_past(session.device(), {{"sync2", stop_ms - 1.0}}, until), "") << "stopped " << stop_ms << " ms";
    }
  }
}

// An answer's rest whose first part the module could not see reach the flasher's side (the answer before it still
// waited there, unread) counts from the earliest that part can have come: a module stopped before its rest was due,
// for longer than the rest's designed gap, shows the rest late by what the stop added past that gap.
TEST(ModuleRecord, CountsARestFromTheEarliestItsFirstPartCanHaveCome) {
  constexpr int kRestMs = 2000;
  constexpr int kPastTheRestMs = 500;
  constexpr auto kStopped = std::chrono::milliseconds(kRestMs + kPastTheRestMs);
  flash_session session(route::evaluation_board, {image_bytes(1024), {}}, {"rest@sync2:" + std::to_string(kRestMs)});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const int port = open_raw(session.device().port());
  ASSERT_GE(port, 0);
  // Both words written, no answer read: the first word's answer waits when the second's first part goes out.
  ASSERT_EQ(::write(port, kFirstHostWord, sizeof kFirstHostWord), static_cast<ssize_t>(sizeof kFirstHostWord));
  ASSERT_EQ(::write(port, kSecondHostWord, sizeof kSecondHostWord), static_cast<ssize_t>(sizeof kSecondHostWord));
  // The stop begins once the second answer's first part waits beside the first answer, before the rest is due.
  ASSERT_TRUE(bytes_waiting(port, kSyncAnswerSize + 1));
  const pid_t module = session.device().pid();
  ASSERT_TRUE(stop_process(module));
  std::this_thread::sleep_for(kStopped);
  ::kill(module, SIGCONT);
  EXPECT_EQ(read_answers(port, 2 * kSyncAnswerSize), 2 * kSyncAnswerSize);
  ::close(port);
  ASSERT_TRUE(session.device().wait_for("hangup", dravo_test::kWaitMs));
  EXPECT_NE(late_past(session.device(), {{"sync2 rest", kPastTheRestMs - 1.0}}, monotonic_seconds()), "");
}

}  // namespace
