// Bit-field access, most significant bit first.
#include "bits.hpp"
#include "lumo_base.h"

#include <cmath>

extern "C" {

LUMO_EXPORT uint32_t LUMO_Get_Bit_U(const uint8_t* buf, int pos, int width) {
  return rtkcore::getbitu(buf, pos, width);
}

LUMO_EXPORT uint32_t LUMO_getbitu(const uint8_t* buf, int pos, int width) { return LUMO_Get_Bit_U(buf, pos, width); }

LUMO_EXPORT int32_t LUMO_Get_Bit_S(const uint8_t* buf, int pos, int width) {
  return rtkcore::getbits(buf, pos, width);
}

LUMO_EXPORT int32_t LUMO_getbits(const uint8_t* buf, int pos, int width) { return LUMO_Get_Bit_S(buf, pos, width); }

LUMO_EXPORT double LUMO_Get_Bit_Scaled(int64_t* raw, int width, int kind, double scale, const uint8_t* buf, int pos,
                                       int type) {
  const int64_t value = lumo::bits::read_raw(width, kind, buf, pos);
  if (raw) *raw = value;
  return lumo::bits::scaled(value, scale, type);
}

LUMO_EXPORT int LUMO_Get_Bit_Bool(uint64_t value, int n) {
  if (n < 0 || n > 63) return 0;
  return static_cast<int>((value >> n) & 1u);
}

LUMO_EXPORT void LUMO_Set_Bit_U(uint8_t* buf, int pos, int width, uint32_t value) {
  rtkcore::setbitu(buf, pos, width, value);
}

LUMO_EXPORT void LUMO_setbitu(uint8_t* buf, int pos, int width, uint32_t value) {
  LUMO_Set_Bit_U(buf, pos, width, value);
}

LUMO_EXPORT void LUMO_Set_Bit_S(uint8_t* buf, int pos, int width, int32_t value) {
  rtkcore::setbits(buf, pos, width, value);
}

LUMO_EXPORT void LUMO_setbits(uint8_t* buf, int pos, int width, int32_t value) { LUMO_Set_Bit_S(buf, pos, width, value); }

LUMO_EXPORT void LUMO_Set_Bit_S_38(uint8_t* buf, int pos, double value) {
  constexpr double kLowScale = 64.0;  // the low 6 bits
  constexpr int kLowBits = 6;
  const double word = std::floor(value / kLowScale);
  // A value whose upper part does not fit 32 signed bits (or NaN) has no 38-bit form: write nothing.
  if (!(word >= static_cast<double>(INT32_MIN) && word <= static_cast<double>(INT32_MAX))) return;
  LUMO_Set_Bit_S(buf, pos, lumo::bits::kMaxWordBits, static_cast<int32_t>(word));
  LUMO_Set_Bit_U(buf, pos + lumo::bits::kMaxWordBits, kLowBits, static_cast<uint32_t>(value - word * kLowScale));
}

}  // extern "C"
