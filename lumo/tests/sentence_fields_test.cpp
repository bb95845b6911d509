#include "sentence_fields.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using lumo::FieldText;
using lumo::SentenceFields;

FieldText text(const std::string& s) { return FieldText{s.data(), s.size()}; }

TEST(SentenceFields, SplitsAtCommasUpToTheChecksum) {
  const std::string s = "$GPGSA,A,,3*1E\r\n";
  SentenceFields fields(s.data(), s.size());
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_TRUE(fields[0].equals("$GPGSA"));
  EXPECT_TRUE(fields[1].equals("A"));
  EXPECT_TRUE(fields[2].empty());
  EXPECT_TRUE(fields[3].equals("3"));
  EXPECT_TRUE(fields[4].empty());  // beyond the end
}

TEST(SentenceFields, WithoutChecksumEndsAtTheText) {
  const std::string s = "$PRVLVERNO";
  SentenceFields fields(s.data(), s.size());
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_TRUE(fields[0].equals("$PRVLVERNO"));
  SentenceFields trailing(",", 1);
  EXPECT_EQ(trailing.size(), 2u);
}

TEST(SentenceFields, ManyFieldsAreCapped) {
  const std::string s(3000, ',');
  SentenceFields fields(s.data(), s.size());
  EXPECT_EQ(fields.size(), SentenceFields::kMaxFields);
}

// Texts of every length up to a few chunks of the vector split, with separators and end characters anywhere: the
// fields are those a plain walk to the first end character finds.
TEST(SentenceFields, SplitsAsAPlainWalkAtEveryLengthAndEnd) {
  const char alphabet[] = {'a', 'a', 'a', ',', ',', '*', '\r', '\n', '\0'};
  std::mt19937 rng(7);
  for (size_t length = 0; length <= 70; ++length) {
    for (int trial = 0; trial < 200; ++trial) {
      std::string s(length, 'a');
      for (char& c : s) c = rng() % 4 == 0 ? alphabet[rng() % sizeof alphabet] : 'a';
      std::vector<std::string> expected(1);
      for (const char c : s) {
        if (c == '*' || c == '\r' || c == '\n' || c == '\0') break;
        if (c == ',') {
          expected.emplace_back();
        } else {
          expected.back() += c;
        }
      }
      const SentenceFields fields(s.data(), s.size());
      ASSERT_EQ(fields.size(), expected.size()) << length;
      for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(std::string(fields[k].data, fields[k].size), expected[k]) << length << " field " << k;
      }
    }
  }
}

struct NumberCase {
  const char* legend;
  const char* text;
  bool present;
  double value;
};

TEST(FieldFill, DoubleFields) {
  const NumberCase cases[] = {
      {"decimal", "4717.11399", true, 4717.11399}, {"negative", "-12.5", true, -12.5},
      {"plus sign", "+3", true, 3.0},              {"exponent", "1e3", true, 1000.0},
      {"empty", "", false, 0.0},                   {"letters", "12a", false, 0.0},
      {"not finite", "inf", false, 0.0},           {"overflow", "1e999", false, 0.0},
  };
  for (const auto& c : cases) {
    LUMO_FIELD_DOUBLE_T f{};
    lumo::fill(f, text(c.text));
    EXPECT_EQ(f.present, c.present) << c.legend;
    EXPECT_EQ(f.value, c.value) << c.legend;
    EXPECT_EQ(f.type, LUMO_TYPE_DOUBLE) << c.legend;
    EXPECT_STREQ(f.raw, c.text) << c.legend;
  }
}

// Decimal texts of every length and point position read exactly as the library's correctly rounded reader reads
// them (sign of zero included).
TEST(FieldFill, DoubleFieldsReadAsTheLibraryReads) {
  std::vector<std::string> texts = {"-0", "0", ".5", "-.5", "5.", ".", "-", "1.2.3", "0.1", "0.30000000000000004",
                                    "999999999999999", "9999999999999999", "123456789012345.6", "000000000000000.1"};
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    const size_t digits = 1 + rng() % 18;
    const size_t point = rng() % (digits + 2);  // past the digits: no point
    for (size_t d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    double expected = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), expected, std::chars_format::general);
    const bool valid = r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(expected);
    LUMO_FIELD_DOUBLE_T f{};
    lumo::fill(f, text(t));
    ASSERT_EQ(f.present, valid ? 1 : 0) << t;
    if (!valid) continue;
    ASSERT_EQ(f.value, expected) << t;
    ASSERT_EQ(std::signbit(f.value), std::signbit(expected)) << t;
  }
}

TEST(FieldFill, IntegerFieldsCheckRangeAndSign) {
  LUMO_FIELD_U8_T u8{};
  lumo::fill(u8, text("255"));
  EXPECT_TRUE(u8.present && u8.value == 255);
  LUMO_FIELD_U8_T u8_over{};
  lumo::fill(u8_over, text("256"));
  EXPECT_FALSE(u8_over.present);
  EXPECT_EQ(u8_over.value, 0);
  LUMO_FIELD_U16_T negative{};
  lumo::fill(negative, text("-1"));
  EXPECT_FALSE(negative.present);
  LUMO_FIELD_I8_T i8{};
  lumo::fill(i8, text("-128"));
  EXPECT_TRUE(i8.present && i8.value == -128);
  LUMO_FIELD_I32_T decimal{};
  lumo::fill(decimal, text("1.5"));
  EXPECT_FALSE(decimal.present);
  LUMO_FIELD_U64_T u64{};
  lumo::fill(u64, text("18446744073709551615"));
  EXPECT_TRUE(u64.present && u64.value == UINT64_MAX);
  EXPECT_EQ(u64.type, LUMO_TYPE_U64);
}

