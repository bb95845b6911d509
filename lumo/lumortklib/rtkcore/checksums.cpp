// CRC-24Q (RTCM 3), CRC-32 (IEEE 802.3) in two flavours, and CRC-32P4 (AUTOSAR E2E Profile 4).
#include "rtkcore/checksums.hpp"

#include <array>

namespace rtkcore {
namespace {

constexpr uint32_t kCrc24qPolyShifted = 0x1864CFBu << 8;  // CRC-24Q run in the top 24 bits of a 32-bit register
constexpr int kCrc24Shift = 8;
constexpr uint32_t kCrc32ReflectedPoly = 0xEDB88320u;
constexpr uint32_t kCrc32P4ReflectedPoly = 0xC8DF352Fu;  // 0xF4ACFB13 bit-reversed
constexpr size_t kTableSize = 256;
constexpr size_t kSlices = 8;  // bytes taken per step by the sliced loops

// Tables for slicing-by-8: slice 0 is the classic byte table, slice k advances a byte through k more zero bytes.
using Tables = std::array<std::array<uint32_t, kTableSize>, kSlices>;

constexpr Tables make_msb_first_tables(uint32_t poly) {
  Tables t{};
  for (uint32_t i = 0; i < kTableSize; ++i) {
    uint32_t reg = i << 24;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x80000000u) ? (reg << 1) ^ poly : reg << 1;
    t[0][i] = reg;
  }
  for (size_t k = 1; k < kSlices; ++k) {
    for (size_t i = 0; i < kTableSize; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  }
  return t;
}

constexpr Tables make_reflected_tables(uint32_t poly) {
  Tables t{};
  for (uint32_t i = 0; i < kTableSize; ++i) {
    uint32_t reg = i;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? (reg >> 1) ^ poly : reg >> 1;
    t[0][i] = reg;
  }
  for (size_t k = 1; k < kSlices; ++k) {
    for (size_t i = 0; i < kTableSize; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  }
  return t;
}

constexpr Tables kCrc24qTables = make_msb_first_tables(kCrc24qPolyShifted);
constexpr Tables kCrc32Tables = make_reflected_tables(kCrc32ReflectedPoly);
constexpr Tables kCrc32P4Tables = make_reflected_tables(kCrc32P4ReflectedPoly);

uint32_t load_le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t load_be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t reflected_update(const Tables& t, uint32_t reg, const uint8_t* data, size_t size) {
  for (; size >= kSlices; size -= kSlices, data += kSlices) {
    const uint32_t lo = reg ^ load_le32(data);
    const uint32_t hi = load_le32(data + 4);
    reg = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
  }
  for (; size > 0; --size, ++data) reg = t[0][(reg ^ *data) & 0xFFu] ^ (reg >> 8);
  return reg;
}

}  // namespace

uint32_t crc24q(const uint8_t* buf, int len) {
  if (!buf || len <= 0) return 0;
  const auto& t = kCrc24qTables;
  uint32_t reg = 0;
  size_t size = static_cast<size_t>(len);
  for (; size >= kSlices; size -= kSlices, buf += kSlices) {
    const uint32_t hi = reg ^ load_be32(buf);
    const uint32_t lo = load_be32(buf + 4);
    reg = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFFu] ^ t[5][(hi >> 8) & 0xFFu] ^ t[4][hi & 0xFFu] ^
          t[3][lo >> 24] ^ t[2][(lo >> 16) & 0xFFu] ^ t[1][(lo >> 8) & 0xFFu] ^ t[0][lo & 0xFFu];
  }
  for (; size > 0; --size, ++buf) reg = (reg << 8) ^ t[0][(reg >> 24) ^ *buf];
  return reg >> kCrc24Shift;
}

uint32_t crc32_bitwise(const uint8_t* buf, int len) {
  if (!buf || len <= 0) return 0;
  // Bitwise on purpose: this is the reference form other tools compare against.
  uint32_t reg = 0;
  for (int i = 0; i < len; ++i) {
    reg ^= buf[i];
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? (reg >> 1) ^ kCrc32ReflectedPoly : reg >> 1;
  }
  return reg;
}

uint32_t crc32_update(uint32_t reg, const uint8_t* data, size_t size) {
  return reflected_update(kCrc32Tables, reg, data, size);
}

uint32_t crc32p4_update(uint32_t reg, const uint8_t* data, size_t size) {
  return reflected_update(kCrc32P4Tables, reg, data, size);
}

uint32_t crc32p4(const uint8_t* data, size_t size) { return crc32p4_final(crc32p4_update(kCrc32P4Init, data, size)); }

}  // namespace rtkcore
