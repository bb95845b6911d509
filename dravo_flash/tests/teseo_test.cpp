// The Teseo routines' pieces on their own: the NMEA sentence collector, the STA9100 sync answer matcher, the
// STA8100 option words by model prefix, the image options and binary info bytes, the image CRC, the answers to
// the image's pieces and the CRC verdict, and the companion controller's exchanges and parity through the
// stand-in terminal.
#include "fake_serial.h"
#include "flash_support.h"
#include "teseo_answers.h"
#include "teseo_fake_module.h"
#include "nv_util.h"
#include "sta8100.h"
#include "sta9100.h"
#include "teseo_flasher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <asm/termbits.h>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

using flash_test::fake_line;

struct nmea_case {
  const char* legend;
  std::string bytes;
  std::vector<std::string> sentences;  // completed, in order
  friend void PrintTo(const nmea_case& row, std::ostream* out) { *out << row.legend; }
};

const nmea_case kCollectorCases[] = {
    {"one sentence", "$PSTMFWUPGRADEOK*00\r\n", {"$PSTMFWUPGRADEOK*00\r\n"}},
    {"noise before, two sentences", "xx\r\n$A*1\r\n$B\r\n", {"$A*1\r\n", "$B\r\n"}},
    {"a '$' starts over", "$GPGGA,1$B\r\n", {"$B\r\n"}},
    {"CR not followed by LF drops it", "$A\rX\n$B\r\n", {"$B\r\n"}},
    {"a control byte drops it", std::string("$A\x01\r\n$B\r\n"), {"$B\r\n"}},
    {"199 characters and CR LF", "$" + std::string(198, 'A') + "\r\n", {"$" + std::string(198, 'A') + "\r\n"}},
    {"200 characters without CR", "$" + std::string(199, 'A') + "\r\n$B\r\n", {"$B\r\n"}},
};

class NmeaCollector : public ::testing::TestWithParam<nmea_case> {};

TEST_P(NmeaCollector, CompletesOnlyWholeSentences) {
  teseo::reset_nmea_collector();
  std::vector<std::string> completed;
  char sentence[teseo::kSentenceCapacity];
  for (const char byte : GetParam().bytes) {
    std::size_t length = 0;
    if (teseo::Nv_NMEA_CMD_Composite(static_cast<std::uint8_t>(byte), sentence, length) == 1) {
      EXPECT_EQ(length, std::string(sentence).size());
      completed.emplace_back(sentence);
    }
  }
  EXPECT_EQ(completed, GetParam().sentences);
}

INSTANTIATE_TEST_SUITE_P(Sentences, NmeaCollector, ::testing::ValuesIn(kCollectorCases));

TEST(NmeaCollector, LongSentenceAbortsAtTwoHundred) {
  teseo::reset_nmea_collector();
  char sentence[teseo::kSentenceCapacity];
  std::size_t length = 0;
  EXPECT_EQ(teseo::Nv_NMEA_CMD_Composite('$', sentence, length), 0);
  for (int index = 1; index < 199; ++index) EXPECT_EQ(teseo::Nv_NMEA_CMD_Composite('A', sentence, length), 0);
  EXPECT_EQ(teseo::Nv_NMEA_CMD_Composite('A', sentence, length), -1);
}

struct sta9100_sync_case {
  const char* legend;
  std::vector<std::vector<std::uint8_t>> reads;  // the matcher keeps its state from read to read
  std::vector<int> results;
  friend void PrintTo(const sta9100_sync_case& row, std::ostream* out) { *out << row.legend; }
};

