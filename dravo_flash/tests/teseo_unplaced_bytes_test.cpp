// Teseo modules whose bytes no answer or verdict can hold, end to end: the rest of an answer that comes after the
// answer fell quiet (while the next chunk is still being written, or after it), a last answer longer than the
// others by bytes other than CC, one shorter whose verdict the new firmware's output follows. None may end in
// SUCCESS, and each is decided without waiting out a long time-out. A last answer longer by CC and then a good
// verdict, and a module whose new firmware speaks after its good verdict (at once, or later, after a check of
// seconds), end in SUCCESS once the module has given its verdict. A last answer longer by CC and then a bad verdict
// cannot be told from a good verdict and the new firmware's first byte: it ends in one result either way, with
// the image sent whole and the port given back.
#include "flash_checks.h"
#include "teseo_module_script.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace flash_test;

enum class outcome { fails, succeeds, either };

struct unplaced_case {
  std::string legend;
  const teseo_chip* chip;
  bool paced;
  std::vector<std::string> options;  // the simulator's: --chunk-answer with --fault, or --answer-script
  outcome result;
  friend void PrintTo(const unplaced_case& row, std::ostream* out) {
    *out << row.legend << ", " << row.chip->chip << (row.paced ? ", paced" : ", unpaced");
  }
};

// Three chunks of the chip, the last one short.
std::size_t image_of_three_chunks(const teseo_chip& chip) {
  constexpr std::size_t kLastChunk = 2000;
  return 2 * chip.piece_size + kLastChunk;
}

const char* piece_step(const teseo_chip& chip) { return chip.piece_size == kTeseoChips[2].piece_size ? "piece" : "chunk"; }

// Every answer CC CC whose rest (the second CC) comes `rest_ms` late on the chunks `which` names ("#1" the first,
// "" every one).
std::vector<std::string> late_rests(const teseo_chip& chip, const std::string& which, int rest_ms, bool good) {
  std::vector<std::string> options = {"--chunk-answer", "cccc", "--fault",
                                      "rest@" + std::string(piece_step(chip)) + which + ":" + std::to_string(rest_ms)};
  if (!good) options.insert(options.end(), {"--fault", "wrong@crc"});
  return options;
}

// The chunks answered as `answers` says (one part each), the verdict `check_ms` after the last (or in its write).
constexpr int kShortCheckMs = 100;
constexpr int kWithTheLastAnswer = -1;
std::vector<std::string> scripted(const teseo_chip& chip, const std::vector<std::vector<std::uint8_t>>& answers,
                                  bool good, std::vector<answer_part> after_verdict = {},
                                  int check_ms = kShortCheckMs) {
  module_script script;
  script.chip = &chip;
  script.image_size = image_of_three_chunks(chip);
  for (const auto& answer : answers) script.answers.push_back({{0, answer}});
  script.verdict = good ? kGoodVerdict : kBadVerdict;
  script.verdict_with_last = check_ms == kWithTheLastAnswer;
  script.verdict_delay_ms = std::max(check_ms, 0);
  script.after_verdict = std::move(after_verdict);
  return {"--answer-script", script.json()};
}

