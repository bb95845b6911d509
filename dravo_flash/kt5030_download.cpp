#include "kt5030_download.h"

#include "flash_routines.h"
#include "nv_clock.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "routine_options.h"
#include "xmodem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace kt5030_download {

namespace {

constexpr int kBootRomBaud = 115200;
constexpr int kLoaderBaud = 460800;
constexpr std::size_t kTextBufferSize = 256;
constexpr int kShortestTextReadMs = 10;
constexpr int kVerdictReadMs = 50;
constexpr int kRomSyncReadMs = 10;
constexpr int kRomSyncLimitMs = 20000;
constexpr int kLoaderSyncReadMs = 1000;
constexpr int kLoaderSyncLimitMs = 2000;
constexpr int kVerdictLimitMs = 30000;
constexpr char kSuccess[] = "success";
constexpr char kFailed[] = "failed";
// Bytes of a read kept for the next: one less than the longer verdict.
constexpr std::size_t kVerdictCarry = sizeof kSuccess - 2;

// Reads into the text buffer, which the caller cleared once: each read overwrites it from its start and its
// last byte stays the terminator.
int read_text(int port, char (&text)[kTextBufferSize], int timeout_ms) {
  return serial_read(port, reinterpret_cast<std::uint8_t*>(text), static_cast<int>(kTextBufferSize - 1), timeout_ms);
}

int fail(const char* format, int code) {
  log_line(format, static_cast<unsigned>(code));
  return -1;
}

}  // namespace

int download_Sync(int port, const char* send, const char* expect, int read_ms, int overall_ms) {
  const std::uint64_t deadline = nv_clock::now_ms() + static_cast<std::uint64_t>(std::max(overall_ms, 0));
  const int wait_ms = std::max(read_ms, kShortestTextReadMs);
  char text[kTextBufferSize] = {};
  do {
    serial_write(port, reinterpret_cast<const std::uint8_t*>(send), static_cast<int>(std::strlen(send)));
    if (read_text(port, text, wait_ms) > 0 && std::strstr(text, expect) != nullptr) return 0;
  } while (nv_clock::now_ms() < deadline && !serial_line_gone(port));
  return kNoText;
}

int download_firmware_check(int port, int overall_ms, const std::string& already) {
  const std::uint64_t deadline = nv_clock::now_ms() + static_cast<std::uint64_t>(std::max(overall_ms, 0));
  std::string text = already;
  std::uint8_t received[kTextBufferSize];
  for (;;) {
    if (text.find(kSuccess) != std::string::npos) return 0;
    if (text.find(kFailed) != std::string::npos) return kLoaderFailed;
    if (nv_clock::now_ms() >= deadline) return kNoText;
    if (serial_line_gone(port)) return xmodem::kLineGone;
    // Only the end can still begin a verdict that the next read completes.
    text.erase(0, text.size() - std::min(text.size(), kVerdictCarry));
    const int got = serial_read(port, received, static_cast<int>(sizeof received), kVerdictReadMs);
    text.append(reinterpret_cast<const char*>(received), static_cast<std::size_t>(got));
  }
}

int download_SendFirmware(int port, const char* path, bool header, std::string* after_end) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::perror("fopen");
    return kFileUnreadable;
  }
  long size = file_length(file);
  if (size < 0) {
    std::fclose(file);
    return kFileUnreadable;
  }
  if (header && size > kLoaderHeaderSize) {
    std::fseek(file, kLoaderHeaderSize, SEEK_SET);
    size -= kLoaderHeaderSize;
  }
  transfer_begin(static_cast<int>(size));
  xmodem_ctx context;
  context.port = port;
  context.file = file;
  context.size = static_cast<int>(size);
  serial_flush(port);
  const int result = xmodem_send(context);
  if (result == 0) log_line("[INFO] Download pkg ok\n");
  if (after_end != nullptr) after_end->assign(reinterpret_cast<const char*>(context.after_end), context.after_end_count);
  std::fclose(file);
  return result;
}

}  // namespace kt5030_download

int download_entry(int argc, char** argv) {
  using namespace kt5030_download;
  log_line(" Enter download\n");
  const routine_options options = parse_routine_options(argc, argv, "m:p:L:f:b:tD", false);
  const char* loader = options.loader.c_str();
  const char* firmware = options.firmware.c_str();
  const long loader_size = path_size(loader);
  if (loader_size >= 0 && loader_size <= kLoaderHeaderSize) {
    log_line("[ERROR] Loader file is too short: %s\n", loader);
    return -1;
  }
  if (path_size(firmware) == 0) {
    log_line("[ERROR] Firmware file is empty: %s\n", firmware);
    return -1;
  }

  log_line("[INFO] Connect...\n");
  const int port = serial_open(options.port.c_str(), kBootRomBaud);
  if (port == kSerialOpenFailed) {
    log_line("[ERROR] Open & config the serial failed\n");
    return -1;
  }
  log_line("[INFO] Synchronize...\n");
  int code = download_Sync(port, "DLS", "CCC", kRomSyncReadMs, kRomSyncLimitMs);
  if (code != 0) return fail("[ERROR] Sync the serial failed,err: 0x%X\n", code);

  log_line("[INFO] Send loader...\n");
  code = download_SendFirmware(port, loader, true);
  if (code != 0) return fail("[ERROR] Send loader failed,err: 0x%X\n", code);

  log_line("[INFO] Change baudrate to %d\n", kLoaderBaud);
  serial_change_br(port, kLoaderBaud);
  code = download_Sync(port, "xmodem pkg\r\n", "Waiting for XMODEM transfer", kLoaderSyncReadMs, kLoaderSyncLimitMs);
  if (code != 0) code = download_Sync(port, "xmodem pkg\r\n", "CCCCCCCCCC", kLoaderSyncReadMs, kLoaderSyncLimitMs);
  if (code != 0) return fail("[ERROR] loader run failed,err: 0x%X\n", code);

  log_line("[INFO] Send Firmware...\n");
  std::string verdict_start;
  code = download_SendFirmware(port, firmware, false, &verdict_start);
  if (code != 0) return fail("[ERROR] Send firmware failed,err: 0x%X\n", code);

  code = download_firmware_check(port, kVerdictLimitMs, verdict_start);
  if (code != 0) return fail("[ERROR] Download failed,err: 0x%X\n", code);
  return 0;
}
