// The AG3352 download agent: framed commands 05 5A length(2) command(2) parameters CRC-32(4), all
// little-endian, each answered with a status at byte 6 of the answer.
#pragma once

#include "ag33xx.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ag3352 {

constexpr std::size_t kFrameHeaderSize = 6;  // 05 5A, length, command
constexpr std::size_t kFrameCrcSize = 4;
constexpr std::size_t kWriteDataSize = 4096;
constexpr std::size_t kWriteParametersSize = 6 + kWriteDataSize;  // address, data size, data
constexpr std::size_t kLargestFrame = kFrameHeaderSize + kWriteParametersSize + kFrameCrcSize;

struct erase_span {
  std::uint32_t address;
  std::uint32_t size;
};

// Builds a frame of `command` around `parameter_size` bytes already at frame + kFrameHeaderSize (a CRC only
// when there are parameters); its size.
std::size_t finish_frame(std::uint8_t* frame, std::uint16_t command, std::size_t parameter_size);
// The erase frames of the firmware region: 64 KiB blocks while more than 64 KiB remain, then 4 KiB sectors.
std::vector<erase_span> erase_plan();

int sync_with_Da(int port, const ag33xx::download_options& options);
int format_module_flash(int port, const ag33xx::download_options& options);
int send_fw_file(int port, const ag33xx::download_options& options);

}  // namespace ag3352
