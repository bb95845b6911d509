#include "gnss_module_evb.h"

#include "flash_routines.h"
#include "nv_clock.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "routine_options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace gnss_module_evb {

namespace {

constexpr std::uint64_t kSyncLimitMs = 20000;
constexpr int kSecondWordByteWaitMs = 50;
// The module may take seconds to erase; a reply that has not come within a minute will not come.
constexpr std::uint64_t kReplyLimitMs = 60000;
constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr int kDefaultBaud = 115200;

constexpr command kInformation = {kCommandClass, 0x02};
constexpr command kErase = {kCommandClass, 0x03};
constexpr command kBlock = {kCommandClass, 0x04};

constexpr std::size_t kLengthOffset = 3;
constexpr std::size_t kInformationSize = 16;
constexpr std::size_t kBlockNumberSize = 4;
constexpr std::size_t kReplyPayloadSize = 4;        // class, id, status(2)
constexpr std::size_t kBootVersionPayloadSize = 7;  // ... then major, minor, patch
constexpr std::size_t kVersionOffset = 4;

std::size_t payload_length(const std::uint8_t* frame) {
  return static_cast<std::size_t>(frame[kLengthOffset]) << 8 | frame[kLengthOffset + 1];
}

void pause_after_command(const boot_routine& routine) {
  if (routine.command_pause_ms > 0) platform_sleep(static_cast<std::uint64_t>(routine.command_pause_ms) * kMicrosPerMilli);
}

void send_sync_word(int port, const sync_word& word, const boot_routine& routine) {
  serial_write(port, word.data(), static_cast<int>(word.size()));
  pause_after_command(routine);
}

// Reads single bytes into the window (which keeps the last four) until the line falls silent; false when the
// deadline passes first (a device that never stops talking).
bool read_until_silent(int port, sync_word& window, int byte_wait_ms, std::uint64_t deadline_ms) {
  std::uint8_t byte = 0;
  while (serial_read(port, &byte, 1, byte_wait_ms) == 1) {
    std::rotate(window.begin(), window.begin() + 1, window.end());
    window.back() = byte;
    if (nv_clock::now_ms() >= deadline_ms) return false;
  }
  return true;
}

// Writes a frame and takes its reply: 0, the reception's code, or kUnexpectedReply.
int exchange(int port, const std::uint8_t* frame, std::size_t size, command request, bool boot_version,
             const boot_routine& routine, std::uint8_t* reply) {
  serial_write(port, frame, static_cast<int>(size));
  if (request.id != kBlock.id || request.cls != kBlock.cls) pause_after_command(routine);
  const int code = Nv_GNSS_MODULE_EVB_RecvAndParseRspFormat(port, reply, routine);
  return code != 0 ? code : check_reply(reply, request, boot_version, routine);
}

int send_bare_command(int port, command request, const boot_routine& routine) {
  std::uint8_t frame[kFrameOverhead];
  std::uint8_t reply[kReplyBufferSize];
  return exchange(port, frame, finish_frame(frame, request, 0), request, false, routine, reply);
}

int get_boot_version(int port, const boot_routine& routine, std::string& version) {
  std::uint8_t frame[kFrameOverhead];
  std::uint8_t reply[kReplyBufferSize];
  const int code = exchange(port, frame, finish_frame(frame, *routine.boot_version, 0), *routine.boot_version, true,
                            routine, reply);
  if (code != 0) return code;
  const std::uint8_t* numbers = reply + kFrameHeaderSize + kVersionOffset;
  char text[16];
  std::snprintf(text, sizeof text, "V%d.%d.%d", numbers[0], numbers[1], numbers[2]);
  version = text;
  return 0;
}

// The whole image in memory; 0 or kUnexpectedReply after the system's or our own error text.
int read_image(const char* path, std::vector<std::uint8_t>& image) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::perror("fopen");
    return kUnexpectedReply;
  }
  const long length = file_length(file);
  std::size_t got = 0;
  try {
    image.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    got = std::fread(image.data(), 1, image.size(), file);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    std::perror("malloc");
    std::fclose(file);
    return kUnexpectedReply;
  }
  std::fclose(file);
  if (length < 0 || got != image.size()) {
    log_line("[ERROR] Firmware %s read failed.\n", path);
    return kUnexpectedReply;
  }
  return 0;
}

int send_information(int port, const char* path, std::uint32_t word, const boot_routine& routine) {
  if (::access(path, F_OK) != 0) return kImageMissing;
  std::vector<std::uint8_t> image;
  if (const int code = read_image(path, image); code != 0) return code;
  log_line("[INFO] File Size: %d\n", static_cast<int>(image.size()));

  const auto size = static_cast<std::uint32_t>(image.size());
  const std::uint8_t size_little_endian[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                              static_cast<std::uint8_t>(size >> 16),
                                              static_cast<std::uint8_t>(size >> 24)};
  std::uint32_t crc = Nv_Check_CRC32(0, size_little_endian, sizeof size_little_endian);
  if (!image.empty()) crc = Nv_Check_CRC32(crc, image.data(), image.size());

  std::uint8_t frame[kFrameOverhead + kInformationSize];
  std::uint8_t* payload = frame + kFrameHeaderSize;
  put_be32(payload, size);
  put_be32(payload + 4, crc);
  put_be32(payload + 8, word);
  put_be32(payload + 12, routine.information_tail);
  std::uint8_t reply[kReplyBufferSize];
  return exchange(port, frame, finish_frame(frame, kInformation, kInformationSize), kInformation, false, routine, reply);
}

