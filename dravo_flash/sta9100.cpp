#include "sta9100.h"

#include "flash_routines.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "teseo_flasher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace sta9100 {

namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr std::uint64_t kBaudSettleUs = 500 * kMicrosPerMilli;
constexpr int kRomBaud = 115200;
constexpr int kReplyMs = 3500;
constexpr int kBootloaderReplyMs = 1000;
constexpr int kEraseMs = 240000;
constexpr int kCrcMs = 30000;
constexpr double kPercent = 100.0;

constexpr teseo::option_rules kOptionRules = {"m:p:f:b:v::D", "[INFO] Version: STA9100_Flash_Tool_V1.0\n", 1, false,
                                              false};

// Sync.
constexpr std::uint8_t kSyncWord[] = {0xFD, 0xC6, 0x49, 0x28};
constexpr int kSyncAttempts = 10;
constexpr int kSyncReadMs = 100;
constexpr int kSyncReadSize = 10;
constexpr std::uint8_t kSyncAnswer[] = {':', 'T', ',', 0xA6};

// Baud rate and bootloader.
constexpr std::uint8_t kCheckBaudrate = 0x71;
constexpr std::uint8_t kBaudrateDone = 0x38;
constexpr std::uint8_t kHostReady = 0x5A;
constexpr std::uint8_t kPreamble[] = {0xF4, 0x01, 0xD5, 0xBC, 0x73, 0x40, 0x98, 0x83,
                                      0x04, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint8_t kPreambleTail[] = {0x03, 0xD3, 0x26, 0xDD};
constexpr std::size_t kSizeWordsSize = 8;  // the size, then four zero bytes
constexpr char kPlaceholderMark[] = "PLACEHOLDER-BLOB";

// Binary info.
constexpr std::uint8_t kHello = 0x4A;
constexpr std::uint32_t kInfoWord1 = 1;
constexpr std::uint32_t kInfoBase = 0x10000000;
constexpr std::uint32_t kInfoBlock = 1024;
constexpr std::uint8_t kInfoKind = 0x02;

std::size_t sync_position = 0;

void put_le32(std::uint8_t* at, std::uint32_t value) {
  for (int index = 0; index < 4; ++index) at[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

int fail(const char* line) {
  log_line("%s", line);
  return -1;
}

int reply(int port, int timeout_ms) { return teseo::await_ack(port, timeout_ms); }

// Writes a request: what came before it (the rest of an earlier answer) cannot answer it.
void request(int port, const std::uint8_t* data, std::size_t count) {
  teseo::drop_waiting(port);
  serial_write(port, data, static_cast<int>(count));
}

int send_and_reply(int port, const std::uint8_t* data, std::size_t count, int timeout_ms) {
  request(port, data, count);
  return reply(port, timeout_ms);
}

int Nv_Sync_Module(int port) {
  log_line("[INFO] Synchronize...\n");
  reset_sync_matcher();
  std::uint8_t received[kSyncReadSize];
  for (int attempt = 0; attempt < kSyncAttempts && !serial_line_gone(port); ++attempt) {
    serial_write(port, kSyncWord, sizeof kSyncWord);
    const int got = serial_read(port, received, sizeof received, kSyncReadMs);
    for (int index = 0; index < got; ++index) {
      if (Nv_Sync_Composite(received[index]) == 0) return 0;
    }
  }
  serial_module_left(port);
  return -1;
}

int Nv_Change_Baudrate(int port, int rate) {
  log_line("[INFO] Check baudrate...\n");
  if (send_and_reply(port, &kCheckBaudrate, 1, kReplyMs) != 0) return -1;
  log_line("[INFO] Change baudrate...\n");
  std::uint8_t word[4];
  put_le32(word, static_cast<std::uint32_t>(rate));
  if (send_and_reply(port, word, sizeof word, kReplyMs) != 0) return -1;
  serial_write(port, &kBaudrateDone, 1);
  return 0;
}

int Nv_Send_Bootloader(int port) {
  log_line("[INFO] Wait Host Ready...\n");
  if (send_and_reply(port, &kHostReady, 1, kReplyMs) != 0) return -1;
  log_line("[INFO] Sending preamble...\n");
  request(port, kPreamble, sizeof kPreamble);
  if (send_and_reply(port, kPreambleTail, sizeof kPreambleTail, kReplyMs) != 0) return -1;
  log_line("[INFO] bin size: %d\n", static_cast<int>(kBootloaderSize));
  if (bootloader_is_placeholder()) log_line(" [WARN] STA9100 bootloader image is a placeholder\n");
  log_line("[INFO] Sending bootloader...\n");
  std::uint8_t size_words[kSizeWordsSize] = {};
  put_le32(size_words, static_cast<std::uint32_t>(kBootloaderSize));
  request(port, size_words, sizeof size_words);
  for (std::size_t sent = 0; sent < kBootloaderSize;) {
    const std::size_t piece = std::min(kPieceSize, kBootloaderSize - sent);
    serial_write(port, sta9100_bootloader_Bx_buffer + sent, static_cast<int>(piece));
    sent += piece;
    log_progress_lf(kPercent * static_cast<double>(sent) / static_cast<double>(kBootloaderSize));
  }
  if (reply(port, kBootloaderReplyMs) != 0) return -1;
  log_line("[INFO] Send the firmware package complete.\n");
  return 0;
}

int Nv_Send_Firmware(int port, const char* firmware) {
  std::uint32_t crc = 0;
  std::uint32_t size = 0;
  // Nothing is announced for a file that cannot be measured.
  if (!teseo::get_crc32_with_filesize(firmware, crc, size)) return -1;
  std::uint8_t info[kBinaryInfoSize];
  fill_binary_info(info, size, crc);
  log_line("[INFO] fw size: %d\n", static_cast<int>(size));
  if (send_and_reply(port, &kHello, 1, kReplyMs) != 0) return -1;
  log_line("[INFO] Sending binary info...\n");
  log_line("[INFO] Initializing bootloader....\n");
  if (send_and_reply(port, info, sizeof info, kReplyMs) != 0) return -1;
  log_line("[INFO] Wait for device initialization...\n");
  if (reply(port, kReplyMs) != 0) return -1;
  log_line("[INFO] Erasing program area...\n");
  if (reply(port, kEraseMs) != 0) return -1;

  return teseo::send_image(port, firmware, size, kPieceSize, kReplyMs, kCrcMs);
}

}  // namespace

int Nv_Sync_Composite(std::uint8_t byte) {
  if (sync_position == 0) {
    if (byte != kSyncAnswer[0]) return 3;
    sync_position = 1;
    return 2;
  }
  const std::size_t at = sync_position;
  const bool expected = byte == kSyncAnswer[at];
  // The fourth byte ends the sequence whatever it is.
  if (!expected || at + 1 == sizeof kSyncAnswer) {
    sync_position = 0;
    return expected ? 0 : 1;
  }
  sync_position = at + 1;
  return 2;
}

void reset_sync_matcher() { sync_position = 0; }

void fill_binary_info(std::uint8_t* info, std::uint32_t size, std::uint32_t crc) {
  std::memset(info, 0, kBinaryInfoSize);
  put_le32(info, size);
  put_le32(info + 4, kInfoWord1);
  put_le32(info + 8, crc);
  put_le32(info + 12, kInfoBase);
  put_le32(info + 16, kInfoBlock);
  info[20] = kInfoKind;
}

bool bootloader_is_placeholder() {
  return std::memcmp(sta9100_bootloader_Bx_buffer, kPlaceholderMark, sizeof kPlaceholderMark - 1) == 0;
}

}  // namespace sta9100

int sta9100_upgrade(int argc, char** argv) {
  using namespace sta9100;
  log_line("%s", kOptionRules.version_line);
  const teseo::teseo_options options = teseo::parse_teseo_options(argc, argv, kOptionRules);
  if (options.refused) return -1;
  if (options.firmware.empty() || options.port.empty() || options.baud == 0) {
    return fail("[ERROR] Upgrade failed.Please input parameters correctly, such as ./Flash_Tool_HX8T -m HX8TAB -f "
                "../HX8T_UPG.bin -p /dev/ttyUSB0 -b 115200\n");
  }
  if (teseo::firmware_refusal(options.firmware, -1, true) != 0) return -1;
  const int port = serial_open(options.port.c_str(), options.baud);
  if (port == kSerialOpenFailed) {
    log_line("[ERROR] Fail to open %s\n", options.port.c_str());
    return teseo::kPortUnopened;
  }
  log_line("[INFO] HX8TAB:download\n");
  serial_change_br(port, kRomBaud);
  platform_sleep(kBaudSettleUs);
  if (Nv_Sync_Module(port) != 0) return fail("[ERROR] Sync module failed.Upgrade failed.\n");
  if (Nv_Change_Baudrate(port, kRomBaud) != 0) return fail("[ERROR] Change Baud Rate failed.Upgrade failed.\n");
  if (Nv_Send_Bootloader(port) != 0) return fail("[ERROR] Send Bootloader failed.Upgrade failed.\n");
  if (Nv_Send_Firmware(port, options.firmware.c_str()) != 0) {
    return fail("[ERROR] Send Firmware failed.Upgrade failed.\n");
  }
  serial_close(port);
  return 0;
}
