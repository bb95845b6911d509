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

// The body of LUMO_Get_Bit_Scaled (see lumo_base.h).
[[gnu::always_inline]] inline double get_bit_scaled(int64_t* raw, int width, int kind, double scale, const uint8_t* buf, int pos, int type) {
  int64_t value = 0;
  if (buf && pos >= 0 && width >= 1 && width <= kMaxScaledBits) {
    if (kind == LUMO_BITS_SIGN_MAGNITUDE) {
      const bool negative = read_bits(buf, pos, 1) != 0;
      uint64_t magnitude = 0;
      for (int done = 1; done < width;) {
        const int step = width - done < kMaxWordBits ? width - done : kMaxWordBits;
        magnitude = (magnitude << step) | read_bits(buf, pos + done, step);
        done += step;
      }
      value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    } else if (kind == LUMO_BITS_UNSIGNED || kind == LUMO_BITS_TWOS_COMPLEMENT) {
      const bool is_signed = kind == LUMO_BITS_TWOS_COMPLEMENT;
      const int head = width < kMaxWordBits ? width : kMaxWordBits;
      const uint32_t first = read_bits(buf, pos, head);
      value = is_signed ? int64_t{sign_extend(first, head)} : int64_t{first};
      if (width > kMaxWordBits) {
        const int rest_width = width - kMaxWordBits;
        const uint64_t rest = read_bits(buf, pos + kMaxWordBits, rest_width);
        // first * 2^(width-32) + rest, written without shifting a negative value.
        value = static_cast<int64_t>(static_cast<uint64_t>(value) * (uint64_t{1} << rest_width) + rest);
      }
    }
  }
  if (raw) *raw = value;
  if (type == LUMO_TYPE_FLOAT) return static_cast<double>(static_cast<float>(value)) * scale;
  return static_cast<double>(value) * scale;
}

}  // namespace lumo::bits
