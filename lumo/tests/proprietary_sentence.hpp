// Test helpers for the PRVL and PSTM parsers: checksummed sentences and classify-then-parse.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A field record that holds `expected`, and one that is absent with value 0.
#define EXPECT_FIELD(field, expected)               \
  do {                                              \
    EXPECT_TRUE((field).present) << #field;         \
    EXPECT_EQ((field).value, (expected)) << #field; \
  } while (0)
#define EXPECT_ABSENT(field)                \
  do {                                      \
    EXPECT_FALSE((field).present) << #field; \
    EXPECT_EQ((field).value, 0) << #field;  \
  } while (0)

// "$" + body + "*" + the XOR checksum in two upper-case hex digits + CR LF.
inline std::string checksummed(const std::string& body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  char tail[8];
  std::snprintf(tail, sizeof(tail), "*%02X\r\n", sum);
  return "$" + body + tail;
}

// Classifies the checksummed sentence, expects `id`, and parses it into a fresh record.
template <typename Base, typename Record>
std::unique_ptr<Record> classify_and_parse(int (*classify)(Base*, const char*, uint16_t),
                                           int (*parse)(Record*, const Base*, const char*, uint16_t),
                                           const std::string& body, int id) {
  const std::string sentence = checksummed(body);
  const auto len = static_cast<uint16_t>(sentence.size());
  auto base = std::make_unique<Base>();
  EXPECT_EQ(classify(base.get(), sentence.data(), len), LUMO_OK) << body;
  EXPECT_EQ(base->id, id) << body;
  auto record = std::make_unique<Record>();
  EXPECT_EQ(parse(record.get(), base.get(), sentence.data(), len), LUMO_OK) << body;
  EXPECT_EQ(record->base.id, id) << body;
  EXPECT_EQ(record->base.len, len) << body;
  return record;
}
