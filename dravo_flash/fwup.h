// The transfers of HD8xx0 images. Boot mode and user mode speak the chip's F1 D9 frames (sync F1 D9, class,
// id, length(2), payload, 8-bit Fletcher check bytes; numbers little-endian): boot mode writes the flash
// through the boot ROM, user mode hands the image to the running firmware in YMODEM-style blocks. The master
// and slave modes load the image through the maker's boot frames (AA ... 55) with 14-byte status replies.
#pragma once

#include "boot_frames.h"

#include <cstddef>
#include <cstdint>

namespace fwup {

constexpr std::uint8_t kSync1 = 0xF1;
constexpr std::uint8_t kSync2 = 0xD9;
constexpr std::size_t kF1D9Overhead = 8;    // sync(2), class, id, length(2), check bytes(2)
constexpr std::size_t kCollectorCapacity = 256;
constexpr std::size_t kBootBlockSize = 1024;

// Results of boot mode and user mode besides 0 and -1.
constexpr int kBootBlockRefused = 512;
constexpr int kBootFirstBlockRefused = 513;
constexpr int kUserBlockRefused = 770;
constexpr int kUserLastBlockRefused = 771;
constexpr int kUserEndRefused = 772;

// Boot-frame classes of the HD8xx0 modules.
constexpr std::uint8_t kMasterClass = 2;
constexpr std::uint8_t kSlaveClass = 4;

// The check bytes of an F1 D9 frame whose first `count` bytes precede them: CK_B * 256 + CK_A (CK_A goes
// first on the line); 0 for a missing frame or a count of 3 or less.
std::uint16_t Nv_Check_Nolvex(const std::uint8_t* frame, std::size_t count);

// Collects an F1 D9 frame byte by byte into `frame` (kCollectorCapacity bytes), keeping its state between
// calls: 1 while more is needed, 0 with the frame's length when a frame with good check bytes is complete,
// -1 when the byte cannot belong to a frame (the collector starts over).
int Nv_FWUP_STEP_Composite(std::uint8_t byte, std::uint8_t* frame, std::size_t& length);

// CRC-16/XMODEM of the YMODEM-style blocks.
std::uint16_t calcrc(const std::uint8_t* data, std::size_t count);

int fw_update_boot(int port, const std::uint8_t* image, std::size_t length, int flash_type);
int fw_update_user(int port, const std::uint8_t* image, std::size_t length);

// How the HD8xx0 modules sync, read replies and take blocks in the boot-frame steps.
extern const boot_frames::frame_rules kHdFrameRules;
// Loads the image into the master processor (class 2) or a slave device (class 4): 0 or -1.
int fw_update_master(int port, const std::uint8_t* image, std::size_t length, std::uint8_t cls);

}  // namespace fwup
