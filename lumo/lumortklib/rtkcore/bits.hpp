// Bit fields of byte strings, most significant bit first: bit 0 is the top bit of the first byte, as RTCM 3
// packs its messages.
#pragma once

#include <cstdint>

namespace rtkcore {

inline constexpr int kMaxWordBits = 32;

// Reads the bytes that hold the field (at most 5) and no byte beyond them; width 1-32.
[[gnu::always_inline]] inline uint32_t read_bits(const uint8_t* buf, int pos, int width) {
  const int first = pos >> 3;
  const int last = (pos + width - 1) >> 3;
  uint64_t acc = 0;
  for (int i = first; i <= last; ++i) acc = (acc << 8) | buf[i];
  const int tail = 7 - ((pos + width - 1) & 7);
  acc >>= tail;
  return static_cast<uint32_t>(acc & ((uint64_t{1} << width) - 1));
}

inline int32_t sign_extend(uint32_t value, int width) {
  if (width >= kMaxWordBits) return static_cast<int32_t>(value);
  const uint32_t sign = uint32_t{1} << (width - 1);
  return static_cast<int32_t>((value ^ sign) - sign);
}

// Writes the low `width` bits of value (1-32) from bit pos on.
inline void write_bits(uint8_t* buf, int pos, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const int bit = pos + i;
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit & 7));
    if ((value >> (width - 1 - i)) & 1u) {
      buf[bit >> 3] |= mask;
    } else {
      buf[bit >> 3] &= static_cast<uint8_t>(~mask);
    }
  }
}

// The checked forms: a null buffer, a negative position or a width outside 1-32 reads 0 and writes nothing.
inline bool bit_field_ok(const uint8_t* buf, int pos, int width) {
  return buf && pos >= 0 && width >= 1 && width <= kMaxWordBits;
}

inline uint32_t getbitu(const uint8_t* buf, int pos, int width) {
  return bit_field_ok(buf, pos, width) ? read_bits(buf, pos, width) : 0;
}

// Two's complement below 32 bits; a 32-bit field as its unsigned value's bits.
inline int32_t getbits(const uint8_t* buf, int pos, int width) {
  return bit_field_ok(buf, pos, width) ? sign_extend(read_bits(buf, pos, width), width) : 0;
}

inline void setbitu(uint8_t* buf, int pos, int width, uint32_t value) {
  if (bit_field_ok(buf, pos, width)) write_bits(buf, pos, width, value);
}

// The sign bit (bit width - 1) set or cleared by the value's sign, then written as setbitu.
inline void setbits(uint8_t* buf, int pos, int width, int32_t value) {
  if (!bit_field_ok(buf, pos, width)) return;
  const uint32_t top = uint32_t{1} << (width - 1);
  const uint32_t bits = static_cast<uint32_t>(value);
  write_bits(buf, pos, width, value < 0 ? (bits | top) : (bits & ~top));
}

}  // namespace rtkcore
