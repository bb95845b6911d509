// The tests' own judgement of a module held up by a busy machine: only a right second sync word that went out
// after the flasher had given up on it counts as late, never a wrong word or a run that went through.
#include "flash_session.h"
#include "late_module.h"

#include <gtest/gtest.h>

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

TEST_P(LateModule, OnlyARightWordAfterTheFlasherGaveUpIsLate) {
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

// The bound itself, on each side: "Synchronize..." at s, the failure at f (flasher's ms), the module's first word
// at 100 s: the flasher gave up by 100 s + (f - s + 1 ms) / the clock factor.
TEST(LateModuleBound, AnAnswerIsLateOnlyAfterTheLatestTheFlasherCanHaveGivenUp) {
  const struct {
    unsigned clock_factor;
    const char* output;
    double answered;
    bool late;
  } cases[] = {
      {1, "[000.009][INFO] Synchronize...\n[000.081][ERROR] Sync the serial failed,err: 0x401\n", 100.0729, false},
      {1, "[000.009][INFO] Synchronize...\n[000.081][ERROR] Sync the serial failed,err: 0x401\n", 100.0731, true},
      {10, "[000.090][INFO] Synchronize...\n[000.810][ERROR] Sync the serial failed,err: 0x401\n", 100.0720, false},
      {10, "[000.090][INFO] Synchronize...\n[000.810][ERROR] Sync the serial failed,err: 0x401\n", 100.0722, true},
      {1, "[000.009][INFO] Synchronize...\n[000.081][ERROR] Send fw info failed,err: 0x404\n", 200.0, false},
  };
  for (const auto& c : cases) {
    const std::vector<std::pair<double, std::string>> events = {{100.0, "first word"}, {c.answered, "sync"}};
    EXPECT_EQ(second_word_answered_late(c.output, events, c.clock_factor), c.late) << c.output << c.answered;
  }
}

}  // namespace
