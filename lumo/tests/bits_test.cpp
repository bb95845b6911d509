#include "lumo_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr int kBufferBytes = 16;

TEST(Bits, UnsignedRoundTripEveryWidthAndPosition) {
  std::mt19937 rng(7);
  for (int width = 1; width <= 32; ++width) {
    for (int pos = 0; pos < 24; ++pos) {
      uint8_t buf[kBufferBytes];
      std::memset(buf, 0xA5, sizeof buf);
      uint8_t before[kBufferBytes];
      std::memcpy(before, buf, sizeof buf);
      const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
      const uint32_t value = static_cast<uint32_t>(rng()) & mask;
      LUMO_Set_Bit_U(buf, pos, width, value);
      EXPECT_EQ(LUMO_Get_Bit_U(buf, pos, width), value) << "width " << width << " pos " << pos;
      // Bits outside the field are unchanged.
      for (int bit = 0; bit < kBufferBytes * 8; ++bit) {
        if (bit >= pos && bit < pos + width) continue;
        ASSERT_EQ(LUMO_Get_Bit_U(buf, bit, 1), LUMO_Get_Bit_U(before, bit, 1)) << "bit " << bit;
      }
    }
  }
}

TEST(Bits, SignedRoundTripEveryWidth) {
  for (int width = 1; width <= 32; ++width) {
    const int64_t lowest = -(int64_t{1} << (width - 1));
    const int64_t highest = (int64_t{1} << (width - 1)) - 1;
    for (int64_t value : {lowest, int64_t{-1}, int64_t{0}, highest, lowest / 3}) {
      if (value < lowest || value > highest) continue;
      uint8_t buf[kBufferBytes] = {};
      LUMO_Set_Bit_S(buf, 5, width, static_cast<int32_t>(value));
      EXPECT_EQ(LUMO_Get_Bit_S(buf, 5, width), value) << "width " << width;
      EXPECT_EQ(LUMO_getbits(buf, 5, width), value);
    }
  }
}

TEST(Bits, MsbFirstLayout) {
  const uint8_t buf[] = {0xD3, 0x00, 0x13, 0x3E};
  EXPECT_EQ(LUMO_getbitu(buf, 0, 8), 0xD3u);
  EXPECT_EQ(LUMO_Get_Bit_U(buf, 14, 10), 0x13u);
  EXPECT_EQ(LUMO_Get_Bit_U(buf, 20, 12), 0x33Eu);
  EXPECT_EQ(LUMO_Get_Bit_S(buf, 0, 2), -1);  // "11" sign-extends
  EXPECT_EQ(LUMO_Get_Bit_S(buf, 0, 32), static_cast<int32_t>(0xD300133Eu));
}

TEST(Bits, BadArgumentsReadZeroAndWriteNothing) {
  uint8_t buf[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LUMO_Get_Bit_U(nullptr, 0, 8), 0u);
  EXPECT_EQ(LUMO_Get_Bit_U(buf, 0, 0), 0u);
  EXPECT_EQ(LUMO_Get_Bit_U(buf, 0, 33), 0u);
  EXPECT_EQ(LUMO_Get_Bit_S(buf, -1, 8), 0);
  LUMO_Set_Bit_U(buf, 0, 0, 0);
  LUMO_Set_Bit_U(buf, 0, 33, 0);
  LUMO_Set_Bit_S(buf, 0, 40, 0);
  LUMO_Set_Bit_U(nullptr, 0, 8, 0);
  EXPECT_EQ(LUMO_Get_Bit_U(buf, 0, 32), 0xFFFFFFFFu);
  int64_t raw = 99;
  EXPECT_EQ(LUMO_Get_Bit_Scaled(&raw, 65, 0, 1.0, buf, 0, LUMO_TYPE_DOUBLE), 0.0);
  EXPECT_EQ(raw, 0);
  EXPECT_EQ(LUMO_Get_Bit_Scaled(nullptr, 8, 0, 1.0, buf, 0, LUMO_TYPE_DOUBLE), 255.0);
}

struct ScaledCase {
  const char* legend;
  int64_t stored;  // two's complement or unsigned pattern written into the buffer
  int width;
  int kind;
  double scale;
  int type;
  int64_t raw;
  double value;
};

