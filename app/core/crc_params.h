// A general CRC engine described by the usual catalogue parameters, for frame check sequences of protocols
// that lumo does not frame (the AISG HDLC front end).
#pragma once

#include <cstdint>

struct crc_params {
  uint8_t width;     // bits: 8, 16 and 32 in full, 4 to 7 in eight-bit arithmetic; any other width gives 0
  uint32_t poly;     // normal (unreflected) form
  uint32_t init;
  bool refin;        // bytes taken least significant bit first
  bool refout;       // register reversed before the final XOR (widths 8, 16 and 32)
  uint32_t xorout;

  // The CRC of `length` bytes (none when `length` is not positive or `data` is null).
  uint32_t compute(const uint8_t* data, int length) const;
};

// CRC-16/X-25: the HDLC frame check sequence.
constexpr crc_params kCrc16X25{16, 0x1021, 0xFFFF, true, true, 0xFFFF};
