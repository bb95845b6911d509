// Checksums: CRC-24Q (RTCM 3), CRC-32 (IEEE 802.3, reflected) table-driven and bit by bit, and CRC-32P4
// (AUTOSAR E2E Profile 4).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rtkcore {

// CRC-24Q: polynomial 0x1864CFB, initial value 0, no final inversion, in the low 24 bits; 0 for null or len <= 0.
uint32_t crc24q(const uint8_t* buf, int len);

// CRC-32 with the reflected polynomial 0xEDB88320, initial value 0 and no final inversion, bit by bit; 0 for
// null or len <= 0.
uint32_t crc32_bitwise(const uint8_t* buf, int len);

// The reflected CRC-32 register carried over size more bytes (table-driven): with initial ~start and final
// inversion it is zlib's crc32(start, ...).
uint32_t crc32_update(uint32_t reg, const uint8_t* data, size_t size);

// AUTOSAR CRC-32P4 (reflected 0xF4ACFB13, init 0xFFFFFFFF, xorout 0xFFFFFFFF), continued over several spans:
//   uint32_t reg = kCrc32P4Init; reg = crc32p4_update(reg, a, n); ...; crc = crc32p4_final(reg);
constexpr uint32_t kCrc32P4Init = 0xFFFFFFFFu;
uint32_t crc32p4_update(uint32_t reg, const uint8_t* data, size_t size);
constexpr uint32_t crc32p4_final(uint32_t reg) { return reg ^ 0xFFFFFFFFu; }
uint32_t crc32p4(const uint8_t* data, size_t size);

}  // namespace rtkcore
