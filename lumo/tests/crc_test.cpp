#include "crc.hpp"
#include "hex.hpp"
#include "lumo_base.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t* bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }
constexpr const char* kCheck = "123456789";

TEST(Crc, CheckValuesOfTheStandardString) {
  EXPECT_EQ(LUMO_CRC24q(bytes(kCheck), 9), 0xCDE703u);
  EXPECT_EQ(LUMO_rtk_crc24q(bytes(kCheck), 9), 0xCDE703u);
  EXPECT_EQ(lumo::crc32p4(bytes(kCheck), 9), 0x1697D06Au);
  EXPECT_EQ(LUMO_CRC32(0, bytes(kCheck), 9), 0xCBF43926u);
}

TEST(Crc, Crc32MatchesZlibForEveryShortLength) {
  const char* data = "abcdefghi";
  for (uint32_t len = 0; len <= 9; ++len) {
    EXPECT_EQ(LUMO_CRC32(0, bytes(data), len), crc32(0, bytes(data), len)) << "length " << len;
  }
}

TEST(Crc, LongerBuffersAtEveryAlignment) {
  std::vector<uint8_t> data(300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 97 + 13);
  for (size_t len = 0; len < 70; ++len) {
    for (size_t offset = 0; offset < 8; ++offset) {
      const uint8_t* p = data.data() + offset;
      EXPECT_EQ(LUMO_CRC32(0, p, static_cast<uint32_t>(len)), crc32(0, p, static_cast<uInt>(len))) << len;
      // A buffer followed by its own CRC-24Q (big-endian) checks to zero, as a received RTCM frame does.
      std::vector<uint8_t> framed(p, p + len);
      const uint32_t crc = LUMO_CRC24q(framed.data(), static_cast<int>(len));
      framed.insert(framed.end(), {static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8),
                                   static_cast<uint8_t>(crc)});
      EXPECT_EQ(LUMO_CRC24q(framed.data(), static_cast<int>(framed.size())), 0u) << len;
    }
  }
}

TEST(Crc, Crc32ChainsAndCoversTheTail) {
  // The firmware pages run it over the 4-byte little-endian file length, then over the file.
  const uint8_t length[4] = {5, 0, 0, 0};
  const uint32_t chained = LUMO_CRC32(LUMO_CRC32(0, length, 4), bytes("abcde"), 5);
  EXPECT_EQ(chained, 0xEF3B7E99u);
  EXPECT_EQ(LUMO_CRC32(0, nullptr, 4), 0u);
}

TEST(Crc, RtkCrc32HasNoInversions) {
  // Register 0 at the start and no final complement equals zlib's form started from all ones, complemented.
  EXPECT_EQ(LUMO_rtk_crc32(bytes(kCheck), 9), static_cast<uint32_t>(~crc32(0xFFFFFFFFu, bytes(kCheck), 9)));
  EXPECT_EQ(LUMO_rtk_crc32(nullptr, 9), 0u);
}

// CRC-24Q one bit at a time, the definition the fast forms are held to.
uint32_t crc24q_bit_by_bit(const uint8_t* data, size_t size) {
  constexpr uint32_t kPoly = 0x1864CFBu;
  constexpr uint32_t kTop = 1u << 24;
  uint32_t reg = 0;
  for (size_t i = 0; i < size; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      reg = reg << 1 | ((data[i] >> bit) & 1u);
      if (reg & kTop) reg ^= kPoly;
    }
  }
  for (int bit = 0; bit < 24; ++bit) {  // the 24 zero bits that the register multiplies the message by
    reg <<= 1;
    if (reg & kTop) reg ^= kPoly;
  }
  return reg;
}

// Every length up to beyond the largest RTCM 3 frame, at every alignment of a word: the table form for short
// buffers and the folded form for long ones give the definition's value.
TEST(Crc, Crc24qOfEveryFrameLength) {
  constexpr size_t kLongest = 1100;
  constexpr size_t kAlignments = 8;
  std::vector<uint8_t> data(kLongest + kAlignments);
  uint32_t seed = 12345;
  for (uint8_t& b : data) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  for (size_t len = 0; len <= kLongest; ++len) {
    for (size_t offset = 0; offset < kAlignments; ++offset) {
      ASSERT_EQ(LUMO_CRC24q(data.data() + offset, static_cast<int>(len)),
                crc24q_bit_by_bit(data.data() + offset, len))
          << "length " << len << " offset " << offset;
    }
  }
}

TEST(Crc, Crc24qGuardsItsArguments) {
  EXPECT_EQ(LUMO_CRC24q(nullptr, 9), 0u);
  EXPECT_EQ(LUMO_CRC24q(bytes(kCheck), 0), 0u);
  EXPECT_EQ(LUMO_CRC24q(bytes(kCheck), -3), 0u);
}

// The module catalogue's message-999 commands: the last three bytes are the CRC-24Q of the rest.
TEST(Crc, Crc24qOfCatalogueFrames) {
  for (const char* frame : {"D3 00 07 3E 71 00 00 00 00 E0 82 D0 67", "D3 00 07 3E 71 00 00 00 00 00 A4 E5 F8",
                            "D3 00 07 3E 71 00 00 00 00 20 A8 34 11", "D3 00 08 3E 71 20 04 28 FF FF FC E5 E1 87",
                            "D3 00 06 3E 71 20 04 30 00 69 D9 9B"}) {
    const auto b = hex_bytes(frame);
    const uint32_t stored = uint32_t{b[b.size() - 3]} << 16 | uint32_t{b[b.size() - 2]} << 8 | b.back();
    EXPECT_EQ(LUMO_CRC24q(b.data(), static_cast<int>(b.size() - 3)), stored) << frame;
  }
}

// The catalogue's reset requests carry the CRC-32 of bytes 8-27 in bytes 4-7, least significant first.
TEST(Crc, Crc32OfCatalogueFrames) {
  for (const char* frame :
       {"2E 31 00 00 9C FF E9 F8 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 FF 0F 00 00",
        "2E 31 00 00 35 D9 0C 95 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00",
        "2E 31 00 00 5B 0D 88 96 02 00 CA 32 00 00 00 00 04 00 00 00 00 00 00 00 01 02 00 00",
        "2E 31 00 00 9C AC F7 CE 02 00 C9 32 00 00 00 00 04 00 00 00 00 00 00 00 CF 32 00 00"}) {
    const auto b = hex_bytes(frame);
    const uint32_t stored = uint32_t{b[4]} | uint32_t{b[5]} << 8 | uint32_t{b[6]} << 16 | uint32_t{b[7]} << 24;
    EXPECT_EQ(LUMO_CRC32(0, b.data() + 8, 20), stored) << frame;
  }
}

}  // namespace
