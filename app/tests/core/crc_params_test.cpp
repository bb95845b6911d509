#include "crc_params.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const uint8_t* checkInput() { return reinterpret_cast<const uint8_t*>("123456789"); }
constexpr int kCheckLength = 9;

TEST(CrcParams, CatalogueCheckValues) {
  struct Case {
    const char* name;
    crc_params params;
    uint32_t check;
  };
  const Case cases[] = {
      {"CRC-16/X-25", kCrc16X25, 0x906E},
      {"CRC-16/IBM-3740", {16, 0x1021, 0xFFFF, false, false, 0}, 0x29B1},
      {"CRC-16/ARC", {16, 0x8005, 0, true, true, 0}, 0xBB3D},
      {"CRC-32", {32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF}, 0xCBF43926},
      {"CRC-32/AUTOSAR", {32, 0xF4ACFB13, 0xFFFFFFFF, true, true, 0xFFFFFFFF}, 0x1697D06A},
      {"CRC-32/MPEG-2", {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0}, 0x0376E6E7},
      {"CRC-8/SMBUS", {8, 0x07, 0, false, false, 0}, 0xF4},
      {"CRC-8/MAXIM-DOW", {8, 0x31, 0, true, true, 0}, 0xA1},
      {"CRC-4/G-704", {4, 0x3, 0, true, true, 0}, 0x7},
      {"CRC-5/USB", {5, 0x05, 0x1F, true, true, 0x1F}, 0x19},
      {"CRC-7/MMC", {7, 0x09, 0, false, false, 0}, 0x75},
      {"CRC-6/CDMA2000-A", {6, 0x27, 0x3F, false, false, 0}, 0x0D},
  };
  for (const Case& c : cases) EXPECT_EQ(c.params.compute(checkInput(), kCheckLength), c.check) << c.name;
}

TEST(CrcParams, UnsupportedWidthAndEmptyInput) {
  const crc_params width12{12, 0x80F, 0, false, false, 0};
  EXPECT_EQ(width12.compute(checkInput(), kCheckLength), 0u);
  // No bytes: the initial value through the output steps.
  EXPECT_EQ(kCrc16X25.compute(nullptr, 5), 0u);
  EXPECT_EQ(kCrc16X25.compute(checkInput(), -1), 0u);
}

}  // namespace
