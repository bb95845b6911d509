// Bit-field reading shared by the exported readers and the inlined field readers of the message parsers: the
// positioning core's readers, and the scaled reads of the message fields.
#pragma once

#include "lumo_base.h"
#include "rtkcore/bits.hpp"

#include <cstdint>

namespace lumo::bits {

using rtkcore::kMaxWordBits;
using rtkcore::read_bits;
using rtkcore::sign_extend;
constexpr int kMaxScaledBits = 64;

// The raw value of a field (see LUMO_Get_Bit_Scaled in lumo_base.h): 0 for a bad argument or an unknown kind.
[[gnu::always_inline]] inline int64_t read_raw(int width, int kind, const uint8_t* buf, int pos) {
  if (!buf || pos < 0 || width < 1 || width > kMaxScaledBits) return 0;
  if (kind == LUMO_BITS_SIGN_MAGNITUDE) {
    const bool negative = read_bits(buf, pos, 1) != 0;
    uint64_t magnitude = 0;
    for (int done = 1; done < width;) {
      const int step = width - done < kMaxWordBits ? width - done : kMaxWordBits;
      magnitude = (magnitude << step) | read_bits(buf, pos + done, step);
      done += step;
    }
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  if (kind != LUMO_BITS_UNSIGNED && kind != LUMO_BITS_TWOS_COMPLEMENT) return 0;
  const bool is_signed = kind == LUMO_BITS_TWOS_COMPLEMENT;
  const int head = width < kMaxWordBits ? width : kMaxWordBits;
  const uint32_t first = read_bits(buf, pos, head);
  int64_t value = is_signed ? int64_t{sign_extend(first, head)} : int64_t{first};
  if (width > kMaxWordBits) {
    const int rest_width = width - kMaxWordBits;
    const uint64_t rest = read_bits(buf, pos + kMaxWordBits, rest_width);
    // first * 2^(width-32) + rest, written without shifting a negative value.
    value = static_cast<int64_t>(static_cast<uint64_t>(value) * (uint64_t{1} << rest_width) + rest);
  }
  return value;
}

// The widest field one 8-byte load holds wherever it starts in its first byte.
constexpr int kMaxLoadedBits = 57;
constexpr int kLoadBytes = 8;

// read_raw of a field of 1 to kMaxLoadedBits bits at pos >= 0, from one load of the 8 bytes from the field's
// first byte on: the caller makes sure the buffer holds all 8.
[[gnu::always_inline]] inline int64_t read_raw_loaded(int width, int kind, const uint8_t* buf, int pos) {
  uint64_t word = 0;
  __builtin_memcpy(&word, buf + (pos >> 3), kLoadBytes);
  const uint64_t bits = (__builtin_bswap64(word) << (pos & 7)) >> (64 - width);
  if (kind == LUMO_BITS_UNSIGNED) return static_cast<int64_t>(bits);
  if (kind == LUMO_BITS_TWOS_COMPLEMENT) {
    const uint64_t sign = uint64_t{1} << (width - 1);
    return static_cast<int64_t>((bits ^ sign) - sign);
  }
  if (kind == LUMO_BITS_SIGN_MAGNITUDE) {
    const int64_t magnitude = static_cast<int64_t>(bits & ((uint64_t{1} << (width - 1)) - 1));
    return (bits >> (width - 1)) != 0 ? -magnitude : magnitude;
  }
  return 0;
}

// raw x scale, through float for a value of type float, as LUMO_Get_Bit_Scaled gives it.
inline double scaled(int64_t raw, double scale, int type) {
  if (type == LUMO_TYPE_FLOAT) return static_cast<double>(static_cast<float>(raw)) * scale;
  return static_cast<double>(raw) * scale;
}

}  // namespace lumo::bits
