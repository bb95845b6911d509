// The text layer of the RINEX reader: lines cut, joined and ended as the format needs, and numbers read in
// place exactly as LUMO_str2num reads them.
#include "rinex_fields.hpp"
#include "rinex_lines.hpp"

#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using lumo::rinex::LineReader;

namespace {

struct Lines {
  std::vector<std::string> text;
  int overlong;
};

std::FILE* open_text(const std::string& input) {
  std::FILE* fp = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), fp);
  std::rewind(fp);
  return fp;
}

Lines read_lines(const std::string& input) {
  std::FILE* fp = open_text(input);
  auto reader = std::make_unique<LineReader>(fp);
  Lines out{{}, 0};
  while (reader->next()) out.text.emplace_back(reader->text(), reader->size());
  out.overlong = reader->overlong();
  std::fclose(fp);
  return out;
}

TEST(RinexText, LinesAreCutEndedAndTerminated) {
  const std::string max(lumo::rinex::kMaxLineChars, 'm');
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
    int overlong;
  } cases[] = {
      {"LF", "a\nbc\n", {"a", "bc"}, 0},
      {"CR LF, no final line end", "a\r\nbc", {"a", "bc"}, 0},
      {"empty input", "", {}, 0},
      {"empty lines", "\n\r\n", {"", ""}, 0},
      {"NUL ends the text", std::string("a\0b\nc\n", 6), {"a", "c"}, 0},
      {"longest line kept whole", max + "\nn\n", {max, "n"}, 0},
      {"2000 characters", std::string(2000, 'x') + "\nnext\n", {std::string(1027, 'x'), "next"}, 1},
      {"1 MB without a line end", std::string(1 << 20, 'y'), {std::string(1027, 'y')}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines got = read_lines(c.input);
    EXPECT_EQ(got.text, c.lines);
    EXPECT_EQ(got.overlong, c.overlong);
  }
}

TEST(RinexText, LinesAcrossBlockBoundariesStayWhole) {
  std::string input;
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    expected.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), '.'));
    input += expected.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  const Lines got = read_lines(input);
  EXPECT_EQ(got.text, expected);
  EXPECT_EQ(got.overlong, 0);
}

TEST(RinexText, HeldLineComesAgain) {
  std::FILE* fp = open_text("first\nsecond\n");
  auto reader = std::make_unique<LineReader>(fp);
  ASSERT_TRUE(reader->next());
  reader->hold();
  ASSERT_TRUE(reader->next());
  EXPECT_STREQ(reader->text(), "first");
  ASSERT_TRUE(reader->next());
  EXPECT_STREQ(reader->text(), "second");
  EXPECT_FALSE(reader->next());
  std::fclose(fp);
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// The in-place reader gives LUMO_str2num's value to the last bit, fast path or not.
TEST(RinexText, NumbersReadAsStr2numReadsThem) {
  const char* fields[] = {
      "  21878644.471",
      "-5.918778072100D-04",
      " .910000000000D+02",
      "    -.839701388031d-03",
      "3.600000000000D+04",
      "0.000000000000D+00",
      "-0.0",
      "",
      "   ",
      "  -",
      "+3.5",
      "1.5e",
      "1.5D+",
      "12abc",
      "1.2.3",
      "0x10",
      "inf",
      "-nan",
      ".",
      "5.",
      "123456789012345678",
      "0.1234567890123456789",
      "1e400",
      "1e-400",
      "2.5e22",
      "2.5e-23",
      "99999999999999.9",
      "1.0000000000000002",
      "4.9406564584124654e-324",
  };
  for (const char* f : fields) {
    SCOPED_TRACE(f);
    const int size = static_cast<int>(std::strlen(f));
    EXPECT_TRUE(same(lumo::rinex::field_number(f, size, 0, 19), LUMO_str2num(f, 0, 19)));
  }
  // Columns inside a line, and positions at and past its end.
  const char* line = "G01  21878644.471 9 114973052.698";
  const int size = static_cast<int>(std::strlen(line));
  for (int pos : {3, 19, size - 3, size, size + 1, -1}) {
    EXPECT_TRUE(same(lumo::rinex::field_number(line, size, pos, 14), LUMO_str2num(line, pos, 14))) << pos;
  }
  std::mt19937_64 random(18);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    char text[40];
    std::snprintf(text, sizeof(text), i % 2 ? "%19.12E" : "%14.3f",
                  mantissa(random) * std::pow(10.0, exponent(random) % (i % 2 ? 30 : 9)));
    if (i % 4 == 1) std::strchr(text, 'E')[0] = 'D';
    const int n = static_cast<int>(std::strlen(text));
    ASSERT_TRUE(same(lumo::rinex::field_number(text, n, 0, n), LUMO_str2num(text, 0, n))) << text;
  }
}

// Seeded generated epochs on each side of every bound: an epoch is read exactly when its six numbers name a
// time as written, nothing carried into the next unit (the calendar round trip of epoch2time and time2epoch tells),
// and at that time; every other one is impossible, and columns without six numbers are unreadable.
TEST(RinexText, EpochsReadOnlyWhereTheCalendarCarriesNothing) {
  using lumo::rinex::EpochField;
  constexpr unsigned kSeed = 89;
  std::printf("epoch field cases from seed %u\n", kSeed);
  std::mt19937 random(kSeed);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const double years[] = {1969, 1970, 1971, 1999, 2000, 2023, 2024, 2099, 2100};
  const double seconds[] = {-0.5, 0.0, 0.5, 59.0, 59.9999999, 60.0, 60.5, 61.0};
  int read = 0;
  int impossible = 0;
  for (int i = 0; i < 20000; ++i) {
    double ep[6] = {years[between(0, 8)], 1.0 * between(0, 13), 1.0 * between(0, 32),
                    1.0 * between(-1, 24),  1.0 * between(0, 60), seconds[between(0, 7)]};
    if (between(0, 1)) ep[5] = std::uniform_real_distribution<double>(0.0, 60.0)(random);
    if (between(0, 19) == 0) ep[between(0, 4)] += 0.5;
    char text[160];
    std::snprintf(text, sizeof(text), "%.17g %.17g %.17g %.17g %.17g %.17g", ep[0], ep[1], ep[2], ep[3], ep[4],
                  ep[5]);
    SCOPED_TRACE(text);
    const LUMO_TIME_S as_written = LUMO_epoch2time(ep);
    double back[6];
    LUMO_time2epoch(as_written, back);
    const bool possible = as_written.time != 0 && std::equal(ep, ep + 6, back);
    LUMO_TIME_S t{};
    const EpochField got = lumo::rinex::epoch_field(text, 0, static_cast<int>(std::strlen(text)), &t);
    ASSERT_EQ(got, possible ? EpochField::kTime : EpochField::kImpossible);
    if (possible) {
      ASSERT_EQ(t.time, as_written.time);
      ASSERT_EQ(t.sec, as_written.sec);
    }
    (possible ? read : impossible) += 1;
  }
  EXPECT_GT(read, 2000);
  EXPECT_GT(impossible, 2000);
  LUMO_TIME_S t{};
  EXPECT_EQ(lumo::rinex::epoch_field("2023 01 08 10 00", 0, 16, &t), EpochField::kUnreadable);
  EXPECT_EQ(lumo::rinex::epoch_field("> 2023 01 08 10 00  0.0000000", 1, 15, &t), EpochField::kUnreadable);
}

}  // namespace
