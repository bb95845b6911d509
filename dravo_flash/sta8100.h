// STA8100 modules: the Teseo flasher with the option words of the model, or, for a flash area, the boot
// frames (`-c` without a table model) or the companion controller's system bootloader (`-c app -t boot`).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sta8100 {

constexpr std::uint32_t kFlashBase = 0x08000000;
constexpr std::size_t kWritePiece = 256;
// The piece number travels in 16 bits: the bootloader path addresses no more than this.
constexpr std::size_t kLargestBootImage = 65536 * kWritePiece;

// The option words of the first model prefix that begins `model`; false (words 0) when no prefix does.
bool option_words_of(const char* model, std::uint32_t& word_a, std::uint32_t& word_b);

// The companion controller's system bootloader.
std::uint8_t calculate_xor_checksum(const std::uint8_t* bytes, std::size_t count);
// Writes `send` (when `send_count` is not 0), then reads until `expect_count` bytes have come: 0 when they
// are `expect`; -1 when a read brings nothing, -2 for a lone NACK, -3 for another answer (each after its line).
int Nv_UART_Send_Recv(int port, const std::uint8_t* send, std::size_t send_count, const std::uint8_t* expect,
                      std::size_t expect_count);
// Writes the firmware file from kFlashBase on: 0, or the failing exchange's result (-1 also when the file
// cannot be opened or the port cannot take even parity, which closes it).
int Nv_Boot_Send_Firmware(int port, const char* firmware);

}  // namespace sta8100
