// HD8xx0 modules: the entry reads its options, opens the port, unpacks the cyfm package (a header, then a
// gzip body whose inflated content is the MD5 digest of the image followed by the image) and hands the image
// to the boot ROM, to the running firmware, or to the boot-frame steps of the master processor and a slave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "firmware_limits.h"

namespace hd8xx0 {

// Transfer modes, as -t names them. The master bit is set in both modes that load the master.
constexpr int kModeBoot = 0;
constexpr int kModeUser = 1;
constexpr int kModeMasterUser = 2;
constexpr int kModeSlaveUser = 4;
constexpr int kModeAllUser = 6;

constexpr std::size_t kPackageCapacity = firmware_limits::kHdPackageCapacity;
constexpr std::size_t kInflateCapacity = 1048576;
constexpr std::size_t kImageOffset = 16;              // after the digest
constexpr std::size_t kAllUserImageOffset = 65552;    // the master's image in an all_user package

constexpr int kNoFlashType = -1;

// Results of the entry besides those of the transfer modes.
constexpr int kParametersMissing = 258;
constexpr int kFileUnreadable = 259;
constexpr int kPortUnopened = 260;
constexpr int kPackageRefused = 262;

// Set when boot mode must first switch a running firmware into the boot ROM.
extern std::uint8_t user2bootFlag;

// The flash type of the first model prefix that begins `model`, else kNoFlashType.
int flash_type_of(const char* model);
// Whether `model` is one of the modules that run boot mode from their user firmware.
bool user_to_boot_model(const char* model);
// The mode -t names (each keyword compared over its own length), or `current` when it names none.
int mode_of(const char* text, int current);

// Reads the file whole into `buffer` of `capacity` bytes: 0; -1 when the path or the buffer is missing; 1
// when the file cannot be opened, measured or does not fit.
int judge_cyfm_fw(const char* path, std::uint8_t* buffer, std::size_t capacity, std::size_t& size);

// Unpacks and checks the package at `path`; the image is a view into the process's inflate buffer, valid
// until the next unpack. 0, or -1 after its error line.
int uzip_cyfm(const char* path, const std::uint8_t*& image, std::size_t& length, int mode);
// The same on package bytes already in memory (at most kPackageCapacity of them).
int unpack_cyfm(const std::uint8_t* package, std::size_t size, const std::uint8_t*& image, std::size_t& length,
                int mode);

}  // namespace hd8xx0
