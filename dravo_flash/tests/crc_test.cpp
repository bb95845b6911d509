#include "nv_util.h"
#include "xmodem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const auto* kCheckText = reinterpret_cast<const std::uint8_t*>("123456789");
constexpr std::size_t kCheckLength = 9;

TEST(Crc, CatalogueCheckValues) {
  EXPECT_EQ(Nv_Check_CRC32(0, kCheckText, kCheckLength), 0xCBF43926u);
  EXPECT_EQ(crc16_ccitt(kCheckText, kCheckLength), 0x31C3u);
}

TEST(Crc, Crc32ContinuesFromAPreviousResult) {
  const std::uint32_t first_part = Nv_Check_CRC32(0, kCheckText, 2);
  EXPECT_EQ(Nv_Check_CRC32(first_part, kCheckText + 2, kCheckLength - 2), 0xCBF43926u);
  EXPECT_EQ(Nv_Check_CRC32(0x12345678u, nullptr, 4), 0u);
}

}  // namespace
