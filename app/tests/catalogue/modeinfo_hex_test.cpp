#include "modeinfo_hex.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeInfoHex, DigitsPairedFromTheEndOthersSkipped) {
  const struct {
    const char* text;
    QByteArray bytes;
  } cases[] = {
      {"", {}},
      {"( ) zz", {}},
      {"B5 62 0d", QByteArray::fromHex("B5620D")},
      {"b5620D", QByteArray::fromHex("B5620D")},
      {"ABC", QByteArray::fromHex("0ABC")},
      {"A BC", QByteArray::fromHex("0ABC")},
      {"AB C", QByteArray::fromHex("0ABC")},
      {"(0F F0) 5A", QByteArray::fromHex("0FF05A")},
  };
  for (const auto& c : cases) EXPECT_EQ(modeInfoHexBytes(c.text), c.bytes) << c.text;
}

}  // namespace
