#include "crc_params.h"

namespace {

constexpr int kByteBits = 8;
constexpr int kSmallWidthMin = 4;
constexpr int kSmallWidthMax = 7;

uint32_t reflect(uint32_t value, int bits) {
  uint32_t out = 0;
  for (int i = 0; i < bits; ++i, value >>= 1) out = out << 1 | (value & 1u);
  return out;
}

uint32_t widthMask(int width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

// Widths 8, 16 and 32: the register shifts left with its top bit at the width.
uint32_t computeWide(const crc_params& p, const uint8_t* data, int length) {
  const uint32_t mask = widthMask(p.width);
  const uint32_t top = 1u << (p.width - 1);
  uint32_t reg = p.init & mask;
  for (int i = 0; i < length; ++i) {
    const uint32_t byte = p.refin ? reflect(data[i], kByteBits) : data[i];
    reg ^= byte << (p.width - kByteBits);
    for (int bit = 0; bit < kByteBits; ++bit) reg = (reg & top) ? (reg << 1) ^ p.poly : reg << 1;
    reg &= mask;
  }
  if (p.refout) reg = reflect(reg, p.width);
  return (reg ^ p.xorout) & mask;
}

// Widths 4 to 7 in an eight-bit register: reflected input shifts right with the reversed polynomial, plain
// input shifts left with register and polynomial aligned to the top of the byte.
uint32_t computeSmall(const crc_params& p, const uint8_t* data, int length) {
  uint8_t reg;
  if (p.refin) {
    const uint8_t poly = static_cast<uint8_t>(reflect(p.poly, p.width));
    reg = static_cast<uint8_t>(p.init);
    for (int i = 0; i < length; ++i) {
      reg ^= data[i];
      for (int bit = 0; bit < kByteBits; ++bit) reg = (reg & 1u) ? (reg >> 1) ^ poly : reg >> 1;
    }
  } else {
    const int shift = kByteBits - p.width;
    const uint8_t poly = static_cast<uint8_t>(p.poly << shift);
    reg = static_cast<uint8_t>(p.init << shift);
    for (int i = 0; i < length; ++i) {
      reg ^= data[i];
      for (int bit = 0; bit < kByteBits; ++bit) reg = static_cast<uint8_t>((reg & 0x80u) ? (reg << 1) ^ poly : reg << 1);
    }
    reg = static_cast<uint8_t>(reg >> shift);
  }
  return static_cast<uint8_t>(reg ^ p.xorout);
}

}  // namespace

uint32_t crc_params::compute(const uint8_t* data, int length) const {
  if (!data || length < 0) length = 0;
  switch (width) {
    case 8:
    case 16:
    case 32:
      return computeWide(*this, data, length);
    default:
      return width >= kSmallWidthMin && width <= kSmallWidthMax ? computeSmall(*this, data, length) : 0;
  }
}