// One block frame, sent again while the module refuses it and the routine allows more sends.
int send_block(int port, const std::uint8_t* frame, std::size_t size, const boot_routine& routine) {
  std::uint8_t reply[kReplyBufferSize];
  for (int send = 1;; ++send) {
    const int code = exchange(port, frame, size, kBlock, false, routine, reply);
    if (code == 0 || routine.block_sends == 1) return code;
    log_line(" Retry count: %d\n", send);
    if (send == routine.block_sends) {
      log_line("[ERROR] Exceeding the maximum number of retry attempts!\n");
      return kRetriesExhausted;
    }
  }
}

int send_image(int port, const char* path, const boot_routine& routine) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::perror("fopen");
    return kUnexpectedReply;
  }
  const long total = file_length(file);
  if (total < 0) {
    std::fclose(file);
    return kUnexpectedReply;
  }
  transfer_begin(static_cast<int>(total));

  std::vector<std::uint8_t> frame(kFrameOverhead + kBlockNumberSize + routine.block_size);
  std::uint8_t* data = frame.data() + kFrameHeaderSize + kBlockNumberSize;
  std::uint32_t number = 0;
  long done = 0;
  int code = 0;
  while (done < total) {
    const std::size_t wanted = std::min(routine.block_size, static_cast<std::size_t>(total - done));
    const std::size_t got = std::fread(data, 1, wanted, file);
    if (got == 0) break;
    put_be32(frame.data() + kFrameHeaderSize, number);
    code = send_block(port, frame.data(), finish_frame(frame.data(), kBlock, kBlockNumberSize + got), routine);
    if (code != 0) break;
    done += static_cast<long>(got);
    ++number;
    transfer_progress(static_cast<int>(done), static_cast<int>(total));
  }
  std::fclose(file);
  // A file that ends before its measured size is a cut image, never a success.
  if (code == 0 && done < total) {
    log_line("[ERROR] Firmware %s read failed.\n", path);
    code = kUnexpectedReply;
  }
  return code;
}

int fail(const char* format, int code) {
  log_line(format, static_cast<unsigned>(code));
  return -1;
}

}  // namespace

std::size_t finish_frame(std::uint8_t* frame, command request, std::size_t payload_size) {
  frame[0] = kFrameStart;
  frame[1] = request.cls;
  frame[2] = request.id;
  frame[kLengthOffset] = static_cast<std::uint8_t>(payload_size >> 8);
  frame[kLengthOffset + 1] = static_cast<std::uint8_t>(payload_size);
  const std::size_t crc_at = kFrameHeaderSize + payload_size;
  put_be32(frame + crc_at, Nv_Check_CRC32(0, frame + 1, crc_at - 1));
  frame[crc_at + kFrameCrcSize] = kFrameEnd;
  return payload_size + kFrameOverhead;
}

int Nv_GNSS_MODULE_EVB_Sync(int port, const boot_routine& routine) {
  const std::uint64_t deadline = nv_clock::now_ms() + kSyncLimitMs;
  sync_word window{};
  do {
    if (nv_clock::now_ms() >= deadline || serial_line_gone(port)) return kNoSyncAnswer;
    send_sync_word(port, kFirstHostWord, routine);
    if (!read_until_silent(port, window, routine.sync_byte_wait_ms, deadline)) return kNoSyncAnswer;
  } while (window != kFirstModuleWord);

  window = {};
  send_sync_word(port, kSecondHostWord, routine);
  const bool silent = read_until_silent(port, window, kSecondWordByteWaitMs, nv_clock::now_ms() + kSyncLimitMs);
  return silent && window == kSecondModuleWord ? 0 : kWrongSecondSyncWord;
}

int Nv_GNSS_MODULE_EVB_RecvAndParseRspFormat(int port, std::uint8_t* reply, const boot_routine& routine) {
  enum class reply_state { start_byte, header, body, end_byte };
  const std::uint64_t deadline = nv_clock::now_ms() + kReplyLimitMs;
  reply_state state = reply_state::start_byte;
  std::size_t stored = 0;
  std::size_t frame_size = 0;
  for (;;) {
    if (nv_clock::now_ms() >= deadline || serial_line_gone(port)) return kNoReply;
    std::uint8_t byte = 0;
    if (serial_read(port, &byte, 1, routine.reply_byte_wait_ms) != 1) continue;
    switch (state) {
      case reply_state::start_byte:
        if (byte != kFrameStart) break;
        reply[0] = byte;
        stored = 1;
        state = reply_state::header;
        break;
      case reply_state::header:
        reply[stored++] = byte;
        if (stored < kFrameHeaderSize) break;
        frame_size = payload_length(reply) + kFrameOverhead;
        if (frame_size > kReplyBufferSize) return kUnexpectedReply;
        state = reply_state::body;
        break;
      case reply_state::body:
        reply[stored++] = byte;
        if (stored < frame_size - 1) break;
        if (get_be32(reply + stored - kFrameCrcSize) != Nv_Check_CRC32(0, reply + 1, stored - 1 - kFrameCrcSize)) {
          return kBadCrc;
        }
        state = reply_state::end_byte;
        break;
      case reply_state::end_byte:
        reply[stored] = byte;
        return byte == kFrameEnd ? 0 : kBadEndByte;
    }
  }
}

