// The Teseo CRC verdict against modules that answer each chunk (STA9100: piece) with more than 0xCC: every bad
// verdict must end the run in FAIL and every good one in SUCCESS, without waiting out a time-out, whether the
// verdict comes in a write of its own or in the same write as the last chunk's answer, on a paced line or
// not. An image of one chunk leaves no earlier answer to learn the module's from: its rows use CC alone.
#include "flash_checks.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace flash_test;

struct verdict_case {
  const char* chip;
  const char* answer;  // what answers each chunk, in hex
  bool good;           // the module found the image good
  bool with_answer;    // the verdict in the same write as the last chunk's answer
  bool paced;
  std::size_t image_size;
  friend void PrintTo(const verdict_case& row, std::ostream* out) {
    *out << row.chip << ", chunks answered " << row.answer << ", a " << (row.good ? "good" : "bad") << " verdict "
         << (row.with_answer ? "with the last answer" : "in its own write") << (row.paced ? ", paced" : ", unpaced")
         << ", " << row.image_size << " bytes";
  }
};

struct chip_run {
  const char* chip;
  const char* model;
  const char* piece_step;    // the simulator's name for a chunk's answer
  const char* failed_line;   // after the refused verdict
};

const chip_run kChips[] = {
    {"sta8089", "HX14TDRAA", "chunk", R"(\[ERROR\] Send the firmware package failed, upgrade failed\.)"},
    {"sta8100", "HX8TAI", "chunk", R"(\[ERROR\] Send the firmware package failed, upgrade failed\.)"},
    {"sta9100", "HX8TAB", "piece", R"(\[ERROR\] Send Firmware failed\.Upgrade failed\.)"},
};

const chip_run& run_of(const std::string& chip) {
  for (const chip_run& run : kChips) {
    if (chip == run.chip) return run;
  }
  throw std::invalid_argument(chip);
}

constexpr std::size_t kSeveralChunks = 20000;  // two STA8100 chunks, four STA9100 pieces
constexpr std::size_t kOneChunk = 3000;
const char* const kAnswers[] = {"cc", "cccc", "cc0d0a"};

std::vector<verdict_case> verdict_cases() {
  std::vector<verdict_case> rows;
  for (const char* chip : {"sta8100", "sta9100"}) {
    for (const char* answer : kAnswers) {
      for (const bool good : {true, false}) {
        for (const bool with_answer : {false, true}) {
          for (const bool paced : {true, false}) rows.push_back({chip, answer, good, with_answer, paced, kSeveralChunks});
        }
      }
    }
    for (const bool good : {true, false}) {
      for (const bool with_answer : {false, true}) rows.push_back({chip, "cc", good, with_answer, true, kOneChunk});
    }
  }
  // The STA8089 runs the same flasher with its own time-outs: the runs first found wrong on it.
  rows.push_back({"sta8089", "cc0d0a", true, false, true, kSeveralChunks});
  rows.push_back({"sta8089", "cccc", true, false, true, kSeveralChunks});
  rows.push_back({"sta8089", "cccc", false, false, true, kSeveralChunks});
  rows.push_back({"sta8089", "cccc", false, false, false, kSeveralChunks});
  return rows;
}

class TeseoVerdict : public ::testing::TestWithParam<verdict_case> {};

TEST_P(TeseoVerdict, OnlyAGoodVerdictSucceeds) {
  const verdict_case& row = GetParam();
  const chip_run& chip = run_of(row.chip);
  std::vector<std::string> faults;
  if (!row.good) faults.emplace_back("wrong@crc");  // the verdict 33
  if (row.with_answer) faults.push_back(std::string("ack-verdict@") + chip.piece_step);
  teseo_session session({row.chip, faults, row.paced, {"--chunk-answer", row.answer}});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(row.image_size);
  const run_result run = run_flash(FLASH_PROGRAM, session.arguments(chip.model, session.image(image)));
  EXPECT_TRUE(matching_lines(run.out, R"(\[ERROR\] ACK time out)").empty()) << "a wait-out:\n" << run.out;
  if (row.good) {
    expect_success(run);
  } else {
    expect_failure(run, {R"(\[PROGRESS\] 100\.00%)", R"(\[INFO\]  Checking CRC\.\.\.)", R"(\[ERROR\] ACK not expected \[33\])",
                         chip.failed_line},
                   -1);
  }
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  EXPECT_EQ(session.flash(), image) << "the module got the whole image";
}

INSTANTIATE_TEST_SUITE_P(Answers, TeseoVerdict, ::testing::ValuesIn(verdict_cases()));

}  // namespace
