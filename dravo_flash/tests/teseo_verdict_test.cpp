// The Teseo CRC verdict against modules that answer each chunk (STA9100: piece) with more than 0xCC, maybe in
// parts whose rest comes late: every bad verdict must end the run in FAIL and every good one in SUCCESS, and only
// once the module has had every chunk and given its verdict, without waiting out a time-out, whether the verdict
// comes in a write of its own or in the same write as the last answer (or its late rest), on a paced line or not.
// An image of one chunk leaves no earlier answer to learn the module's from: its rows use CC alone.
#include "flash_checks.h"
#include "late_module.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace flash_test;

// Which chunks' answers come in two parts: the first byte, and the rest some milliseconds later.
enum class late_rest { none, first, every, last, later };

struct verdict_case {
  const char* chip;
  const char* answer;  // what answers each chunk, in hex
  bool good;           // the module found the image good
  bool with_answer;    // the verdict in the same write as the last answer's last part
  bool paced;
  std::size_t image_size;
  late_rest rest = late_rest::none;
  int rest_ms = 0;
  friend void PrintTo(const verdict_case& row, std::ostream* out) {
    static const char* const kRestOn[] = {"", "chunk 1's", "every chunk's", "the last chunk's", "every later chunk's"};
    *out << row.chip << ", chunks answered " << row.answer;
    if (row.rest != late_rest::none) {
      *out << " (" << kRestOn[static_cast<int>(row.rest)] << " rest " << row.rest_ms << " ms late)";
    }
    *out << ", a " << (row.good ? "good" : "bad") << " verdict "
         << (row.with_answer ? "with the last answer" : "in its own write") << (row.paced ? ", paced" : ", unpaced")
         << ", " << row.image_size << " bytes";
  }
};

struct chip_run {
  const char* chip;
  const char* model;
  const char* piece_step;    // the simulator's name for a chunk's answer
  std::size_t piece_size;
  const char* failed_line;   // after the refused verdict
};

const chip_run kChips[] = {
    {"sta8089", "HX14TDRAA", "chunk", 16384, R"(\[ERROR\] Send the firmware package failed, upgrade failed\.)"},
    {"sta8100", "HX8TAI", "chunk", 16384, R"(\[ERROR\] Send the firmware package failed, upgrade failed\.)"},
    {"sta9100", "HX8TAB", "piece", 5120, R"(\[ERROR\] Send Firmware failed\.Upgrade failed\.)"},
};

const chip_run& run_of(const std::string& chip) {
  for (const chip_run& run : kChips) {
    if (chip == run.chip) return run;
  }
  throw std::invalid_argument(chip);
}

const char* const kAnswers[] = {"cc", "cccc", "cc0d0a"};
constexpr std::size_t kSeveralChunks = 20000;  // two STA8100 chunks, four STA9100 pieces
constexpr std::size_t kOneChunk = 3000;
// Three chunks of the chip, the last one short.
std::size_t three_chunks(const char* chip) {
  constexpr std::size_t kLastChunk = 2000;
  return 2 * run_of(chip).piece_size + kLastChunk;
}

// Answers whose rest comes late: a rest of one and of two bytes, each the verdict's own byte CC, so that a rest
// taken for the verdict passes for a good one.
const char* const kAnswersWithRest[] = {"cccc", "cccccc"};
const int kRestMs[] = {5, 20, 50, 300};
const late_rest kRestOn[] = {late_rest::first, late_rest::every, late_rest::last};
// Answers longer than a read of ten bytes.
const char* const kLongAnswers[] = {"cccccccccccccccccccccc", "cccccccccccccccccccccccc"};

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

// Every rest size, delay and chunk it comes late on, with a good and a bad verdict; the chip, the line's pacing
// and where the verdict comes turn with the rows, so that each meets each.
std::vector<verdict_case> late_rest_cases() {
  std::vector<verdict_case> rows;
  std::size_t turn = 0;
  for (const char* answer : kAnswersWithRest) {
    for (const int rest_ms : kRestMs) {
      for (const late_rest rest : kRestOn) {
        for (const bool good : {true, false}) {
          const bool paced = turn / 2 % 2 == 0;
          const bool with_answer = turn / 4 % 2 == 0;
          const char* chip = kChips[turn % 3].chip;
          rows.push_back({chip, answer, good, with_answer, paced, three_chunks(chip), rest, rest_ms});
          ++turn;
        }
      }
    }
  }
  return rows;
}

// A rest just inside the time in which the flasher takes an answer's next part, on every answer after the first
// (its read of the first part ends a little after that part, which leaves a little more): every chip, paced and
// not, either verdict.
std::vector<verdict_case> rest_inside_the_settling_cases() {
  constexpr int kRestJustInsideMs = kAnswerPartsGapMs - kJustInsideMs;
  std::vector<verdict_case> rows;
  std::size_t turn = 0;
  for (const chip_run& chip : kChips) {
    for (const bool paced : {true, false}) {
      const bool good = (turn + turn / 2) % 2 == 0;
      rows.push_back(
          {chip.chip, "cccc", good, false, paced, three_chunks(chip.chip), late_rest::later, kRestJustInsideMs});
      ++turn;
    }
  }
  return rows;
}

