// Bit-field access, most significant bit first.
#include "lumo_base.h"

#include <cmath>

namespace {

constexpr int kMaxWordBits = 32;
constexpr int kMaxScaledBits = 64;

bool word_width_ok(int pos, int width) { return pos >= 0 && width >= 1 && width <= kMaxWordBits; }

// Reads the bytes that hold the field (at most 5) and no byte beyond them.
uint32_t read_bits(const uint8_t* buf, int pos, int width) {
  const int first = pos >> 3;
  const int last = (pos + width - 1) >> 3;
  uint64_t acc = 0;
  for (int i = first; i <= last; ++i) acc = (acc << 8) | buf[i];
  const int tail = 7 - ((pos + width - 1) & 7);
  acc >>= tail;
  return static_cast<uint32_t>(acc & ((uint64_t{1} << width) - 1));
}

int32_t sign_extend(uint32_t value, int width) {
  if (width >= kMaxWordBits) return static_cast<int32_t>(value);
  const uint32_t sign = uint32_t{1} << (width - 1);
  return static_cast<int32_t>((value ^ sign) - sign);
}

void write_bits(uint8_t* buf, int pos, int width, uint32_t value) {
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

}  // namespace

extern "C" {

LUMO_EXPORT uint32_t LUMO_Get_Bit_U(const uint8_t* buf, int pos, int width) {
  if (!buf || !word_width_ok(pos, width)) return 0;
  return read_bits(buf, pos, width);
}

LUMO_EXPORT uint32_t LUMO_getbitu(const uint8_t* buf, int pos, int width) { return LUMO_Get_Bit_U(buf, pos, width); }

LUMO_EXPORT int32_t LUMO_Get_Bit_S(const uint8_t* buf, int pos, int width) {
  if (!buf || !word_width_ok(pos, width)) return 0;
  return sign_extend(read_bits(buf, pos, width), width);
}

LUMO_EXPORT int32_t LUMO_getbits(const uint8_t* buf, int pos, int width) { return LUMO_Get_Bit_S(buf, pos, width); }

LUMO_EXPORT double LUMO_Get_Bit_Scaled(int64_t* raw, int width, int kind, double scale, const uint8_t* buf, int pos,
                                       int type) {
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

LUMO_EXPORT int LUMO_Get_Bit_Bool(uint64_t value, int n) {
  if (n < 0 || n > 63) return 0;
  return static_cast<int>((value >> n) & 1u);
}

LUMO_EXPORT void LUMO_Set_Bit_U(uint8_t* buf, int pos, int width, uint32_t value) {
  if (!buf || !word_width_ok(pos, width)) return;
  write_bits(buf, pos, width, value);
}

LUMO_EXPORT void LUMO_setbitu(uint8_t* buf, int pos, int width, uint32_t value) {
  LUMO_Set_Bit_U(buf, pos, width, value);
}

LUMO_EXPORT void LUMO_Set_Bit_S(uint8_t* buf, int pos, int width, int32_t value) {
  if (!buf || !word_width_ok(pos, width)) return;
  const uint32_t top = uint32_t{1} << (width - 1);
  uint32_t bits = static_cast<uint32_t>(value);
  bits = value < 0 ? (bits | top) : (bits & ~top);
  write_bits(buf, pos, width, bits);
}

LUMO_EXPORT void LUMO_setbits(uint8_t* buf, int pos, int width, int32_t value) { LUMO_Set_Bit_S(buf, pos, width, value); }

LUMO_EXPORT void LUMO_Set_Bit_S_38(uint8_t* buf, int pos, double value) {
  constexpr double kLowScale = 64.0;  // the low 6 bits
  constexpr int kLowBits = 6;
  const double word = std::floor(value / kLowScale);
  // A value whose upper part does not fit 32 signed bits (or NaN) has no 38-bit form: write nothing.
  if (!(word >= static_cast<double>(INT32_MIN) && word <= static_cast<double>(INT32_MAX))) return;
  LUMO_Set_Bit_S(buf, pos, kMaxWordBits, static_cast<int32_t>(word));
  LUMO_Set_Bit_U(buf, pos + kMaxWordBits, kLowBits, static_cast<uint32_t>(value - word * kLowScale));
}

}  // extern "C"
