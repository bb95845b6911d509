// Bit-field access, most significant bit first.
#include "bits.hpp"
#include "lumo_base.h"

#include <cmath>

namespace {

using lumo::bits::kMaxWordBits;
using lumo::bits::read_bits;
using lumo::bits::sign_extend;

bool word_width_ok(int pos, int width) { return pos >= 0 && width >= 1 && width <= kMaxWordBits; }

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
  return lumo::bits::get_bit_scaled(raw, width, kind, scale, buf, pos, type);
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