// Answers of 11 and 12 bytes, and the plain module, one CC a chunk, on every chip.
std::vector<verdict_case> whole_answer_cases() {
  std::vector<verdict_case> rows;
  std::size_t turn = 0;
  for (const char* answer : kLongAnswers) {
    for (const bool good : {true, false}) {
      for (const bool paced : {true, false}) {
        const bool with_answer = good != paced;
        const char* chip = kChips[turn % 3].chip;
        rows.push_back({chip, answer, good, with_answer, paced, three_chunks(chip)});
        ++turn;
      }
    }
  }
  for (const chip_run& chip : kChips) {
    for (const bool paced : {true, false}) rows.push_back({chip.chip, "cc", true, false, paced, three_chunks(chip.chip)});
  }
  return rows;
}

std::size_t pieces_of(const verdict_case& row, const chip_run& chip) {
  return (row.image_size + chip.piece_size - 1) / chip.piece_size;
}

// The simulator's faults for the row.
std::vector<std::string> faults_of(const verdict_case& row, const chip_run& chip) {
  const std::string step = chip.piece_step;
  const std::string late = ":" + std::to_string(row.rest_ms);
  std::vector<std::string> faults;
  if (row.rest == late_rest::last || row.rest == late_rest::every || row.rest == late_rest::later) {
    faults.push_back((row.with_answer ? "rest-verdict@" : "rest@") + step + "#" + std::to_string(pieces_of(row, chip)) + late);
  }
  if (row.rest == late_rest::first) faults.push_back("rest@" + step + "#1" + late);
  if (row.rest == late_rest::every) faults.push_back("rest@" + step + late);
  if (row.rest == late_rest::later) faults.push_back("rest@" + step + "#2-" + late);
  if (row.with_answer) faults.push_back("ack-verdict@" + step);
  if (!row.good) faults.emplace_back("wrong@crc");  // the verdict 33
  return faults;
}

class TeseoVerdict : public ::testing::TestWithParam<verdict_case> {};

TEST_P(TeseoVerdict, OnlyAGoodVerdictSucceeds) {
  const verdict_case& row = GetParam();
  const chip_run& chip = run_of(row.chip);
  const auto image = image_bytes(row.image_size);
  std::unique_ptr<teseo_session> session;
  run_result run;
  double ended = 0;
  // Every answer meets at least the time in which the flasher takes an answer's next part, and a rest only what
  // is left of it: a run goes again on a fresh module where a busy machine held up a rest, or any answer, past that.
  std::vector<bound_room> bounds = {{".*", kAnswerPartsGapMs}};
  if (row.rest != late_rest::none) {
    bounds.push_back({std::string(chip.piece_step) + " rest", static_cast<double>(kAnswerPartsGapMs - row.rest_ms)});
  }
  const bool held = run_until_one_stands(testing::PrintToString(row), [&] {
    session = std::make_unique<teseo_session>(teseo_module{row.chip, faults_of(row, chip), row.paced,
                                                           {"--chunk-answer", row.answer}});
    if (session->device().port().empty()) return std::string();
    run = run_flash(FLASH_PROGRAM, session->arguments(chip.model, session->image(image)));
    ended = monotonic_seconds();
    return late_past(session->device(), bounds, ended);
  });
  ASSERT_FALSE(session->device().port().empty()) << session->device().diagnostics();
  if (held) {
    // Late or not, a bad verdict never ends in SUCCESS.
    expect_one_result(run);
    if (!row.good) {
      EXPECT_TRUE(matching_lines(run.out, R"(\[SUCCESS\])").empty()) << run.out;
    }
    EXPECT_EQ(session->device().stop(), 0) << session->device().diagnostics();
    return;
  }
  EXPECT_TRUE(matching_lines(run.out, R"(\[ERROR\] ACK time out)").empty()) << "a wait-out:\n" << run.out;
  const char* verdict = row.good ? "verdict CC" : "verdict 33";
  if (row.good) {
    expect_success(run);
  } else {
    expect_failure(run, {R"(\[PROGRESS\] 100\.00%)", R"(\[INFO\]  Checking CRC\.\.\.)", R"(\[ERROR\] ACK not expected \[33\])",
                         chip.failed_line},
                   -1);
  }
  // The flasher's result stands on the verdict: the module had every chunk and gave it before the flasher ended.
  ASSERT_TRUE(session->device().wait_for(verdict, dravo_test::kWaitMs)) << "the module gave no verdict:\n" << run.out;
  std::vector<std::string> received;
  for (std::size_t piece = 0; piece < pieces_of(row, chip); ++piece) {
    received.push_back(std::string(chip.piece_step) + " " + std::to_string(piece) + " \\d+");
  }
  received.push_back("flashed " + std::to_string(image.size()));
  received.emplace_back(verdict);
  expect_events_in_order(session->device().events(), received);
  for (const auto& [when, event] : session->device().timed_events()) {
    if (event == verdict) {
      EXPECT_LT(when, ended) << "the flasher ended before the verdict came:\n" << run.out;
    }
  }
  EXPECT_EQ(session->device().stop(), 0) << session->device().diagnostics();
  EXPECT_EQ(session->flash(), image) << "the module got the whole image";
}

INSTANTIATE_TEST_SUITE_P(Answers, TeseoVerdict, ::testing::ValuesIn(verdict_cases()));
INSTANTIATE_TEST_SUITE_P(LateRests, TeseoVerdict, ::testing::ValuesIn(late_rest_cases()));
INSTANTIATE_TEST_SUITE_P(RestsInsideTheSettling, TeseoVerdict, ::testing::ValuesIn(rest_inside_the_settling_cases()));
INSTANTIATE_TEST_SUITE_P(WholeAnswers, TeseoVerdict, ::testing::ValuesIn(whole_answer_cases()));

}  // namespace
