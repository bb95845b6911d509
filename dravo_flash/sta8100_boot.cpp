// The STA8100 module's companion controller speaks the system bootloader protocol of its family on the
// serial line: even parity, 0x7F to start, ACK 0x79, NACK 0x1F, every command as its code and the code's
// complement, addresses and data closed by an XOR check byte.
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "sta8100.h"
#include "teseo_flasher.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace sta8100 {

namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr std::uint64_t kParitySettleUs = 500 * kMicrosPerMilli;
constexpr std::uint64_t kEraseWaitUs = 4000 * kMicrosPerMilli;
constexpr int kAnswerMs = 60000;
constexpr std::uint8_t kNack = 0x1F;

using bytes = std::vector<std::uint8_t>;

const bytes kAck = {0x79};
const bytes kStart = {0x7F};
const bytes kGet = {0x00, 0xFF};
const bytes kGetAnswer[] = {{0x0B}, {0x31}, {0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x44, 0x63, 0x73, 0x82, 0x92}, kAck};
const bytes kGetId = {0x02, 0xFD};
const bytes kGetIdAnswer[] = {{0x01}, {0x04, 0x50}, kAck};
const bytes kReadMemory = {0x11, 0xEE};
const bytes kReadAddress = {0x08, 0x00, 0x00, 0x00, 0x08};
const bytes kReadCount = {0x0B, 0xF4};
const bytes kBlank(12, 0xFF);
const bytes kWriteUnprotect = {0x73, 0x8C};
const bytes kExtendedErase = {0x44, 0xBB};
constexpr std::uint16_t kErasedPages = 16;
const bytes kWriteMemory = {0x31, 0xCE};

int exchange(int port, const bytes& send, const bytes& expect) {
  return Nv_UART_Send_Recv(port, send.data(), send.size(), expect.data(), expect.size());
}

// Runs exchanges in order: the first result other than 0.
int exchanges(int port, const bytes& first, const bytes* answers, std::size_t count) {
  if (const int result = exchange(port, first, kAck)) return result;
  for (std::size_t index = 0; index < count; ++index) {
    if (const int result = exchange(port, {}, answers[index])) return result;
  }
  return 0;
}

// Reads the flash's first twelve bytes; `written` when they came and are not all blank.
int read_memory(int port, bool& written) {
  log_line("[INFO] Read Memory...\n");
  const bytes steps[] = {kReadAddress, kReadCount};
  if (const int result = exchange(port, kReadMemory, kAck)) return result;
  for (const bytes& step : steps) {
    if (const int result = exchange(port, step, kAck)) return result;
  }
  const int result = exchange(port, {}, kBlank);
  written = result == -3;
  return result;
}

int unprotect_and_erase(int port) {
  log_line("[INFO] Write Unprotect...\n");
  if (const int result = exchanges(port, kWriteUnprotect, &kAck, 1)) return result;
  log_line("[INFO] Extended Erase Memory...\n");
  if (const int result = exchange(port, kExtendedErase, kAck)) return result;
  bytes pages = {0x00, static_cast<std::uint8_t>(kErasedPages - 1)};
  for (std::uint16_t page = 0; page < kErasedPages; ++page) {
    pages.push_back(static_cast<std::uint8_t>(page >> 8));
    pages.push_back(static_cast<std::uint8_t>(page));
  }
  pages.push_back(calculate_xor_checksum(pages.data(), pages.size()));
  if (const int result = exchange(port, pages, kAck)) return result;
  platform_sleep(kEraseWaitUs);
  bool written = false;
  return read_memory(port, written);
}

int write_piece(int port, std::uint16_t number, const std::uint8_t* data, std::size_t count) {
  if (const int result = exchange(port, kWriteMemory, kAck)) return result;
  bytes address = {static_cast<std::uint8_t>(kFlashBase >> 24), static_cast<std::uint8_t>(number >> 8),
                   static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(kFlashBase)};
  address.push_back(calculate_xor_checksum(address.data(), address.size()));
  if (const int result = exchange(port, address, kAck)) return result;
  bytes piece = {static_cast<std::uint8_t>(count - 1)};
  piece.insert(piece.end(), data, data + count);
  piece.push_back(calculate_xor_checksum(piece.data(), piece.size()));
  return exchange(port, piece, kAck);
}

}  // namespace

std::uint8_t calculate_xor_checksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t sum = 0;
  for (std::size_t index = 0; index < count; ++index) sum ^= bytes[index];
  return sum;
}

int Nv_UART_Send_Recv(int port, const std::uint8_t* send, std::size_t send_count, const std::uint8_t* expect,
                      std::size_t expect_count) {
  if (send_count != 0) serial_write(port, send, static_cast<int>(send_count));
  std::vector<std::uint8_t> received(expect_count);
  for (std::size_t got = 0; got < expect_count;) {
    const int read = serial_read(port, received.data() + got, static_cast<int>(expect_count - got), kAnswerMs);
    if (read <= 0) {
      if (!serial_module_left(port)) log_line("[ERROR] timeout.\n");
      return -1;
    }
    if (got == 0 && read == 1 && received[0] == kNack) {
      log_line("[ERROR] NAK\n");
      return -2;
    }
    got += static_cast<std::size_t>(read);
  }
  if (received != std::vector<std::uint8_t>(expect, expect + expect_count)) {
    log_line("[INFO] Wrong response.\n");
    return -3;
  }
  return 0;
}

int Nv_Boot_Send_Firmware(int port, const char* firmware) {
  if (serial_CfgEvenParity(port) != 0) return -1;
  platform_sleep(kParitySettleUs);
  log_line("[INFO] Readyding receive commands....\n");
  if (const int result = exchange(port, kStart, kAck)) return result;
  log_line("[INFO] Get version....\n");
  if (const int result = exchanges(port, kGet, kGetAnswer, std::size(kGetAnswer))) return result;
  log_line("[INFO] Get chip ID....\n");
  if (const int result = exchanges(port, kGetId, kGetIdAnswer, std::size(kGetIdAnswer))) return result;
  bool written = false;
  int result = read_memory(port, written);
  // A flash that is not blank is unprotected, erased and read again.
  if (written) result = unprotect_and_erase(port);
  if (result != 0) return result;

  log_line("[INFO] Write Memory...\n");
  std::FILE* file = std::fopen(firmware, "rb");
  if (file == nullptr) {
    log_line("[ERROR] Firmware %s open failed.\n", firmware);
    return -1;
  }
  std::uint32_t crc = 0;
  std::uint32_t size = 0;
  if (!teseo::get_crc32_with_filesize(firmware, crc, size) || size > kLargestBootImage) {
    std::fclose(file);
    return -1;
  }
  rate_clock_start();
  std::uint8_t piece[kWritePiece];
  std::uint32_t sent = 0;
  for (std::uint16_t number = 0; sent < size; ++number) {
    const std::size_t count = std::min<std::size_t>(kWritePiece, size - sent);
    if (std::fread(piece, 1, count, file) != count) {
      log_line("[ERROR] Firmware %s read failed.\n", firmware);
      result = -1;
      break;
    }
    result = write_piece(port, number, piece, count);
    if (result != 0) break;
    sent += static_cast<std::uint32_t>(count);
    teseo::piece_progress(sent, size);
  }
  std::fclose(file);
  return result;
}

}  // namespace sta8100
