// The field walk with its table known when compiling fills records byte for byte as the walk over a table read
// while parsing does, for every member kind, over every line of the NMEA captures.
#include "record_fields.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextCapacity = 8;
constexpr size_t kPairs = 2;
constexpr size_t kTriples = 3;

// One member of every kind, arrays included.
struct AllKinds {
  LUMO_FIELD_CHAR_T c;
  LUMO_FIELD_U8_T u8;
  LUMO_FIELD_I8_T i8;
  LUMO_FIELD_U16_T u16[kPairs];
  LUMO_FIELD_I16_T i16;
  LUMO_FIELD_U32_T u32;
  LUMO_FIELD_I32_T i32;
  LUMO_FIELD_U64_T u64;
  LUMO_FIELD_DOUBLE_T d[kTriples];
  LUMO_FIELD_U8_T hex;
  char text[kTextCapacity];
};

using DescribedRecord = AllKinds;
constexpr lumo::FieldDesc kAllKinds[] = {
    LUMO_DESCRIBE_MEMBER(CHAR, c) LUMO_DESCRIBE_MEMBER(U8, u8) LUMO_DESCRIBE_MEMBER(I8, i8)
    LUMO_DESCRIBE_MEMBER(U16, u16) LUMO_DESCRIBE_MEMBER(I16, i16) LUMO_DESCRIBE_MEMBER(U32, u32)
    LUMO_DESCRIBE_MEMBER(I32, i32) LUMO_DESCRIBE_MEMBER(U64, u64) LUMO_DESCRIBE_MEMBER(DOUBLE, d)
    LUMO_DESCRIBE_MEMBER(HEX_U8, hex) LUMO_DESCRIBE_MEMBER(TEXT, text)};

std::vector<std::string> capture_lines() {
  std::vector<std::string> lines = {"", "$", "$X,-1,+2,0x1F,1e3,,-0.0,99999999999999999999,abcdefghijkl*00"};
  for (const char* name : {"gpsd/ublox-zed-f9p-nmea.log", "gpsd/nmea-rtk.log"}) {
    std::ifstream in(std::string(LUMO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

TEST(RecordFields, FixedTableFillsAsTheTableReadWhileParsing) {
  const std::vector<std::string> lines = capture_lines();
  ASSERT_GT(lines.size(), 100u);
  for (const std::string& line : lines) {
    const lumo::SentenceFields fields(line.data(), line.size());
    // From the first data field, and shifted so that every kind meets every column of the sentences.
    for (size_t first = 0; first < fields.size(); ++first) {
      AllKinds read_while_parsing;
      AllKinds fixed;
      std::memset(&read_while_parsing, 0, sizeof(read_while_parsing));
      std::memset(&fixed, 0, sizeof(fixed));
      const size_t next = lumo::fill_fields(&read_while_parsing, kAllKinds, fields, first);
      EXPECT_EQ(lumo::fill_fields<kAllKinds>(&fixed, fields, first), next);
      ASSERT_EQ(std::memcmp(&read_while_parsing, &fixed, sizeof(fixed)), 0) << line << " from field " << first;
    }
  }
}

}  // namespace
