// The tests' own judgement of a module held up by a busy machine: only a right second sync word that the module
// answered later than the flasher owes it counts as late, never a wrong word, a run that went through, or a
// flasher that gave up sooner; a module that answers the second word inside that wait is taken; and the module's
// record of bytes it sent late shows a hold of the machine, never its own designed waits.
#include "flash_session.h"
#include "late_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

namespace {

using namespace flash_test;

struct late_case {
  const char* legend;
  std::vector<std::string> faults;
  const char* sync_line;  // how the sync ends in the flasher's output
  bool late;
  friend void PrintTo(const late_case& row, std::ostream* out) { *out << row.legend; }
};

// A second of delay leaves the judgement a wide margin over the flasher's 50 ms, however busy the machine.
const late_case kLateCases[] = {
    {"the right word a second late", {"late@sync2:1000"}, R"(\[ERROR\] Sync the serial failed,err: 0x401$)", true},
    {"a wrong word at once", {"wrong@sync2"}, R"(\[ERROR\] Sync the serial failed,err: 0x401$)", false},
    {"the right word at once", {}, R"(\[INFO\] Boot Version: V1\.2\.3$)", false},
};

class LateModule : public ::testing::TestWithParam<late_case> {};

TEST_P(LateModule, OnlyARightWordLaterThanTheFlasherOwesIsLate) {
  const late_case& row = GetParam();
  flash_session session(route::evaluation_board, {image_bytes(1024), {}}, row.faults);
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  // One run, without the session's second chance for a late module.
  const run_result run = run_flash(FLASH_PROGRAM, session.arguments(session.device().port()));
  ASSERT_TRUE(run.finished) << run.out;
  ASSERT_EQ(matching_lines(run.out, std::string(kTimePrefix) + row.sync_line).size(), 1u) << run.out;
  EXPECT_EQ(second_word_answered_late(run, session.device(), clock_factor(FLASH_PROGRAM)), row.late) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Sync, LateModule, ::testing::ValuesIn(kLateCases));

// A module that answers the second word inside the flasher's wait is taken, on the shipped clock and on the fast one
// (which keeps that wait at its length), also one that answers just before the wait ends: a flasher that gives up
// sooner fails, and is not excused. A run goes again on a fresh module only where the module's record shows that a
// busy machine held its answer up past the flasher's wait: the word came (at the earliest) longer before the answer,
// or the answer went out later than the module meant, than the wait leaves it.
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
      if (session->device().port().empty()) return false;
      run = run_flash(program, session->arguments(session->device().port()));
      return second_word_answered_late(run, session->device(), clock_factor(program)) ||
             module_held_past(session->device(), kSecondWordWaitMs - delay_ms, monotonic_seconds());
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

// The bound itself, on each side: "Synchronize..." at s, the failure at f (flasher's ms), the module's first word
// at 100 s: the flasher gave up by 100 s + (f - s + 1 ms) / the clock factor, and the second word arrived by then
// and by the time the module read it; the module is late only when its answer went out more than 50 ms after.
TEST(LateModuleBound, AModuleIsLateOnlyWhenItsOwnDelayExceedsTheFlashersWait) {
  const char* const kGaveUpAt81 = "[000.009][INFO] Synchronize...\n[000.081][ERROR] Sync the serial failed,err: 0x401\n";
  const char* const kGaveUpAt12 = "[000.009][INFO] Synchronize...\n[000.012][ERROR] Sync the serial failed,err: 0x401\n";
  const char* const kFastGaveUp = "[000.090][INFO] Synchronize...\n[000.810][ERROR] Sync the serial failed,err: 0x401\n";
  const struct {
    unsigned clock_factor;
    const char* output;
    double heard;
    double answered;
    bool late;
  } cases[] = {
      {1, kGaveUpAt81, 100.020, 100.0699, false},
      {1, kGaveUpAt81, 100.020, 100.0701, true},
      // Read long after the flasher gave up: the word had arrived by then.
      {1, kGaveUpAt81, 100.500, 100.1229, false},
      {1, kGaveUpAt81, 100.500, 100.1231, true},
      // A flasher that gave up 3 ms after it began: a module that answered within 50 ms is no excuse.
      {1, kGaveUpAt12, 100.001, 100.031, false},
      {10, kFastGaveUp, 100.020, 100.0699, false},
      {10, kFastGaveUp, 100.020, 100.0701, true},
      {1, "[000.009][INFO] Synchronize...\n[000.081][ERROR] Send fw info failed,err: 0x404\n", 100.020, 200.0, false},
  };
  for (const auto& c : cases) {
    const std::vector<std::pair<double, std::string>> events = {
        {100.0, "first word"}, {c.heard, "second word heard"}, {c.answered, "sync"}};
    EXPECT_EQ(second_word_answered_late(c.output, events, c.clock_factor), c.late) << c.output << c.answered;
  }
}

// A module that never read the word before it found the port closed: late only when it found it so more than 50 ms
// after the flasher gave up (it would have answered later still); held up a shorter while, it is no excuse for a
// flasher that gave up early.
TEST(LateModuleBound, AModuleThatNeverReadTheWordIsLateOnlyPastTheFlashersWait) {
  const char* const kGaveUpAt81 = "[000.009][INFO] Synchronize...\n[000.081][ERROR] Sync the serial failed,err: 0x401\n";
  const char* const kGaveUpAt12 = "[000.009][INFO] Synchronize...\n[000.012][ERROR] Sync the serial failed,err: 0x401\n";
  const struct {
    const char* output;
    double hangup;
    bool late;
  } cases[] = {
      {kGaveUpAt81, 100.1229, false},
      {kGaveUpAt81, 100.1231, true},
      {kGaveUpAt12, 100.0539, false},
      {kGaveUpAt12, 100.0541, true},
  };
  for (const auto& c : cases) {
    const std::vector<std::pair<double, std::string>> events = {{100.0, "first word"}, {c.hangup, "hangup"}};
    EXPECT_EQ(second_word_answered_late(c.output, events, 1), c.late) << c.output << c.hangup;
  }
}

// The module's record of bytes it sent later than it meant to: a module stopped for two seconds (as a busy machine
// stops a process) while it waits a second by design before an answer was held up a second at least; the same
// module left to run shows no hold of half its designed wait, which is no hold.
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
    ASSERT_TRUE(session.device().wait_for("fault late@info#1", dravo_test::kWaitMs));
    if (stopped) {
      ::kill(session.device().pid(), SIGSTOP);
      std::this_thread::sleep_for(kStopped);
      ::kill(session.device().pid(), SIGCONT);
    }
    run_result run;
    run.finished = flasher.collect(run.out, run.err, kFlashRunLimitMs);
    run.status = flasher.reap();
    expect_success(run);
    EXPECT_EQ(module_held_past(session.device(), kRoomMs, monotonic_seconds()), stopped)
        << (stopped ? "stopped" : "left to run");
  }
}

}  // namespace
