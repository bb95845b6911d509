// Checksums shared inside lumo (the exported ones are declared in lumo_base.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo {

// AUTOSAR CRC-32P4 (reflected 0xF4ACFB13, init 0xFFFFFFFF, xorout 0xFFFFFFFF), continued over several spans:
//   uint32_t reg = kCrc32P4Init; reg = crc32p4_update(reg, a, n); ...; crc = crc32p4_final(reg);
constexpr uint32_t kCrc32P4Init = 0xFFFFFFFFu;
uint32_t crc32p4_update(uint32_t reg, const uint8_t* data, size_t size);
constexpr uint32_t crc32p4_final(uint32_t reg) { return reg ^ 0xFFFFFFFFu; }
uint32_t crc32p4(const uint8_t* data, size_t size);

}  // namespace lumo
