// The Teseo routines' pieces on their own: the NMEA sentence collector, the STA9100 sync answer matcher, the
// STA8100 option words by model prefix, the image options and binary info bytes, the image CRC, the answers to
// the image's pieces and the CRC verdict, and the companion controller's exchanges and parity through the
// stand-in terminal.
#include "fake_serial.h"
#include "flash_support.h"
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

// Bytes that reach the flasher some time after a piece was written, or as soon as its answer has been taken.
constexpr int kOnceAnswered = -1;
struct arrival {
  int after_ms;
  bytes data;
};

struct piece_answer_case {
  const char* legend;
  bytes stale;                                // waiting before the first piece is written
  std::vector<std::vector<arrival>> pieces;   // what comes after each piece is written; after the last, the verdict
  const char* line;                           // the line of the failure; none when the verdict is good
  friend void PrintTo(const piece_answer_case& row, std::ostream* out) { *out << row.legend; }
};

constexpr std::uint8_t kCC = 0xCC;
constexpr std::uint8_t kBad = 0x33;
const char* const kNot33 = "ACK not expected [33]";
const char* const kNotCC = "ACK not expected [cc]";
constexpr int kAnswerMs = 1000;
const bytes kElevenCC(11, kCC);

bytes with(bytes head, const bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

const piece_answer_case kPieceAnswers[] = {
    {"CC answers, the verdict after", {}, {{{0, {kCC}}}, {{0, {kCC}}, {50, {kCC}}}}, nullptr},
    {"CC answers, a bad verdict in the last answer's read", {}, {{{0, {kCC}}}, {{0, {kCC, kBad}}}}, kNot33},
    {"CC CC answers, a bad verdict after", {}, {{{0, {kCC, kCC}}}, {{0, {kCC, kCC}}, {50, {kBad}}}}, kNot33},
    {"CC CC answers, a good verdict in the last answer's read", {}, {{{0, {kCC, kCC}}}, {{0, {kCC, kCC, kCC}}}},
     nullptr},
    {"CC 0D 0A answers, a bad verdict after", {}, {{{0, {kCC, 0x0D, 0x0A}}}, {{0, {kCC, 0x0D, 0x0A}}, {50, {kBad}}}},
     kNot33},
    {"the first answer's rest 300 ms late, then whole answers and a bad verdict", {},
     {{{0, {kCC}}, {300, {kCC}}}, {{0, {kCC, kCC}}}, {{0, {kCC, kCC}}, {50, {kBad}}}}, kNot33},
    {"every answer's rest 300 ms late, the good verdict with the last rest", {},
     {{{0, {kCC}}, {300, {kCC}}}, {{0, {kCC}}, {300, {kCC}}}, {{0, {kCC}}, {300, {kCC, kCC}}}}, nullptr},
    {"every answer's rest 300 ms late, a bad verdict with the last rest", {},
     {{{0, {kCC}}, {300, {kCC, kCC}}}, {{0, {kCC}}, {300, {kCC, kCC}}}, {{0, {kCC}}, {300, {kCC, kCC, kBad}}}}, kNot33},
    {"the last answer's rest late, a bad verdict after it", {},
     {{{0, {kCC, 0x0D, 0x0A}}}, {{0, {kCC}}, {20, {0x0D}}, {40, {0x0A}}, {90, {kBad}}}}, kNot33},
    {"answers of eleven bytes, a bad verdict in the last answer's read", {},
     {{{0, kElevenCC}}, {{0, kElevenCC}}, {{0, with(kElevenCC, {kBad})}}}, kNot33},
    {"bytes before the first piece are no part of its answer", {kCC, kCC}, {{{0, {kCC}}}, {{0, {kCC}}, {50, {kCC}}}},
     nullptr},
    {"the first answer's rest after it settled, before the next piece", {},
     {{{0, {kCC}}, {kOnceAnswered, {kCC}}}, {{0, {kCC}}}}, kNotCC},
    {"a later answer longer than the first", {}, {{{0, {kCC}}}, {{0, {kCC}}, {kOnceAnswered, {kCC}}}, {{0, {kCC}}}},
     kNotCC},
    {"a later answer shorter than the first", {}, {{{0, {kCC, kCC}}}, {{0, {kCC}}}, {{0, {kCC, kCC}}}},
     "ACK time out 500 ms"},
    {"a later answer of other bytes", {}, {{{0, {kCC, 0x0D, 0x0A}}}, {{0, {kCC, 0x0D, 0x0B}}}},
     "ACK not expected [0b]"},
    {"a first answer that does not fall quiet", {}, {{{0, bytes(teseo::kLongestAnswer + 1, kCC)}}, {{0, {kCC}}}}, kNotCC},
    {"one piece: its answer and a good verdict in one read", {}, {{{0, {kCC, kCC}}}}, nullptr},
    {"one piece: the verdict after", {}, {{{0, {kCC}}, {50, {kBad}}}}, kNot33},
    {"one piece: a bad verdict after two bytes", {}, {{{0, {kCC, kCC, kBad}}}}, kNot33},
    {"one piece: CC 0D 0A", {}, {{{0, {kCC, 0x0D, 0x0A}}}}, "ACK not expected [0d]"},
};

// The pieces answered as the row says, then the verdict: 0 or -1.
int answer_pieces(flash_test::fake_line& line, const piece_answer_case& row) {
  const int port = flash_test::fake_serial::kPort;
  line.serial.receive(row.stale.data(), row.stale.size());
  teseo::piece_answers answers;
  for (std::size_t piece = 0; piece < row.pieces.size(); ++piece) {
    if (answers.before_piece(port) != 0) return -1;
    for (const arrival& part : row.pieces[piece]) {
      if (part.after_ms != kOnceAnswered) line.serial.receive_later(static_cast<std::uint64_t>(part.after_ms) * 1000, part.data);
    }
    if (answers.await_answer(port, kAnswerMs, piece + 1 == row.pieces.size()) != 0) return -1;
    for (const arrival& part : row.pieces[piece]) {
      if (part.after_ms == kOnceAnswered) line.serial.receive(part.data.data(), part.data.size());
    }
  }
  return answers.await_verdict(port, kAnswerMs);
}

class PieceAnswers : public ::testing::TestWithParam<piece_answer_case> {};

TEST_P(PieceAnswers, OnlyAGoodVerdictPasses) {
  const piece_answer_case& row = GetParam();
  fake_line line;
  const int port = serial_open("ttyUSB0", 115200);
  ASSERT_EQ(port, flash_test::fake_serial::kPort);
  testing::internal::CaptureStdout();
  const int result = answer_pieces(line, row);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, row.line == nullptr ? 0 : -1) << out;
  if (row.line != nullptr) {
    EXPECT_NE(out.find(row.line), std::string::npos) << out;
  }
  serial_close(port);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, PieceAnswers, ::testing::ValuesIn(kPieceAnswers));

