// STA9100 modules: the boot ROM takes a small bootloader that the flasher carries built in, and that
// bootloader takes the image: binary information, erase, 5120-byte pieces each acknowledged with 0xCC, and
// a CRC check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sta9100 {

constexpr std::size_t kBootloaderSize = 10912;
constexpr std::size_t kBinaryInfoSize = 56;
constexpr std::size_t kPieceSize = 5120;

// The built-in bootloader (kBootloaderSize bytes, generated from data/sta9100_bootloader_Bx.bin).
extern const std::uint8_t sta9100_bootloader_Bx_buffer[kBootloaderSize];

// The sync answer matcher (':' 'T' ',' 0xA6), keeping its state between calls: 0 when 0xA6 completes it, 2
// while it advances, 1 when a byte breaks it after its start, 3 for a byte other than ':' at the start.
int Nv_Sync_Composite(std::uint8_t byte);
void reset_sync_matcher();

void fill_binary_info(std::uint8_t* info, std::uint32_t size, std::uint32_t crc);

// Whether the built-in bootloader is the project's placeholder rather than the chip maker's image.
bool bootloader_is_placeholder();

}  // namespace sta9100