int check_reply(const std::uint8_t* reply, command request, bool boot_version, const boot_routine& routine) {
  const std::uint8_t* payload = reply + kFrameHeaderSize;
  const std::size_t length = payload_length(reply);
  const bool status_zero = length >= kReplyPayloadSize && payload[2] == 0 && payload[3] == 0;
  bool accepted = false;
  if (routine.rule == reply_rule::kt5030) {
    accepted = length == (boot_version ? kBootVersionPayloadSize : kReplyPayloadSize) &&
               payload[0] == kCommandClass && payload[1] == request.id && status_zero;
  } else {
    accepted = reply[1] == request.cls && length >= 2 && payload[0] == request.cls && payload[1] == request.id &&
               (boot_version ? length == kBootVersionPayloadSize : status_zero);
  }
  return accepted ? 0 : kUnexpectedReply;
}

int run_boot_upgrade(int argc, char** argv, const boot_routine& routine) {
  log_line("%s", routine.entry_line);
  const routine_options options = parse_routine_options(argc, argv, routine.options, true);
  const char* mode = options.mode.c_str();
  const char* image = options.firmware.c_str();
  std::uint32_t information_word = 0;
  if (routine.choose_mode != nullptr && routine.choose_mode(mode, information_word) != 0) return -1;
  if (path_size(image) == 0) {
    log_line("[ERROR] Firmware file is empty: %s\n", image);
    return -1;
  }

  log_line("[INFO] Connect...\n");
  const int port = serial_open(options.port.c_str(), options.baud > 0 ? options.baud : kDefaultBaud);
  if (port == kSerialOpenFailed) {
    log_line("[ERROR] Open & config the serial failed\n");
    return -1;
  }
  log_line("[INFO] Synchronize...\n");
  int code = Nv_GNSS_MODULE_EVB_Sync(port, routine);
  if (code != 0) return fail("[ERROR] Sync the serial failed,err: 0x%X\n", code);

  if (routine.boot_version != nullptr) {
    std::string version;
    code = get_boot_version(port, routine, version);
    if (code != 0) log_line(" [WARN] Get boot ver failed,err: 0x%X\n", static_cast<unsigned>(code));
    log_line("[INFO] Boot Version: %s\n", version.c_str());
  }

  log_line(routine.information_line, mode);
  code = send_information(port, image, information_word, routine);
  if (code != 0) return fail("[ERROR] Send fw info failed,err: 0x%X\n", code);

  if (routine.erase_line != nullptr) log_line("%s", routine.erase_line);
  code = send_bare_command(port, kErase, routine);
  if (code != 0) return fail(routine.erase_error, code);

  log_line(routine.send_line, mode);
  code = send_image(port, image, routine);
  if (routine.reset == nullptr) serial_close(port);
  if (code != 0) return fail(routine.send_error, code);
  if (routine.reset == nullptr) return 0;

  code = send_bare_command(port, *routine.reset, routine);
  if (code != 0) return fail("[ERROR] Reset the serial failed,err: 0x%X\n", code);
  return 0;
}

boot_routine evaluation_board() {
  static constexpr command kBootVersion = {0xF0, 0x01};
  boot_routine routine{};
  routine.entry_line = " Enter GNSS_EVB_upgrade\n";
  routine.options = "m:p:f:b:tD";
  routine.sync_byte_wait_ms = 10;
  routine.reply_byte_wait_ms = 50;
  routine.rule = reply_rule::same_class;
  routine.boot_version = &kBootVersion;
  routine.information_tail = 0x01000000;  // the bytes 01 00 00 00
  routine.block_size = 5120;
  routine.block_sends = 1;
  routine.information_line = "[INFO] Send Firmware Information...\n";
  routine.erase_error = "[ERROR] Erase Flash app area failed,err: 0x%X\n";
  routine.send_line = "[INFO] Send Firmware...\n";
  routine.send_error = "[ERROR] Send bin failed,err: 0x%X\n";
  return routine;
}

}  // namespace gnss_module_evb

int GNSS_MODULE_EVB_Upgrade(int argc, char** argv) {
  static const gnss_module_evb::boot_routine routine = gnss_module_evb::evaluation_board();
  return gnss_module_evb::run_boot_upgrade(argc, argv, routine);
}
