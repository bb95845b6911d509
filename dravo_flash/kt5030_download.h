// The KT5030 download way from the chip's boot ROM: "DLS" answered by "CCC", the loader (without its 36-byte
// header) over XMODEM-1K at 115200 baud, the switch to 460800 baud, "xmodem pkg" answered by the running
// loader, the firmware over XMODEM-1K, and the loader's verdict "success" or "failed".
#pragma once

#include <string>

namespace kt5030_download {

constexpr long kLoaderHeaderSize = 36;
constexpr int kLoaderFailed = 0x108;
constexpr int kNoText = 0x400;
constexpr int kFileUnreadable = 0x107;

// Writes `send` and reads (at least 10 ms a read) until a read holds `expect`: 0, or kNoText after
// `overall_ms`.
int download_Sync(int port, const char* send, const char* expect, int read_ms, int overall_ms);
// Waits for the loader's verdict in what came `already` and what comes next, wherever the reads cut it:
// 0 for "success", kLoaderFailed for "failed", kNoText after `overall_ms`, xmodem::kLineGone at once when the
// line hangs up.
int download_firmware_check(int port, int overall_ms, const std::string& already = std::string());
// Sends the file (from byte 36 with `header`) over XMODEM-1K: the sender's result, or kFileUnreadable. What
// the receiver sent with its last ACK goes to `after_end` when given.
int download_SendFirmware(int port, const char* path, bool header, std::string* after_end = nullptr);

}  // namespace kt5030_download