// A module that answers each piece with CC alone waits no longer for its answers than they take to come, but for
// the settling of the first.
TEST(PieceAnswers, APlainModuleCostsOnlyTheFirstAnswersSettling) {
  constexpr int kPieces = 5;
  constexpr std::uint64_t kTurnaroundUs = 10000;
  fake_line line;
  const int port = serial_open("ttyUSB0", 115200);
  teseo::piece_answers answers;
  std::vector<std::uint64_t> waited_us;
  for (int piece = 0; piece < kPieces; ++piece) {
    ASSERT_EQ(answers.before_piece(port), 0);
    const std::uint64_t written = line.clock.now;
    line.serial.receive_later(kTurnaroundUs, {kCC});
    ASSERT_EQ(answers.await_answer(port, kAnswerMs, piece + 1 == kPieces), 0);
    waited_us.push_back(line.clock.now - written);
  }
  line.serial.receive_later(kTurnaroundUs, {kCC});
  EXPECT_EQ(answers.await_verdict(port, kAnswerMs), 0);
  constexpr std::uint64_t kGapUs = 1000;  // the silence that ends the first answer's read
  EXPECT_LE(waited_us.front(), kTurnaroundUs + kGapUs + teseo::kAnswerSettleMs * 1000u);
  for (std::size_t piece = 1; piece < waited_us.size(); ++piece) EXPECT_EQ(waited_us[piece], kTurnaroundUs) << piece;
  serial_close(port);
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