TEST(Bits, ScaledReader) {
  const ScaledCase cases[] = {
      {"unsigned 12", 0xABC, 12, LUMO_BITS_UNSIGNED, 1.0, LUMO_TYPE_U16, 0xABC, 0xABC},
      {"signed 22 negative", -5, 22, LUMO_BITS_TWOS_COMPLEMENT, 0.5, LUMO_TYPE_DOUBLE, -5, -2.5},
      {"signed 38 ECEF", -12345678901LL, 38, LUMO_BITS_TWOS_COMPLEMENT, 0.0001, LUMO_TYPE_DOUBLE, -12345678901LL,
       -1234567.8901},
      {"unsigned 40 mask", 0xF000000001LL, 40, LUMO_BITS_UNSIGNED, 1.0, LUMO_TYPE_U64, 0xF000000001LL,
       static_cast<double>(0xF000000001LL)},
      {"unsigned 64", -1, 64, LUMO_BITS_UNSIGNED, 1.0, LUMO_TYPE_U64, -1, static_cast<double>(-1LL)},
      {"sign-magnitude negative", (1LL << 26) | 1000, 27, LUMO_BITS_SIGN_MAGNITUDE, 0.5, LUMO_TYPE_DOUBLE, -1000, -500},
      {"sign-magnitude positive", 1000, 27, LUMO_BITS_SIGN_MAGNITUDE, 1.0, LUMO_TYPE_DOUBLE, 1000, 1000},
      {"float rounds raw first", 16777217, 25, LUMO_BITS_UNSIGNED, 1.0, LUMO_TYPE_FLOAT, 16777217, 16777216.0},
  };
  for (const auto& c : cases) {
    uint8_t buf[kBufferBytes] = {};
    const int pos = 3;
    const uint64_t pattern = static_cast<uint64_t>(c.stored);
    for (int bit = 0; bit < c.width; ++bit) {
      LUMO_Set_Bit_U(buf, pos + bit, 1, static_cast<uint32_t>((pattern >> (c.width - 1 - bit)) & 1u));
    }
    int64_t raw = 0;
    const double value = LUMO_Get_Bit_Scaled(&raw, c.width, c.kind, c.scale, buf, pos, c.type);
    EXPECT_EQ(raw, c.raw) << c.legend;
    EXPECT_DOUBLE_EQ(value, c.value) << c.legend;
  }
}

TEST(Bits, BoolPicksOneBit) {
  EXPECT_EQ(LUMO_Get_Bit_Bool(0x8000000000000001ULL, 0), 1);
  EXPECT_EQ(LUMO_Get_Bit_Bool(0x8000000000000001ULL, 63), 1);
  EXPECT_EQ(LUMO_Get_Bit_Bool(0x8000000000000001ULL, 1), 0);
  EXPECT_EQ(LUMO_Get_Bit_Bool(~0ULL, 64), 0);
  EXPECT_EQ(LUMO_Get_Bit_Bool(~0ULL, -1), 0);
}

TEST(Bits, Signed38SplitsWithoutRounding) {
  for (double v : {1234567.75, -1234567.75, -64.0, 0.0, 137438953471.0}) {
    uint8_t buf[kBufferBytes] = {};
    LUMO_Set_Bit_S_38(buf, 2, v);
    const double word = std::floor(v / 64.0);
    EXPECT_EQ(LUMO_Get_Bit_S(buf, 2, 32), static_cast<int32_t>(word)) << v;
    EXPECT_EQ(LUMO_Get_Bit_U(buf, 34, 6), static_cast<uint32_t>(v - word * 64.0)) << v;
    int64_t raw = 0;
    LUMO_Get_Bit_Scaled(&raw, 38, LUMO_BITS_TWOS_COMPLEMENT, 1.0, buf, 2, LUMO_TYPE_DOUBLE);
    EXPECT_EQ(raw, static_cast<int64_t>(std::floor(v))) << v;
  }
  uint8_t untouched[kBufferBytes] = {};
  LUMO_Set_Bit_S_38(untouched, 0, 1e300);
  LUMO_Set_Bit_S_38(untouched, 0, NAN);
  for (uint8_t b : untouched) EXPECT_EQ(b, 0);
}

}  // namespace