// The decimal reader at each type's limits, in both directions, and the texts it must refuse.
TEST(FieldFill, DecimalIntegersAtTheirTypeLimits) {
  struct Case {
    const char* text;
    bool present;
    int64_t value;
  };
  const Case i8_cases[] = {{"127", true, 127},  {"128", false, 0}, {"-128", true, -128}, {"-129", false, 0},
                           {"+-5", true, -5},  {"-", false, 0},   {"--1", false, 0},    {"-0", true, 0}};
  for (const auto& c : i8_cases) {
    LUMO_FIELD_I8_T f{};
    lumo::fill(f, text(c.text));
    EXPECT_EQ(f.present, c.present) << c.text;
    EXPECT_EQ(f.value, c.value) << c.text;
  }
  const Case u16_cases[] = {{"65535", true, 65535}, {"65536", false, 0}, {"0065535", true, 65535}, {"+7", true, 7},
                            {"99999999999999999999", false, 0}, {"1 ", false, 0}};
  for (const auto& c : u16_cases) {
    LUMO_FIELD_U16_T f{};
    lumo::fill(f, text(c.text));
    EXPECT_EQ(f.present, c.present) << c.text;
    EXPECT_EQ(f.value, c.value) << c.text;
  }
  LUMO_FIELD_I32_T i32_min{};
  lumo::fill(i32_min, text("-2147483648"));
  EXPECT_TRUE(i32_min.present && i32_min.value == INT32_MIN);
  LUMO_FIELD_U32_T u32_over{};
  lumo::fill(u32_over, text("4294967296"));
  EXPECT_FALSE(u32_over.present);
  LUMO_FIELD_U64_T u64_nineteen{};
  lumo::fill(u64_nineteen, text("9999999999999999999"));
  EXPECT_TRUE(u64_nineteen.present && u64_nineteen.value == 9999999999999999999u);
}

// Hexadecimal texts of every kind (either case, prefixes, signs, stray characters, too many digits) read as the
// library's reader reads the text after an optional '+' and an optional "0x" that has digits after it.
TEST(FieldFill, HexFieldsReadAsTheLibraryReads) {
  std::vector<std::string> texts = {"", "0", "F", "ff", "0x", "0X1F", "+0x10", "-1", "100", "0xFFFFFFFF", "1g", " 1",
                                    "x1", "0x0x1", "100000000", "0000000000000000001", "FFFFFFFFFFFFFFFFF"};
  const char alphabet[] = "0123456789abcdefABCDEFxX+-g ";
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    const size_t length = rng() % 20;
    for (size_t k = 0; k < length; ++k) t += rng() % 3 ? "0123456789abcdef"[rng() % 16] : alphabet[rng() % 28];
    texts.push_back(t);
  }
  const auto expected = [](const std::string& t, auto max, uint64_t& value) {
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+') ++begin;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) begin += 2;
    decltype(max) read = 0;
    const auto r = std::from_chars(begin, end, read, 16);
    value = read;
    return begin != end && *begin != '-' && r.ec == std::errc() && r.ptr == end;
  };
  for (const std::string& t : texts) {
    const auto check = [&](auto field, auto max) {
      lumo::fill_hex(field, text(t));
      uint64_t value = 0;
      const bool valid = expected(t, max, value);
      ASSERT_EQ(field.present, valid ? 1 : 0) << t << " in " << sizeof(max) << " bytes";
      ASSERT_EQ(field.value, valid ? value : 0) << t << " in " << sizeof(max) << " bytes";
    };
    check(LUMO_FIELD_U8_T{}, uint8_t{});
    check(LUMO_FIELD_U16_T{}, uint16_t{});
    check(LUMO_FIELD_U32_T{}, uint32_t{});
  }
}

TEST(FieldFill, HexAndCharFields) {
  LUMO_FIELD_U8_T hex{};
  lumo::fill_hex(hex, text("B"));
  EXPECT_TRUE(hex.present && hex.value == 11);
  LUMO_FIELD_U32_T prefixed{};
  lumo::fill_hex(prefixed, text("0x1F"));
  EXPECT_TRUE(prefixed.present && prefixed.value == 0x1F);
  LUMO_FIELD_CHAR_T c{};
  lumo::fill(c, text("N"));
  EXPECT_TRUE(c.present && c.value == 'N');
  EXPECT_EQ(c.type, LUMO_TYPE_CHAR);
  LUMO_FIELD_CHAR_T none{};
  lumo::fill(none, text(""));
  EXPECT_FALSE(none.present);
}

TEST(FieldFill, RawTextIsCutToCapacity) {
  const std::string longer(300, '7');
  LUMO_FIELD_DOUBLE_T f{};
  lumo::fill(f, text(longer));
  EXPECT_EQ(f.raw_len, LUMO_FIELD_RAW_CAPACITY - 1);
  EXPECT_EQ(std::string(f.raw), longer.substr(0, LUMO_FIELD_RAW_CAPACITY - 1));
  char small[4];
  lumo::copy_text(small, sizeof small, text("ABCDEF"));
  EXPECT_STREQ(small, "ABC");
}

TEST(FieldText, ContainsAndEquals) {
  EXPECT_TRUE(text("$PRVLCFGPROT").equals("$PRVLCFGPROT"));
  EXPECT_FALSE(text("$PRVLCFGPROTX").equals("$PRVLCFGPROT"));
  EXPECT_TRUE(text("W/R").contains("R"));
  EXPECT_FALSE(text("OK").contains("ERROR"));
}

}  // namespace