std::vector<unplaced_case> unplaced_cases() {
  const teseo_chip& sta8100 = kTeseoChips[1];
  const teseo_chip& sta9100 = kTeseoChips[2];
  const std::vector<std::uint8_t> cc = {kPieceAck};
  const std::vector<std::uint8_t> cc2 = {kPieceAck, kPieceAck};
  std::vector<unplaced_case> rows;
  std::size_t turn = 0;
  // The first answer's rest after the answer fell quiet, on a paced line: every chip, either verdict. (A rest
  // just beyond the settling, 510 ms, is a row on the stand-in terminal: a busy machine can hold up the flasher
  // longer than that margin, and then the rest is still part of the answer.)
  for (const teseo_chip& chip : kTeseoChips) {
    for (const int rest_ms : {600, 1000}) {
      const bool good = turn++ % 2 == 0;
      rows.push_back({"the first answer's rest " + std::to_string(rest_ms) + " ms late, a " + (good ? "good" : "bad") +
                          " verdict",
                      &chip, true, late_rests(chip, "#1", rest_ms, good), outcome::fails});
    }
  }
  // Every answer's rest after the answer fell quiet, while the next chunk crosses the paced line (16 KiB take
  // 1.4 s, a 5120-byte piece less than half a second), a bad verdict. A rest that comes once the next chunk is
  // across, or on a line faster than its rate, cannot be told from that chunk's answer, and the answers after it
  // are taken one place late: the stand-in terminal has such rows, decided where the module's bytes come together.
  const std::pair<const teseo_chip*, int> rests_while_the_next_crosses[] = {
      {&kTeseoChips[0], 510}, {&kTeseoChips[0], 1000}, {&sta8100, 510}, {&sta8100, 1000}, {&sta9100, 510}};
  for (const auto& [chip, rest_ms] : rests_while_the_next_crosses) {
    rows.push_back({"every answer's rest " + std::to_string(rest_ms) + " ms late, a bad verdict", chip, true,
                    late_rests(*chip, "", rest_ms, false), outcome::fails});
  }
  // A last answer longer than the others: the byte after the others' length is taken for the verdict (with CC
  // there, the success may come before the module's own verdict, which here rides with that answer).
  const std::vector<std::uint8_t> cc_line_end = {kPieceAck, 0x0D, 0x0A};
  const std::vector<std::uint8_t> cc2_bad = {kPieceAck, kPieceAck, kBadVerdict};
  for (const teseo_chip* chip : {&sta8100, &sta9100}) {
    for (const bool paced : {true, false}) {
      rows.push_back({"answers CC, CC, CC 0D 0A, a good verdict", chip, paced,
                      scripted(*chip, {cc, cc, cc_line_end}, true), outcome::fails});
    }
    rows.push_back({"answers CC CC, CC CC, CC CC 33, a good verdict", chip, chip == &sta9100,
                    scripted(*chip, {cc2, cc2, cc2_bad}, true), outcome::fails});
    rows.push_back({"answers CC, CC, CC CC, a good verdict with the last", chip, chip == &sta8100,
                    scripted(*chip, {cc, cc, cc2}, true, {}, kWithTheLastAnswer), outcome::succeeds});
    rows.push_back({"answers CC, CC, CC CC, a bad verdict after", chip, chip == &sta8100,
                    scripted(*chip, {cc, cc, cc2}, false), outcome::either});
  }
  // A last answer shorter than the others: the verdict completes it, and the new firmware's first byte is taken
  // for the verdict.
  for (const teseo_chip* chip : {&sta8100, &sta9100}) {
    rows.push_back({"answers CC CC, CC CC, CC, a good verdict, the new firmware's CR LF 300 ms later", chip, true,
                    scripted(*chip, {cc2, cc2, cc}, true, {{300, kNewFirmwareStarts.front()}}), outcome::fails});
  }
  // The new firmware speaking after a good verdict, at once or later, after a check of 100 ms or of seconds.
  constexpr int kCheckOfSecondsMs = 2000;
  rows.push_back({"a good verdict, the new firmware's output 300 ms later", &sta8100, true,
                  scripted(sta8100, {cc, cc, cc}, true, {{300, kNewFirmwareOutput}}), outcome::succeeds});
  rows.push_back({"a good verdict, the new firmware's output 2 s later", &sta9100, false,
                  scripted(sta9100, {cc, cc, cc}, true, {{2000, kNewFirmwareOutput}}), outcome::succeeds});
  for (std::size_t index = 0; index < std::size(kTeseoChips); ++index) {
    const teseo_chip& chip = kTeseoChips[index];
    const auto& start = kNewFirmwareStarts[index + 1];
    rows.push_back({"a check of 2 s, then the new firmware's " + module_script::hex(start) + " at once", &chip,
                    index % 2 == 0, scripted(chip, {cc, cc, cc}, true, {{0, start}}, kCheckOfSecondsMs),
                    outcome::succeeds});
  }
  return rows;
}

class TeseoUnplacedBytes : public ::testing::TestWithParam<unplaced_case> {};

TEST_P(TeseoUnplacedBytes, NeverPassForASuccess) {
  const unplaced_case& row = GetParam();
  teseo_session session({row.chip->chip, {}, row.paced, row.options});
  ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
  const auto image = image_bytes(image_of_three_chunks(*row.chip));
  const double started = monotonic_seconds();
  const run_result run = run_flash(FLASH_PROGRAM, session.arguments(row.chip->model, session.image(image)));
  // Decided as soon as it is known: no wait beyond an answer's settling.
  EXPECT_TRUE(matching_lines(run.out, R"(\[ERROR\] ACK time out (?!500 ms))").empty()) << "a wait-out:\n" << run.out;
  if (row.result == outcome::either) {
    expect_one_result(run);
    expect_port_free(session.device().port());
    EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
    EXPECT_EQ(session.flash(), image);
    return;
  }
  if (row.result == outcome::fails) {
    ASSERT_TRUE(run.finished) << "the flasher hung:\n" << run.out;
    EXPECT_FALSE(matching_lines(run.out, R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])").empty()) << run.out;
    EXPECT_TRUE(matching_lines(run.out, R"(\[SUCCESS\])").empty()) << run.out;
    EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
    return;
  }
  expect_success(run);
  const double ended = monotonic_seconds();
  ASSERT_TRUE(session.device().wait_for("verdict CC", dravo_test::kWaitMs)) << run.out;
  for (const auto& [when, event] : session.device().timed_events()) {
    if (event == "verdict CC") {
      EXPECT_TRUE(when > started && when < ended) << run.out;
    }
  }
  EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
  EXPECT_EQ(session.flash(), image);
}

INSTANTIATE_TEST_SUITE_P(Answers, TeseoUnplacedBytes, ::testing::ValuesIn(unplaced_cases()));

}  // namespace
