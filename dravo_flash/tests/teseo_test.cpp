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

struct piece_answer_case {
  const char* legend;
  bytes stale;                              // waiting before the first piece is written
  std::vector<std::pair<bytes, bytes>> earlier;  // each earlier piece: what its answer's read takes, what comes after
  bytes last;                               // what the last piece's answer's read takes
  bytes later;                              // what comes after that
  const char* line;                         // the verdict's line; none when it is good
  friend void PrintTo(const piece_answer_case& row, std::ostream* out) { *out << row.legend; }
};

constexpr std::uint8_t kCC = 0xCC;
constexpr std::uint8_t kBad = 0x33;
const bytes kLineEnd = {0x0D, 0x0A};
const char* const kNot33 = "ACK not expected [33]";
constexpr int kVerdictMs = 1000;

const piece_answer_case kPieceAnswers[] = {
    {"CC answers, the verdict after", {}, {{{kCC}, {}}}, {kCC}, {kCC}, nullptr},
    {"CC answers, a bad verdict in the last read", {}, {{{kCC}, {}}}, {kCC, kBad}, {}, kNot33},
    {"CC CC answers, a bad verdict after", {}, {{{kCC, kCC}, {}}}, {kCC, kCC}, {kBad}, kNot33},
    {"CC CC answers, a good verdict in the last read", {}, {{{kCC, kCC}, {}}}, {kCC, kCC, kCC}, {}, nullptr},
    {"CC 0D 0A answers, a good verdict in the last read", {}, {{{kCC, 0x0D, 0x0A}, {}}}, {kCC, 0x0D, 0x0A, kCC}, {},
     nullptr},
    {"CC 0D 0A answers, a bad verdict after", {}, {{{kCC, 0x0D, 0x0A}, {}}}, {kCC, 0x0D, 0x0A}, {kBad}, kNot33},
    {"the answers' ends came late, the last one's too, then a good verdict", {}, {{{kCC}, kLineEnd}, {{kCC}, kLineEnd}},
     {kCC}, {0x0D, 0x0A, kCC}, nullptr},
    {"the answers' ends came late, the last one's too, then a bad verdict", {}, {{{kCC}, kLineEnd}}, {kCC},
     {0x0D, 0x0A, kBad}, kNot33},
    {"bytes before the first piece are no part of its answer", {kCC, kCC}, {{{kCC}, {}}}, {kCC}, {kCC}, nullptr},
    {"CC CC answers, the last one's second CC is no verdict", {}, {{{kCC, kCC}, {}}}, {kCC}, {kCC},
     "ACK time out 1000 ms"},
    {"a last answer shorter than the earlier ones", {}, {{{kCC, 0x0D, 0x0A}, {}}}, {kCC, kCC}, {},
     "ACK not expected [cc]"},
    {"one piece: its answer and a good verdict in one read", {}, {}, {kCC, kCC}, {}, nullptr},
    {"one piece: the verdict after", {}, {}, {kCC}, {kBad}, kNot33},
    {"one piece: a bad verdict after two bytes", {}, {}, {kCC, kCC, kBad}, {}, kNot33},
    {"one piece: CC 0D 0A", {}, {}, {kCC, 0x0D, 0x0A}, {kCC}, "ACK not expected [0d]"},
};

class PieceAnswers : public ::testing::TestWithParam<piece_answer_case> {};

TEST_P(PieceAnswers, OnlyAGoodVerdictPasses) {
  const piece_answer_case& row = GetParam();
  fake_line line;
  const int port = serial_open("ttyUSB0", 115200);
  ASSERT_EQ(port, flash_test::fake_serial::kPort);
  const auto arrive = [&](const bytes& data) { line.serial.receive(data.data(), data.size()); };
  teseo::piece_answers answers;
  arrive(row.stale);
  for (const auto& [read, after] : row.earlier) {
    answers.before_piece(port);
    arrive(read);
    ASSERT_EQ(answers.await_answer(port, kVerdictMs), 0);
    arrive(after);
  }
  answers.before_piece(port);
  arrive(row.last);
  ASSERT_EQ(answers.await_answer(port, kVerdictMs), 0);
  arrive(row.later);
  testing::internal::CaptureStdout();
  const int result = answers.await_verdict(port, kVerdictMs);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, row.line == nullptr ? 0 : -1) << out;
  if (row.line != nullptr) {
    EXPECT_NE(out.find(row.line), std::string::npos) << out;
  }
  serial_close(port);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, PieceAnswers, ::testing::ValuesIn(kPieceAnswers));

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
