// Helpers every chipset routine shares: the CRC-32 of the boot frames, the sleep, and the help text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The reflected CRC-32 table (polynomial 0xEDB88320).
extern const std::array<std::uint32_t, 256> Table_CRC32;

// CRC-32 continued from `start` (0 for a new one) over `length` bytes; passing a previous result continues
// that CRC. No bytes (a null pointer) gives 0.
std::uint32_t Nv_Check_CRC32(std::uint32_t start, const std::uint8_t* bytes, std::size_t length);

void platform_sleep(std::uint64_t microseconds);

// Prints the help text for `program`; returns 0.
int usage(const char* program);

// Numbers as the boot protocols send them, most significant byte first.
void put_be32(std::uint8_t* at, std::uint32_t value);
std::uint32_t get_be32(const std::uint8_t* at);

// Size of the file at `path`, or -1 when it cannot be measured (missing, for one).
long path_size(const char* path);
// Length of an open file, leaving it at its start; -1 when it cannot be measured.
long file_length(std::FILE* file);
