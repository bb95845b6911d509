// CRC-24Q (RTCM 3), CRC-32 (IEEE 802.3) in two flavours, and CRC-32P4 (AUTOSAR E2E Profile 4).
#include "rtkcore/checksums.hpp"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rtkcore {
namespace {

constexpr uint32_t kCrc24qPoly = 0x1864CFBu;  // P, its x^24 term included
constexpr int kCrc24Bits = 24;
constexpr int kCrc24Shift = 8;
constexpr uint32_t kCrc24qPolyShifted = kCrc24qPoly << kCrc24Shift;  // run in the top 24 bits of a 32-bit register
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
// Q has the same CRC. With the message's leading 16 bytes A = A_hi x^64 + A_lo, A x^(8n) for the n bytes B that
// follow is congruent to A_hi (x^(64+8n) mod Q) + A_lo (x^(8n) mod Q), a polynomial of under 128 bits: added
// into B it replaces A. The whole blocks fold 16 bytes at a time, the partial block at the end takes the rest,
// and the one block left is reduced to the CRC by crc24q_of_block.
constexpr uint64_t x_power_mod_p(int power) {
  uint64_t r = 1;
  for (int i = 0; i < power; ++i) {
    r <<= 1;
    if (r & (uint64_t{1} << kCrc24Bits)) r ^= kCrc24qPoly;
  }
  return r;
}
// Q = P x^8, so x^n mod Q is x^8 (x^(n-8) mod P) once n reaches 8.
constexpr uint64_t x_power_mod_q(int power) {
  return power < kCrc24Shift ? uint64_t{1} << power : x_power_mod_p(power - kCrc24Shift) << kCrc24Shift;
}
constexpr size_t kFoldBytes = 16;
constexpr int kHalfBlockBits = 64;

// The two factors that move a block past n following bytes: x^(8n) mod Q and x^(64+8n) mod Q.
struct FoldFactors {
  uint64_t low;
  uint64_t high;
};
constexpr FoldFactors fold_factors(size_t bytes) {
  const int bits = static_cast<int>(bytes) * 8;
  return {x_power_mod_q(bits), x_power_mod_q(kHalfBlockBits + bits)};
}

// The whole blocks are folded in kFoldLanes interleaved chains, block i into lane i mod kFoldLanes, so the
// multiplications of one step do not wait for each other; the lanes are joined at the end, each moved past the
// lanes after it.
constexpr size_t kFoldLanes = 4;
constexpr size_t kFoldLaneStep = kFoldLanes * kFoldBytes;

// Factors for moving past 0 to kFoldLaneStep bytes: a partial block, a block, or the blocks of the lanes.
constexpr std::array<FoldFactors, kFoldLaneStep + 1> make_fold_table() {
  std::array<FoldFactors, kFoldLaneStep + 1> table{};
  for (size_t n = 0; n <= kFoldLaneStep; ++n) table[n] = fold_factors(n);
  return table;
}
constexpr std::array<FoldFactors, kFoldLaneStep + 1> kFoldFactors = make_fold_table();

// 0xFF then 0x00: the 16 bytes from kFoldBytes - n on keep the low n bytes of a register.
constexpr std::array<uint8_t, 2 * kFoldBytes> kLowBytesWindow = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Buffers shorter than a block stay with the tables.
constexpr size_t kFoldMinimum = kFoldBytes;

// 16 bytes reversed: a message block read as one 128-bit polynomial (first byte highest), and back.
[[gnu::target("sse2,ssse3"), gnu::always_inline]] inline __m128i reverse_bytes(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

[[gnu::target("sse2,ssse3"), gnu::always_inline]] inline __m128i load_block(const uint8_t* p) {
  return reverse_bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The block moved past `bytes` bytes: a polynomial of under 128 bits congruent to it times x^(8 bytes).
[[gnu::target("sse2,pclmul"), gnu::always_inline]] inline __m128i moved(__m128i block, size_t bytes) {
  const FoldFactors& f = kFoldFactors[bytes];
  const __m128i factors = _mm_set_epi64x(static_cast<long long>(f.high), static_cast<long long>(f.low));
  const __m128i high = _mm_clmulepi64_si128(block, factors, 0x11);  // A_hi (x^(64+8n) mod Q)
  const __m128i low = _mm_clmulepi64_si128(block, factors, 0x00);   // A_lo (x^(8n) mod Q)
  return _mm_xor_si128(high, low);
}

// The block moved past `bytes` bytes and added into next, the block that many bytes on.
[[gnu::target("sse2,pclmul"), gnu::always_inline]] inline __m128i fold_into(__m128i block, __m128i next, size_t bytes) {
  return _mm_xor_si128(next, moved(block, bytes));
}

// The CRC-24Q of the one block left, M x^24 modulo the 24-bit polynomial P: with M = A x^64 + B, M x^24 is
// congruent to T = A (x^88 mod P) + B x^24, under 88 bits; with T = C x^64 + D, to U = C (x^64 mod P) + D, under
// 64 bits; and U mod P is U - floor(U / P) P, the quotient taken by Barrett's method with floor(x^64 / P), which
// is exact for polynomials of under 64 bits.
constexpr uint64_t x64_over_p() {  // long division, one dividend bit at a time
  uint64_t quotient = 0;
  uint64_t rest = 0;
  for (int bit = kHalfBlockBits; bit >= 0; --bit) {
    rest = rest << 1 | (bit == kHalfBlockBits ? 1u : 0u);
    quotient <<= 1;
    if (rest & (uint64_t{1} << kCrc24Bits)) {
      rest ^= kCrc24qPoly;
      quotient |= 1;
    }
  }
  return quotient;
}
constexpr uint64_t kXPow88ModP = x_power_mod_p(kHalfBlockBits + kCrc24Bits);
constexpr uint64_t kXPow64ModP = x_power_mod_p(kHalfBlockBits);
constexpr uint64_t kX64OverP = x64_over_p();
constexpr int kBarrettShiftBytes = (kHalfBlockBits - kCrc24Bits) / 8;  // the quotient: the product's bits from 40 on

[[gnu::target("sse2,ssse3,pclmul")]] uint32_t crc24q_of_block(__m128i block) {
  const __m128i fold = _mm_set_epi64x(static_cast<long long>(kXPow64ModP), static_cast<long long>(kXPow88ModP));
  const __m128i barrett = _mm_set_epi64x(static_cast<long long>(kCrc24qPoly), static_cast<long long>(kX64OverP));
  const __m128i b_shifted = _mm_slli_si128(_mm_move_epi64(block), kCrc24Bits / 8);
  const __m128i t = _mm_xor_si128(_mm_clmulepi64_si128(block, fold, 0x01), b_shifted);  // A (x^88 mod P) + B x^24
  const __m128i u = _mm_xor_si128(_mm_clmulepi64_si128(t, fold, 0x11), _mm_move_epi64(t));  // C (x^64 mod P) + D
  const __m128i quotient =
      _mm_srli_si128(_mm_clmulepi64_si128(_mm_srli_epi64(u, kCrc24Bits), barrett, 0x00), kBarrettShiftBytes);
  const __m128i rest = _mm_xor_si128(u, _mm_clmulepi64_si128(quotient, barrett, 0x10));
  return static_cast<uint32_t>(_mm_cvtsi128_si64(rest)) & ((1u << kCrc24Bits) - 1);
}

// The CRC-24Q (24 bits) of a buffer of at least kFoldMinimum bytes: long ones in lanes, the rest block by block.
[[gnu::target("sse2,ssse3,pclmul")]] uint32_t crc24q_folded(const uint8_t* buf, size_t size) {
  static_assert(kFoldMinimum >= kFoldBytes, "one block at least");
  const size_t whole = size - size % kFoldBytes;
  __m128i folded = load_block(buf);
  size_t at = kFoldBytes;
  if (whole >= kFoldLaneStep) {
    // Named rather than an array, which the compiler keeps in memory across the loop.
    static_assert(kFoldLanes == 4, "four lanes");
    __m128i lane0 = folded;
    __m128i lane1 = load_block(buf + kFoldBytes);
    __m128i lane2 = load_block(buf + 2 * kFoldBytes);
    __m128i lane3 = load_block(buf + 3 * kFoldBytes);
    for (at = kFoldLaneStep; at + kFoldLaneStep <= whole; at += kFoldLaneStep) {
      lane0 = fold_into(lane0, load_block(buf + at), kFoldLaneStep);
      lane1 = fold_into(lane1, load_block(buf + at + kFoldBytes), kFoldLaneStep);
      lane2 = fold_into(lane2, load_block(buf + at + 2 * kFoldBytes), kFoldLaneStep);
      lane3 = fold_into(lane3, load_block(buf + at + 3 * kFoldBytes), kFoldLaneStep);
    }
    folded = _mm_xor_si128(_mm_xor_si128(moved(lane0, 3 * kFoldBytes), moved(lane1, 2 * kFoldBytes)),
                           _mm_xor_si128(moved(lane2, kFoldBytes), lane3));
  }
  for (; at < whole; at += kFoldBytes) folded = fold_into(folded, load_block(buf + at), kFoldBytes);
  if (const size_t rest = size - whole; rest != 0) {
    // The last 16 bytes of the buffer, of which the low `rest` are the ones not folded yet.
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLowBytesWindow.data() + kFoldBytes - rest));
    folded = fold_into(folded, _mm_and_si128(load_block(buf + size - kFoldBytes), keep), rest);
  }
  return crc24q_of_block(folded);
}

bool has_carryless_multiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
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
  if (size >= kFoldMinimum && has_carryless_multiply()) return crc24q_folded(buf, size);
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