const sta9100_sync_case kMatcherCases[] = {
    {"x : T , A6", {{'x', ':', 'T', ',', 0xA6}}, {3, 2, 2, 2, 0}},
    {": T ; A6 restarts at ';' and takes A6 as a first byte", {{':', 'T', ';', 0xA6}}, {2, 2, 1, 3}},
    {"split across two reads", {{':', 'T'}, {',', 0xA6}}, {2, 2, 2, 0}},
    {"the fourth byte restarts it", {{':', 'T', ',', 'x', ':', 'T', ',', 0xA6}}, {2, 2, 2, 1, 2, 2, 2, 0}},
    {": : is no back-off", {{':', ':', 'T', ',', 0xA6}}, {2, 1, 3, 3, 3}},
};

class Sta9100Matcher : public ::testing::TestWithParam<sta9100_sync_case> {};

TEST_P(Sta9100Matcher, ResultPerByte) {
  sta9100::reset_sync_matcher();
  std::vector<int> results;
  for (const auto& read : GetParam().reads) {
    for (const std::uint8_t byte : read) results.push_back(sta9100::Nv_Sync_Composite(byte));
  }
  EXPECT_EQ(results, GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(Answers, Sta9100Matcher, ::testing::ValuesIn(kMatcherCases));

TEST(Sta8100Modules, FirstWholePrefixWins) {
  const struct {
    const char* model;
    bool found;
    std::uint32_t word_a;
    std::uint32_t word_b;
  } cases[] = {{"HX8TAJ-FTM-X", true, 0x000FF000, 0x000F9000}, {"HX8TAJ-FTM", true, 0x000FF000, 0x000F9000},
               {"HX8TAJ", true, 0x000FF000, 0x00101000},       {"HX8TAJX", true, 0x000FF000, 0x00101000},
               {"HX8THD", true, 0x001FF000, 0x00201000},       {"HX12TIA", true, 0x001FF000, 0x00201000},
               {"HX8TAQ", false, 0, 0},                        {"HX8TA", false, 0, 0},
               {"", false, 0, 0}};
  for (const auto& row : cases) {
    std::uint32_t word_a = 1;
    std::uint32_t word_b = 1;
    EXPECT_EQ(sta8100::option_words_of(row.model, word_a, word_b), row.found) << row.model;
    EXPECT_EQ(word_a, row.word_a) << row.model;
    EXPECT_EQ(word_b, row.word_b) << row.model;
  }
}

TEST(TeseoBytes, ImageOptionsAreLittleEndian) {
  std::uint8_t options[teseo::kOptionsSize];
  teseo::fill_image_options(options, 0x00012345, 0xCBF43926, 0x000FF000, 0x000F9000);
  const std::vector<std::uint8_t> expected = {0x01, 0x00, 0x00, 0x01, 0x45, 0x23, 0x01, 0x00, 0x26, 0x39,
                                              0xF4, 0xCB, 0x00, 0xF0, 0x0F, 0x00, 0x00, 0x90, 0x0F, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(options, options + sizeof options), expected);
}

TEST(TeseoBytes, BinaryInfoIsLittleEndian) {
  std::uint8_t info[sta9100::kBinaryInfoSize];
  std::fill(std::begin(info), std::end(info), 0xEE);
  sta9100::fill_binary_info(info, 5121, 0x11223344);
  std::vector<std::uint8_t> expected = {0x01, 0x14, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22,
                                        0x11, 0x00, 0x00, 0x00, 0x10, 0x00, 0x04, 0x00, 0x00, 0x02};
  expected.resize(sta9100::kBinaryInfoSize, 0x00);
  EXPECT_EQ(std::vector<std::uint8_t>(info, info + sizeof info), expected);
}

TEST(TeseoBytes, ImageCrcCoversTheSizeFirst) {
  flash_test::scratch_folder folder;
  const auto image = flash_test::image_bytes(40000);  // more than one piece of the measurement
  const std::string path = folder.write("i.bin", image);
  std::uint32_t crc = 0;
  std::uint32_t size = 0;
  ASSERT_TRUE(teseo::get_crc32_with_filesize(path.c_str(), crc, size));
  EXPECT_EQ(size, 40000u);
  const std::uint8_t size_bytes[4] = {0x40, 0x9C, 0x00, 0x00};
  EXPECT_EQ(crc, Nv_Check_CRC32(Nv_Check_CRC32(0, size_bytes, 4), image.data(), image.size()));
  EXPECT_FALSE(teseo::get_crc32_with_filesize("", crc, size));
  EXPECT_FALSE(teseo::get_crc32_with_filesize(folder.path("missing").c_str(), crc, size));
}

using bytes = std::vector<std::uint8_t>;
using flash_test::answer_part;
using flash_test::fake_teseo_module;
using flash_test::module_script;

constexpr std::uint8_t kCC = 0xCC;
constexpr std::uint8_t kBad = flash_test::kBadVerdict;
constexpr int kWithTheLastPart = -1;
const char* const kNot33 = "ACK not expected [33]";
const char* const kNotCC = "ACK not expected [cc]";
const char* const kAnyFailure = "[ERROR] ";
const char* const kSettleTimeOut = "ACK time out 500 ms";
const char* const kSucceeds = "";
const bytes kElevenCC(11, kCC);
const auto& kSta8089 = flash_test::kTeseoChips[0];
const auto& kSta8100 = flash_test::kTeseoChips[1];
const auto& kSta9100 = flash_test::kTeseoChips[2];

// Every piece answered alike: one part, `delay_ms` after the module has the piece.
std::vector<std::vector<answer_part>> alike(std::size_t pieces, const bytes& answer, int delay_ms = 0) {
  return std::vector<std::vector<answer_part>>(pieces, {{delay_ms, answer}});
}

// A module of `chip` whose image is one piece per answer; its verdict `verdict_ms` after the last part (or in its
// write).
module_script module_of(const flash_test::teseo_chip& chip, bool paced, std::vector<std::vector<answer_part>> answers,
                        std::uint8_t verdict, int verdict_ms, std::vector<answer_part> after_verdict = {}) {
  module_script module;
  module.chip = &chip;
  module.paced = paced;
  module.image_size = answers.size() * chip.piece_size;
  module.answers = std::move(answers);
  module.verdict = verdict;
  module.verdict_with_last = verdict_ms == kWithTheLastPart;
  module.verdict_delay_ms = std::max(verdict_ms, 0);
  module.after_verdict = std::move(after_verdict);
  return module;
}

struct piece_answer_case {
  std::string legend;
  module_script module;
  std::string line;             // of the failure; empty when the run succeeds
  bytes stale = {};             // waiting before the first piece is written
  int waits_out_ms = -1;        // the run ends this long after the last answer: a time-out waited out
  friend void PrintTo(const piece_answer_case& row, std::ostream* out) { *out << row.legend << ": " << row.module; }
};

std::vector<piece_answer_case> piece_answer_cases() {
  const bool paced = true;
  const bool unpaced = false;
  std::vector<piece_answer_case> rows = {
      // Whole answers.
      {"CC answers, the verdict after", module_of(kSta9100, unpaced, alike(2, {kCC}), kCC, 50), kSucceeds},
      {"CC answers, a bad verdict with the last", module_of(kSta9100, paced, alike(2, {kCC}), kBad, kWithTheLastPart),
       kNot33},
      {"CC CC answers, a bad verdict after", module_of(kSta8100, paced, alike(2, {kCC, kCC}), kBad, 50), kNot33},
      {"CC CC answers, a good verdict with the last",
       module_of(kSta8089, unpaced, alike(3, {kCC, kCC}), kCC, kWithTheLastPart), kSucceeds},
      {"CC 0D 0A answers, a bad verdict after", module_of(kSta9100, unpaced, alike(2, {kCC, 0x0D, 0x0A}), kBad, 50),
       kNot33},
      {"answers of eleven bytes, a bad verdict with the last", module_of(kSta9100, paced, alike(3, kElevenCC), kBad,
       kWithTheLastPart), kNot33},
      {"bytes before the first piece are no part of its answer", module_of(kSta9100, paced, alike(2, {kCC}), kCC, 50),
       kSucceeds, {kCC, kCC}},
      // Answers in parts.
      {"the first answer's rest 300 ms late, then whole answers, a bad verdict",
       module_of(kSta9100, paced, {{{0, {kCC}}, {300, {kCC}}}, {{0, {kCC, kCC}}}, {{0, {kCC, kCC}}}}, kBad, 50),
       kNot33},
      {"every answer's rest 300 ms late, the good verdict with the last rest",
       module_of(kSta8100, unpaced, std::vector<std::vector<answer_part>>(3, {{0, {kCC}}, {300, {kCC}}}), kCC,
                 kWithTheLastPart), kSucceeds},
      {"every answer's rest 300 ms late, a bad verdict with the last rest",
       module_of(kSta9100, paced, std::vector<std::vector<answer_part>>(3, {{0, {kCC}}, {300, {kCC, kCC}}}), kBad,
                 kWithTheLastPart), kNot33},
      {"the last answer in three parts 20 ms apart, a bad verdict after",
       module_of(kSta9100, unpaced, {{{0, {kCC, 0x0D, 0x0A}}}, {{0, {kCC}}, {20, {0x0D}}, {20, {0x0A}}}}, kBad, 50),
       kNot33},
      // Decided FAIL: what no answer can hold.
      {"the first answer's rest after it fell quiet, while the next piece crosses",
       module_of(kSta8100, paced, {{{0, {kCC}}, {600, {kCC}}}, {{0, {kCC, kCC}}}}, kCC, 50), kNotCC},
      {"the first answer's rest after it fell quiet, on a line faster than its rate",
       module_of(kSta8100, unpaced, {{{0, {kCC}}, {600, {kCC}}}, {{0, {kCC, kCC}}}, {{0, {kCC, kCC}}}}, kCC, 50),
       kAnyFailure},
      {"a later answer longer than the first", module_of(kSta9100, unpaced, {{{0, {kCC}}}, {{0, {kCC, kCC}}},
       {{0, {kCC}}}}, kCC, 50), kNotCC},
      {"a later answer's rest while the next piece crosses", module_of(kSta8089, paced, {{{0, {kCC}}},
       {{0, {kCC}}, {200, {kCC}}}, {{0, {kCC}}}}, kCC, 50), kNotCC},
      {"a later answer shorter than the first", module_of(kSta9100, paced, {{{0, {kCC, kCC}}}, {{0, {kCC}}},
       {{0, {kCC, kCC}}}}, kCC, 50), kSettleTimeOut},
      {"a later answer of other bytes", module_of(kSta9100, unpaced, {{{0, {kCC, 0x0D, 0x0A}}},
       {{0, {kCC, 0x0D, 0x0B}}}}, kCC, 50), "ACK not expected [0b]"},
      {"a first answer that does not fall quiet", module_of(kSta9100, unpaced, {{{0, bytes(teseo::kLongestAnswer + 1,
       kCC)}}, {{0, {kCC}}}}, kCC, 50), kNotCC},
      // The first byte after the last answer, as long as the first, is the verdict. A last answer longer by CC and a
      // good verdict succeed either way the extra CC is taken; one longer by other bytes fails.
      {"the last answer longer than the first, a good verdict 100 ms after it",
       module_of(kSta9100, unpaced, {{{0, {kCC}}}, {{0, {kCC}}}, {{0, {kCC, kCC}}}}, kCC, 100), kSucceeds},
      {"the last answer longer than the first by other bytes, a good verdict 100 ms after it",
       module_of(kSta8100, paced, {{{0, {kCC}}}, {{0, {kCC}}}, {{0, {kCC, 0x0D, 0x0A}}}}, kCC, 100),
       "ACK not expected [0d]"},
      // A last answer shorter than the first takes the verdict for its rest: it cannot be told from a check that
      // takes longer, so the run fails when the check's time-out ends, or at what the module says next.
      {"the last answer shorter than the first, a good verdict 100 ms after it",
       module_of(kSta8100, paced, {{{0, {kCC, kCC}}}, {{0, {kCC, kCC}}}, {{0, {kCC}}}}, kCC, 100),
       "ACK time out 60000 ms", {}, 100 + kSta8100.crc_ms},
      {"the last answer shorter than the first, a good verdict, then the new firmware",
       module_of(kSta9100, unpaced, {{{0, {kCC, kCC}}}, {{0, {kCC, kCC}}}, {{0, {kCC}}}}, kCC, 100,
                 {{0, flash_test::kNewFirmwareStarts.front()}}),
       "ACK not expected [0d]"},
      // An image of one piece.
      {"one piece: its answer and a good verdict together", module_of(kSta9100, unpaced, alike(1, {kCC}), kCC,
       kWithTheLastPart), kSucceeds},
      {"one piece: a bad verdict after", module_of(kSta8100, paced, alike(1, {kCC}), kBad, 50), kNot33},
      {"one piece: CC 0D 0A", module_of(kSta9100, unpaced, alike(1, {kCC, 0x0D, 0x0A}), kCC, 50),
       "ACK not expected [0d]"},
  };
  // Answers in three parts, each within the settle of the one before, on each chip and every driver queue: the
  // first answer's last part may come once the whole next piece waits in the driver, and is still its own.
  for (const auto& chip : flash_test::kTeseoChips) {
    for (const std::size_t queue : flash_test::kDriverQueues) {
      for (const int pause_ms : {300, teseo::kAnswerSettleMs - 10}) {
        module_script module = module_of(
            chip, paced, std::vector<std::vector<answer_part>>(3, {{0, {kCC}}, {pause_ms, {0x0D}}, {pause_ms, {0x0A}}}),
            kCC, 50);
        module.driver_queue = queue;
        rows.push_back({"answers in parts " + std::to_string(pause_ms) + " ms apart", module, kSucceeds});
      }
    }
  }
  // A first answer whose rest comes after it fell quiet, every answer CC CC, on each chip and every driver queue:
  // the rest can answer nothing, whatever the verdict.
  for (const auto& chip : flash_test::kTeseoChips) {
    for (const std::size_t queue : flash_test::kDriverQueues) {
      for (const int rest_ms : {teseo::kAnswerSettleMs + 10, 600, 1000}) {
        for (const std::uint8_t verdict : {kCC, kBad}) {
          module_script module = module_of(
              chip, paced, {{{0, {kCC}}, {rest_ms, {kCC}}}, {{0, {kCC, kCC}}}, {{0, {kCC, kCC}}}}, verdict, 100);
          module.driver_queue = queue;
          rows.push_back({"the first answer's rest " + std::to_string(rest_ms) + " ms late", module, kAnyFailure});
        }
      }
    }
  }
  // Every answer's rest after it fell quiet, and a bad verdict.
  for (const auto& chip : flash_test::kTeseoChips) {
    for (const bool line_paced : {paced, unpaced}) {
      for (const int rest_ms : {510, 1000}) {
        rows.push_back({"every answer's rest " + std::to_string(rest_ms) + " ms late",
                        module_of(chip, line_paced,
                                  std::vector<std::vector<answer_part>>(3, {{0, {kCC}}, {rest_ms, {kCC}}}), kBad, 100),
                        kAnyFailure});
      }
    }
  }
  // A check of any length within the chip's time-out, and one past it, which fails when the time-out ends: every
  // chip, paced and not, answers CC and CC CC.
  constexpr int kPastTheTimeOutMs = 100;
  for (const auto& chip : flash_test::kTeseoChips) {
    const std::string checked_too_long = "ACK time out " + std::to_string(chip.crc_ms) + " ms";
    for (const bool line_paced : {paced, unpaced}) {
      for (const bytes& answer : {bytes{kCC}, bytes{kCC, kCC}}) {
        for (const int check_ms : {450, 600, 1000, 5000, chip.crc_ms - 1}) {
          rows.push_back({"a check of " + std::to_string(check_ms) + " ms",
                          module_of(chip, line_paced, alike(3, answer), kCC, check_ms), kSucceeds});
        }
        rows.push_back({"a check past the time-out",
                        module_of(chip, line_paced, alike(3, answer), kCC, chip.crc_ms + kPastTheTimeOutMs),
                        checked_too_long, {}, chip.crc_ms});
      }
    }
  }
  // A good verdict, then the new firmware starting in any way, with the verdict or after it: no part of the
  // transfer. The chip, the line and where the verdict comes turn with the rows.
  std::size_t turn = 0;
  for (const bytes& start : flash_test::kNewFirmwareStarts) {
    for (const int after_ms : {0, 100, 300, 1000}) {
      const auto& chip = flash_test::kTeseoChips[turn % std::size(flash_test::kTeseoChips)];
      rows.push_back({"a good verdict, the new firmware's " + module_script::hex(start) + " " +
                          std::to_string(after_ms) + " ms later",
                      module_of(chip, turn % 2 == 0, alike(2, {kCC}), kCC, turn / 2 % 2 == 0 ? 50 : kWithTheLastPart,
                                {{after_ms, start}, {0, flash_test::kNewFirmwareSentence}}),
                      kSucceeds});
      ++turn;
    }
  }
  return rows;
}

class PieceAnswers : public ::testing::TestWithParam<piece_answer_case> {};

TEST_P(PieceAnswers, OnlyAGoodVerdictInItsPlacePasses) {
  const piece_answer_case& row = GetParam();
  const flash_test::fake_run run = flash_test::send_to_module(row.module, row.stale);
  EXPECT_EQ(run.result, row.line.empty() ? 0 : -1) << run.out;
  if (row.line.empty()) {
    EXPECT_EQ(run.out.find(kAnyFailure), std::string::npos) << run.out;
  } else {
    EXPECT_NE(run.out.find(row.line), std::string::npos) << run.out;
  }
  // A success comes at the module's verdict, where its last answer left no byte to be taken for it.
  if (run.result == 0 && !row.module.last_answer_longer()) {
    EXPECT_NE(run.verdict_at_us, 0u) << run.out;
    EXPECT_LE(run.verdict_at_us, run.ended_us) << "a success before the module's verdict";
    EXPECT_LE(run.ended_us, run.verdict_at_us + flash_test::kAtOnceUs) << "a success long after the verdict";
  }
  if (row.waits_out_ms >= 0) {
    const std::uint64_t timed_out_us = run.last_answer_at_us + static_cast<std::uint64_t>(row.waits_out_ms) * 1000;
    EXPECT_GE(run.ended_us, timed_out_us) << "decided before the time-out\n" << run.out;
    EXPECT_LE(run.ended_us, timed_out_us + flash_test::kAtOnceUs) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, PieceAnswers, ::testing::ValuesIn(piece_answer_cases()));

// A last answer longer than the others by CC, then a bad verdict: the extra CC cannot be told from a good verdict,
// nor the 33 from the new firmware's first byte. Whichever way a flasher takes it, the module has the whole image,
// the run ends in one result, and it ends by the verdict.
struct ambiguous_case {
  const char* legend;
  module_script module;
  friend void PrintTo(const ambiguous_case& row, std::ostream* out) { *out << row.legend << ": " << row.module; }
};

class AmbiguousAnswers : public ::testing::TestWithParam<ambiguous_case> {};

TEST_P(AmbiguousAnswers, EndInOneResultByTheVerdict) {
  const ambiguous_case& row = GetParam();
  const flash_test::fake_run run = flash_test::send_to_module(row.module);
  EXPECT_EQ(run.received, row.module.image_size);
  const std::size_t failure_lines = flash_test::matching_lines(run.out, R"(\[ERROR\] )").size();
  if (run.result == 0) {
    EXPECT_EQ(failure_lines, 0u) << run.out;
  } else {
    EXPECT_EQ(run.result, -1) << run.out;
    EXPECT_EQ(failure_lines, 1u) << run.out;
  }
  EXPECT_LE(run.ended_us, run.verdict_at_us + flash_test::kAtOnceUs) << "decided after the verdict\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    LongerLastAnswers, AmbiguousAnswers,
    ::testing::Values(
        ambiguous_case{"the last answer longer than the first, a bad verdict 100 ms after it",
                       module_of(kSta8100, true, {{{0, {kCC}}}, {{0, {kCC}}}, {{0, {kCC, kCC}}}}, kBad, 100)},
        ambiguous_case{"one piece, an answer of two bytes and a bad verdict with it",
                       module_of(kSta9100, true, alike(1, {kCC, kCC}), kBad, kWithTheLastPart)}));

// A module that answers each piece with CC alone costs, beyond the time its line takes, only what is left of its
// first answer's settling once the next piece has crossed (nothing for a 16 KiB chunk, some 80 ms for a 5120-byte
// piece), or the whole settling where the line is faster than its rate; the result comes with its verdict.
TEST(PieceAnswers, APlainModuleIsReportedAtItsVerdict) {
  constexpr int kTurnaroundMs = 10;
  constexpr std::size_t kPieces = 5;
  constexpr std::uint64_t kUsPerMs = 1000;
  constexpr std::uint64_t kFastestLinePercent = 105;
  constexpr std::uint64_t kReadGapsUs = 2000 * (kPieces + 1);  // the silence that ends each read
  const std::uint64_t settle_us = teseo::kAnswerSettleMs * kUsPerMs;
  for (const auto* chip : {&kSta8100, &kSta9100}) {
    for (const bool paced : {true, false}) {
      const module_script module = module_of(*chip, paced, alike(kPieces, {kCC}, kTurnaroundMs), kCC, kTurnaroundMs);
      const flash_test::fake_run run = flash_test::send_to_module(module);
      ASSERT_EQ(run.result, 0) << run.out;
      const std::uint64_t piece_crossing_us = fake_teseo_module::line_time_us(chip->piece_size, kFastestLinePercent);
      const std::uint64_t settling_us =
          !paced ? settle_us : settle_us > piece_crossing_us ? settle_us - piece_crossing_us : 0;
      EXPECT_LE(run.ended_us - run.started_us, (paced ? fake_teseo_module::line_time_us(module.image_size) : 0) +
                                                   (kPieces + 1) * kTurnaroundMs * kUsPerMs + settling_us + kReadGapsUs)
          << chip->chip << (paced ? " paced" : " unpaced");
      EXPECT_LE(run.ended_us, run.verdict_at_us + flash_test::kAtOnceUs)
          << chip->chip << (paced ? " paced" : " unpaced");
    }
  }
}

// A flasher the machine wakes late from its waits, once the first answer has come, may first see a piece's
// answer after the moment the piece can have crossed, though its wait began before: the answer is still the
// piece's, on every chip and line.
TEST(PieceAnswers, AFlasherWokenLateStillTakesAPlainModule) {
  constexpr std::uint64_t kAfterTheFirstAnswerUs = 10000;
  constexpr std::size_t kShortLastPiece = 1000;
  for (const std::uint64_t late_ms : {1, 20, 100, 400}) {
    for (const auto& chip : flash_test::kTeseoChips) {
      for (const bool paced : {true, false}) {
        module_script module = module_of(chip, paced, alike(3, {kCC}), kCC, 50);
        module.image_size -= kShortLastPiece;
        const flash_test::busy_machine busy = {
            fake_teseo_module::line_time_us(chip.piece_size) + kAfterTheFirstAnswerUs, late_ms * 1000};
        const flash_test::fake_run run = flash_test::send_to_module(module, {}, busy);
        EXPECT_EQ(run.result, 0) << chip.chip << (paced ? " paced, " : " unpaced, ") << late_ms << " ms late\n"
                                 << run.out;
      }
    }
  }
}

TEST(ControllerBootloader, XorChecksum) {
  const std::uint8_t address[] = {0x08, 0x00, 0x01, 0x00};
  EXPECT_EQ(sta8100::calculate_xor_checksum(address, sizeof address), 0x09);
  EXPECT_EQ(sta8100::calculate_xor_checksum(address, 0), 0x00);
  std::vector<std::uint8_t> pages = {0x00, 0x0F};
  for (std::uint8_t page = 0; page < 16; ++page) pages.insert(pages.end(), {0x00, page});
  EXPECT_EQ(sta8100::calculate_xor_checksum(pages.data(), pages.size()), 0x0F);
}

struct controller_exchange_case {
  const char* legend;
  std::vector<std::uint8_t> answer;
  std::vector<std::uint8_t> expected;
  int result;
  friend void PrintTo(const controller_exchange_case& row, std::ostream* out) { *out << row.legend; }
};

const controller_exchange_case kExchanges[] = {
    {"the expected bytes", {0x79}, {0x79}, 0},
    {"a lone NACK", {0x1F}, {0x79}, -2},
    {"a NACK where twelve bytes are due", {0x1F}, std::vector<std::uint8_t>(12, 0xFF), -2},
    {"another byte", {0x00}, {0x79}, -3},
    {"a written flash", std::vector<std::uint8_t>(12, 0x5A), std::vector<std::uint8_t>(12, 0xFF), -3},
    {"nothing", {}, {0x79}, -1},
    {"too few bytes", {0x01, 0x04}, {0x01, 0x04, 0x50}, -1},
};

class ControllerExchange : public ::testing::TestWithParam<controller_exchange_case> {};

TEST_P(ControllerExchange, Result) {
  fake_line line;
  const controller_exchange_case& row = GetParam();
  line.serial.receive(row.answer.data(), row.answer.size());
  const std::uint8_t command[] = {0x00, 0xFF};
  EXPECT_EQ(sta8100::Nv_UART_Send_Recv(flash_test::fake_serial::kPort, command, sizeof command, row.expected.data(),
                                       row.expected.size()),
            row.result);
  EXPECT_EQ(line.serial.written, std::vector<std::uint8_t>(command, command + sizeof command));
}

INSTANTIATE_TEST_SUITE_P(Answers, ControllerExchange, ::testing::ValuesIn(kExchanges));

TEST(ControllerBootloader, AsksForEvenParityFirst) {
  fake_line line;
  const int port = serial_open("ttyUSB0", 115200);
  ASSERT_EQ(port, flash_test::fake_serial::kPort);
  // A controller that never answers: the run ends at the first exchange, after the switch to even parity.
  EXPECT_EQ(sta8100::Nv_Boot_Send_Firmware(port, "/nonexistent"), -1);
  EXPECT_EQ(line.serial.settings.control_flags & (PARENB | PARODD), static_cast<std::uint32_t>(PARENB));
  EXPECT_EQ(line.serial.written, std::vector<std::uint8_t>{0x7F});
  EXPECT_TRUE(serial_is_open(port));
  serial_close(port);
}

TEST(ControllerBootloader, RefusedParityClosesThePort) {
  fake_line line;
  const int port = serial_open("ttyUSB0", 115200);
  ASSERT_EQ(port, flash_test::fake_serial::kPort);
  line.serial.set_fails = true;
  EXPECT_EQ(sta8100::Nv_Boot_Send_Firmware(port, "/nonexistent"), -1);
  EXPECT_FALSE(serial_is_open(port));
  EXPECT_EQ(line.serial.closes, 1);
  EXPECT_TRUE(line.serial.written.empty());
}

}  // namespace
