// The AG3335 download agent: single bytes and fixed patterns, each acknowledged; the erase reported as a
// percentage the host polls for; images in 4096-byte packets, each followed by its sum.
#pragma once

#include "ag33xx.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ag3335 {

constexpr std::size_t kPacketSize = 4096;
constexpr std::size_t kPacketSumSize = 4;

// The format length after a -m value: the whole 4 MiB for the three models that have it.
std::uint32_t model_format_length(const std::string& model, std::uint32_t current);
// What the DA erases from the flash base: -t, else what the package folder says of the module, else -m's
// length.
std::uint32_t erase_length(std::uint32_t format_length, const std::string& directory, bool erase_type);
// Fills the packet up from `used` bytes with 0xFF and puts its sum (big-endian) after it; the sum.
std::uint32_t fill_packet(std::uint8_t* packet, std::size_t used);

int sync_with_Da(int port, const ag33xx::download_options& options);
int format_module_flash(int port, const ag33xx::download_options& options);
int send_fw_file(int port, const ag33xx::download_options& options);

}  // namespace ag3335
