// The tests' own judgement of a module held up by a busy machine: only a right second sync word that the module
// answered later than the flasher owes it counts as late, never a wrong word, a run that went through, or a
// flasher that gave up sooner; and a module that answers the second word well inside that wait is taken.
#include "flash_session.h"
#include "late_module.h"

#include <gtest/gtest.h>

#include <cstdio>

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

// A module that answers the second word well inside the flasher's wait is taken, on the shipped clock and on the
// fast one (which keeps that wait at its length): a flasher that gives up sooner fails, and is not excused. A busy
// machine adds to the module's delay however long it holds the module up after the word came, which the module
// cannot see; so a run that failed at the second word goes again on a fresh module. The module never answers
// sooner than its delay, so a flasher that waits less than that fails every run.
class SecondWordInTime : public ::testing::TestWithParam<const char*> {};

TEST_P(SecondWordInTime, IsTakenByTheFlasher) {
  for (const char* program : {FLASH_PROGRAM, FLASH_FAST_PROGRAM}) {
    for (int attempt = 1;; ++attempt) {
      flash_session session(route::evaluation_board, {image_bytes(1024), {}}, {GetParam()});
      ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
      const run_result run = session.run(program);
      if (attempt < kRunsForALateModule && !matching_lines(run.out, kSecondWordFailure).empty()) {
        std::fprintf(stderr, "%s: the second sync word failed (a busy machine may have held the module up); "
                             "again on a fresh module\n", program);
        continue;
      }
      expect_success(run);
      EXPECT_EQ(session.flash(), session.expected_flash()) << program;
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sync, SecondWordInTime, ::testing::Values("late@sync2:20", "late@sync2:40"));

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

}  // namespace
