// CRC-24Q (RTCM 3), CRC-32 (IEEE 802.3) in two flavours, and CRC-32P4 (AUTOSAR E2E Profile 4).
#include "rtkcore/checksums.hpp"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The CRC-24Q register (in its top 24 bits) carried over size more bytes, by the tables.
uint32_t crc24q_update(uint32_t reg, const uint8_t* buf, size_t size) {
  const auto& t = kCrc24qTables;
  for (; size >= kSlices; size -= kSlices, buf += kSlices) {
    const uint32_t hi = reg ^ load_be32(buf);
    const uint32_t lo = load_be32(buf + 4);
    reg = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFFu] ^ t[5][(hi >> 8) & 0xFFu] ^ t[4][hi & 0xFFu] ^
          t[3][lo >> 24] ^ t[2][(lo >> 16) & 0xFFu] ^ t[1][(lo >> 8) & 0xFFu] ^ t[0][lo & 0xFFu];
  }
  for (; size > 0; --size, ++buf) reg = (reg << 8) ^ t[0][(reg >> 24) ^ *buf];
  return reg;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RTKCORE_HAVE_CARRYLESS_CRC 1

// Folding by carry-less multiplication. The CRC of a message (first bit highest, register 0 at the start) is
// the message polynomial times x^32 modulo Q = x^32 + kCrc24qPolyShifted, so any message congruent to it modulo
// Q has the same CRC. With the message's leading 16 bytes A = A_hi x^64 + A_lo, A x^128 is congruent to
// A_hi (x^192 mod Q) + A_lo (x^128 mod Q), a polynomial of under 128 bits: added into the next 16 bytes it
// replaces A. Folded down to one block of 16 bytes, the message goes through the tables.
constexpr uint64_t x_power_mod_q(int power) {
  constexpr uint64_t kX32 = uint64_t{1} << 32;
  uint64_t r = 1;
  for (int i = 0; i < power; ++i) {
    r <<= 1;
    if (r & kX32) r ^= kX32 | kCrc24qPolyShifted;
  }
  return r;
}
constexpr size_t kFoldBytes = 16;
constexpr uint64_t kFoldHigh = x_power_mod_q(192);
constexpr uint64_t kFoldLow = x_power_mod_q(128);
// Shorter buffers stay with the tables, which are as quick there.
constexpr size_t kFoldMinimum = 4 * kFoldBytes;

uint64_t load_be64(const uint8_t* p) { return uint64_t{load_be32(p)} << 32 | load_be32(p + 4); }

void store_be64(uint8_t* p, uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

[[gnu::target("sse2,pclmul")]] uint32_t crc24q_folded(const uint8_t* buf, size_t size) {
  const __m128i constants = _mm_set_epi64x(static_cast<long long>(kFoldHigh), static_cast<long long>(kFoldLow));
  const auto block = [](const uint8_t* p) {
    return _mm_set_epi64x(static_cast<long long>(load_be64(p)), static_cast<long long>(load_be64(p + 8)));
  };
  // Zero bytes in front leave the CRC as it is (the register starts at 0): the first block takes the bytes over
  // a whole number of blocks behind zeros, so that every later block is whole.
  const size_t lead = size % kFoldBytes == 0 ? kFoldBytes : size % kFoldBytes;
  uint8_t first[kFoldBytes] = {};
  std::memcpy(first + kFoldBytes - lead, buf, lead);
  __m128i folded = block(first);
  for (size_t at = lead; at < size; at += kFoldBytes) {
    const __m128i high = _mm_clmulepi64_si128(folded, constants, 0x11);  // A_hi (x^192 mod Q)
    const __m128i low = _mm_clmulepi64_si128(folded, constants, 0x00);   // A_lo (x^128 mod Q)
    folded = _mm_xor_si128(block(buf + at), _mm_xor_si128(high, low));
  }
  uint64_t halves[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), folded);
  uint8_t last[kFoldBytes];
  store_be64(last, halves[1]);
  store_be64(last + 8, halves[0]);
  return crc24q_update(0, last, kFoldBytes);
}

bool has_carryless_multiply() {
  static const bool has = __builtin_cpu_supports("pclmul");
  return has;
}
#endif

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
  const auto size = static_cast<size_t>(len);
#if defined(RTKCORE_HAVE_CARRYLESS_CRC)
  if (size >= kFoldMinimum && has_carryless_multiply()) return crc24q_folded(buf, size) >> kCrc24Shift;
#endif
  return crc24q_update(0, buf, size) >> kCrc24Shift;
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
