#include "teseo_flasher.h"

#include "nv_clock.h"
#include "nv_getopt.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "routine_options.h"
#include "teseo_answers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace teseo {

namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr std::size_t kMeasurePiece = 16383;
constexpr std::size_t kReadSize = 1024;
// Bytes taken at a time where nothing is awaited.
constexpr int kDropSize = 10;
constexpr double kPercent = 100.0;
constexpr float kBytesPerKib = 1024.0f;

// Options.
struct keyword {
  const char* word;
  int value;
};
constexpr keyword kModes[] = {{"recovery", kModeRecovery}, {"normal", kModeNormal}, {"boot", kModeBoot}};
constexpr keyword kAreas[] = {{"gnss", 1}, {"app", 2}, {"slave_gnss", 3}, {"slave_app", 4}, {"slave_boot", 5}};

// The NMEA command.
constexpr char kUpgradeCommand[] = "$PSTMFWUPGRADE*5B\r\n";
constexpr char kConfirmation[] = "PSTMFWUPGRADEOK";
constexpr char kRefusal[] = "$PRVLFWUPGRADEERROR";
constexpr int kCommandReadMs = 500;
constexpr std::uint64_t kCommandPauseUs = 100 * kMicrosPerMilli;

// Sync, options, image.
constexpr std::uint64_t kBaudSettleUs = 500 * kMicrosPerMilli;
constexpr std::uint8_t kSyncPair[] = {0xF4, 0x01, 0xD5, 0xBC, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kSyncAnswer[] = {0x73, 0x40, 0x98, 0x83};
constexpr std::uint8_t kSyncConfirm = 0xA3;
constexpr std::uint64_t kSyncLimitMs = 5000;
constexpr std::uint8_t kHello = 0x4A;
constexpr int kHelloMs = 500;
constexpr std::uint8_t kOptionEraseNvm = 0x01;
constexpr std::uint8_t kOptionProgramOnly = 0x00;
constexpr std::uint8_t kOptionByte2 = 0x00;
constexpr std::uint8_t kOptionByte3 = 0x01;

// The collector's state, kept between calls.
enum class collector_state { idle, body, after_cr };
collector_state collector = collector_state::idle;
std::size_t collected = 0;

bool printable(std::uint8_t byte) { return byte >= '!' && byte <= '~'; }

void put_le32(std::uint8_t* at, std::uint32_t value) {
  for (int index = 0; index < 4; ++index) at[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

const keyword* find_keyword(const keyword* begin, const keyword* end, const char* text) {
  const keyword* found = std::find_if(begin, end, [&](const keyword& k) { return std::strcmp(k.word, text) == 0; });
  return found == end ? nullptr : found;
}

int fail(const char* line) {
  log_line("%s", line);
  return -1;
}

int ack_failure(int port, int got, std::uint8_t byte, int timeout_ms) {
  return got <= 0 ? ack_time_out(port, timeout_ms) : ack_not_expected(byte);
}

// One byte within `wait_ms`: 0 when it is 0xCC, else -1 after the line that names `timeout_ms`.
int read_ack(int port, int wait_ms, int timeout_ms) {
  std::uint8_t reply = 0;
  const int got = serial_read(port, &reply, 1, wait_ms);
  if (got > 0 && reply == kAck) return 0;
  return ack_failure(port, got, reply, timeout_ms);
}

int Nv_Start_Upgrade(int port, const flasher_chip& chip, int& mode) {
  if (chip.flush_before_command) serial_flush(port);
  serial_write(port, reinterpret_cast<const std::uint8_t*>(kUpgradeCommand), sizeof kUpgradeCommand - 1);
  reset_nmea_collector();
  bool heard = false;
  std::uint8_t received[kReadSize];
  char sentence[kSentenceCapacity];
  for (int attempt = 0; attempt < chip.command_attempts; ++attempt) {
    const int got = serial_read(port, received, sizeof received, kCommandReadMs);
    for (int index = 0; index < got; ++index) {
      std::size_t length = 0;
      if (Nv_NMEA_CMD_Composite(received[index], sentence, length) != 1) continue;
      heard = true;
      if (std::strstr(sentence, kConfirmation) != nullptr) {
        if (chip.print_confirmation) log_line("[INFO] %s\n", sentence);
        return 0;
      }
      if (std::strstr(sentence, kRefusal) != nullptr) return fail("[ERROR] An error occurs at the module end.\n");
    }
    if (serial_module_left(port)) return -1;
    platform_sleep(kCommandPauseUs);
  }
  if (heard) return -1;
  log_line("[INFO] Unable to find nmea presence, enter recovery mode to upgrade.\n");
  mode = kModeRecovery;
  return 0;
}

int Nv_Sync_Module(int port, const flasher_chip& chip, int mode) {
  log_line("[INFO] Synchronize...\n");
  if (mode == kModeRecovery) log_line("[INFO] Please power up the module within 5s.\n");
  serial_flush(port);
  const std::uint64_t start = nv_clock::now_ms();
  std::vector<std::uint8_t> words;
  for (int pair = 0; pair < chip.sync_pairs; ++pair) words.insert(words.end(), std::begin(kSyncPair), std::end(kSyncPair));
  std::uint8_t received[kReadSize];
  std::size_t matched = 0;
  while (nv_clock::now_ms() - start <= kSyncLimitMs && !serial_line_gone(port)) {
    serial_write(port, words.data(), static_cast<int>(words.size()));
    const int got = serial_read(port, received, sizeof received, chip.sync_read_ms);
    for (int index = 0; index < got && matched < sizeof kSyncAnswer; ++index) {
      matched = received[index] == kSyncAnswer[matched] ? matched + 1 : 0;
    }
    if (matched < sizeof kSyncAnswer) continue;
    serial_write(port, &kSyncConfirm, 1);
    // The answer's read is taken whole: nothing after it can answer the options, which are not written yet.
    const int reply = serial_read(port, received, sizeof received, chip.sync_answer_ms + serial_sending_ms(port));
    if (reply > 0 && received[0] == kAck) return 0;
    return ack_failure(port, reply, received[0], chip.sync_answer_ms);
  }
  // A module that left the line ended the sync at once, long before its time limit.
  if (!serial_module_left(port)) log_line("[ERROR] SYNC time out %d ms\n", static_cast<int>(kSyncLimitMs));
  return -1;
}

int Nv_Write_Options(int port, const flasher_chip& chip, const char* firmware, std::uint32_t word_a,
                     std::uint32_t word_b, std::uint32_t& size) {
  std::uint32_t crc = 0;
  // A file that cannot be measured must not make the module erase its code for an image of size 0.
  if (!get_crc32_with_filesize(firmware, crc, size)) return -1;
  std::uint8_t options[kOptionsSize];
  fill_image_options(options, size, crc, word_a, word_b);
  log_line("[INFO] Write options.\n");
  serial_write(port, options, sizeof options);
  platform_sleep(static_cast<std::uint64_t>(chip.options_pause_ms) * kMicrosPerMilli);

  std::uint8_t byte = 0;
  int got = 0;
  for (int attempt = 0; attempt < chip.hello_attempts && got == 0 && !serial_line_gone(port); ++attempt) {
    serial_write(port, &kHello, 1);
    got = serial_read(port, &byte, 1, kHelloMs + serial_sending_ms(port));
    if (got == 0) ack_time_out(port, kHelloMs);
  }
  if (got == 0) return -1;
  if (byte != kAck) return ack_failure(port, got, byte, kHelloMs);
  if (await_ack(port, kHelloMs) != 0) return -1;
  log_line("[INFO] Erase Code...\n");
  if (await_ack(port, chip.erase_ms) != 0) return -1;
  log_line("[INFO] Erase NVM...\n");
  return await_ack(port, chip.erase_ms);
}

int Nv_Send_Firmware(int port, const flasher_chip& chip, const char* firmware, std::uint32_t size) {
  return send_image(port, firmware, size, kChunkSize, chip.chunk_ms, chip.crc_ms);
}

// Sends the pieces, each answered: 0 or -1 after its line.
int send_pieces(int port, const char* firmware, std::uint32_t size, std::size_t piece_size, int piece_ms,
                piece_answers& answers) {
  std::FILE* file = std::fopen(firmware, "rb");
  if (file == nullptr) {
    log_line("[ERROR] Firmware %s open failed.\n", firmware);
    return -1;
  }
  log_line("[INFO] Sending Firmware...\n");
  rate_clock_start();
  std::vector<std::uint8_t> piece(piece_size);
  int result = 0;
  for (std::uint32_t sent = 0; sent < size && result == 0;) {
    const std::size_t wanted = std::min<std::size_t>(piece_size, size - sent);
    // A file cut since it was measured must not end the transfer as if it were whole.
    if (std::fread(piece.data(), 1, wanted, file) != wanted) {
      log_line("[ERROR] Firmware %s read failed.\n", firmware);
      result = -1;
      break;
    }
    if (answers.write_piece(port, piece.data(), wanted) != 0) {
      result = -1;
      break;
    }
    result = answers.await_answer(port, piece_ms, sent + wanted == size);
    sent += static_cast<std::uint32_t>(wanted);
    if (result == 0) piece_progress(sent, size);
  }
  std::fclose(file);
  return result;
}

}  // namespace

teseo_options parse_teseo_options(int argc, char** argv, const option_rules& rules) {
  teseo_options parsed;
  option_state state;
  for (int letter; (letter = nv_getopt(state, argc, argv, rules.options)) != kOptionsEnd;) {
    const char* argument = state.argument != nullptr ? state.argument : "";
    if (take_flasher_option(letter, argument, parsed)) continue;
    switch (letter) {
      case 'm':
        parsed.model = argument;
        log_line("[INFO] Module: %s\n", argument);
        break;
      case 't': {
        const keyword* mode = find_keyword(std::begin(kModes), std::end(kModes) - (rules.boot_mode ? 0 : 1), argument);
        if (mode == nullptr) {
          log_line("[ERROR] unknow flash mode %s, FAIL\n", argument);
          parsed.refused = true;
          return parsed;
        }
        parsed.mode = mode->value;
        log_line("[INFO] Mode: %s\n", argument);
        break;
      }
      case 'c': {
        const keyword* area = find_keyword(std::begin(kAreas), std::end(kAreas), argument);
        if (area == nullptr) {
          log_line("[ERROR] unknow flash area %s, FAIL\n", argument);
          parsed.refused = true;
          return parsed;
        }
        parsed.area = area->value;
        log_line("[INFO] Flash area: %s\n", argument);
        break;
      }
      case 'v':
        log_line("%s", rules.version_line);
        std::exit(rules.version_exit);
      default:
        // An option the routine does not know (a joined -R0, say) ends it, and never as a success.
        usage(argv[0]);
        parsed.refused = true;
        return parsed;
    }
  }
  return parsed;
}

bool get_crc32_with_filesize(const char* path, std::uint32_t& crc, std::uint32_t& size) {
  if (path == nullptr || path[0] == '\0') {
    log_line("[ERROR] file path err,filepath=[%s]\n", path != nullptr ? path : "");
    return false;
  }
  std::FILE* file = std::fopen(path, "rb");
  const long length = file != nullptr ? file_length(file) : -1;
  if (length < 0) {
    if (file != nullptr) std::fclose(file);
    log_line("[ERROR] The file does not exist!\n");
    return false;
  }
  size = static_cast<std::uint32_t>(length);
  std::uint8_t size_bytes[4];
  put_le32(size_bytes, size);
  crc = Nv_Check_CRC32(0, size_bytes, sizeof size_bytes);
  std::vector<std::uint8_t> piece(kMeasurePiece);
  std::size_t measured = 0;
  for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), file)) > 0; measured += got) {
    crc = Nv_Check_CRC32(crc, piece.data(), got);
  }
  std::fclose(file);
  // The size sent must be that of the bytes the CRC covers.
  if (measured != size) {
    log_line("[ERROR] Firmware %s read failed.\n", path);
    return false;
  }
  return true;
}

int await_ack(int port, int timeout_ms) { return read_ack(port, timeout_ms + serial_sending_ms(port), timeout_ms); }

int ack_time_out(int port, int timeout_ms) {
  if (!serial_module_left(port)) log_line("[ERROR] ACK time out %d ms\n", timeout_ms);
  return -1;
}

int ack_not_expected(std::uint8_t byte) {
  log_line("[ERROR] ACK not expected [%02x]\n", byte);
  return -1;
}

void drop_waiting(int port) {
  std::uint8_t dropped[kDropSize];
  while (serial_read_waiting(port, dropped, sizeof dropped) > 0) {
  }
}

void reset_nmea_collector() {
  collector = collector_state::idle;
  collected = 0;
}

int Nv_NMEA_CMD_Composite(std::uint8_t byte, char* sentence, std::size_t& length) {
  if (byte == kSentenceStart) {
    collector = collector_state::body;
    sentence[0] = kSentenceStart;
    collected = 1;
    return 0;
  }
  if (!printable(byte) && byte != '\r' && byte != '\n') {
    reset_nmea_collector();
    return -1;
  }
  switch (collector) {
    case collector_state::idle:
      return 0;
    case collector_state::body:
      if (byte == '\r') {
        sentence[collected++] = '\r';
        collector = collector_state::after_cr;
      } else if (printable(byte)) {
        sentence[collected++] = static_cast<char>(byte);
        if (collected >= kSentenceLimit) {
          reset_nmea_collector();
          return -1;
        }
      }
      return 0;
    case collector_state::after_cr:
      if (byte != '\n') {
        reset_nmea_collector();
        return 0;
      }
      sentence[collected++] = '\n';
      sentence[collected] = '\0';
      length = collected;
      reset_nmea_collector();
      return 1;
  }
  return 0;
}

void fill_image_options(std::uint8_t* options, std::uint32_t size, std::uint32_t crc, std::uint32_t word_a,
                        std::uint32_t word_b) {
  options[0] = kOptionEraseNvm;
  options[1] = kOptionProgramOnly;
  options[2] = kOptionByte2;
  options[3] = kOptionByte3;
  put_le32(options + 4, size);
  put_le32(options + 8, crc);
  put_le32(options + 12, word_a);
  put_le32(options + 16, word_b);
}

int run_flasher(int port, const flasher_chip& chip, int& mode, const char* firmware, std::uint32_t word_a,
                std::uint32_t word_b) {
  if (mode == kModeNormal && Nv_Start_Upgrade(port, chip, mode) != 0) {
    return fail("[ERROR] Send upgrade command failed.Upgrade failed.\n");
  }
  serial_change_br(port, kFlasherBaud);
  platform_sleep(kBaudSettleUs);
  if (Nv_Sync_Module(port, chip, mode) != 0) {
    if (chip.sync_failed_line != nullptr) log_line("%s", chip.sync_failed_line);
    return -1;
  }
  std::uint32_t size = 0;
  if (Nv_Write_Options(port, chip, firmware, word_a, word_b, size) != 0) {
    return fail("[ERROR] Write binary image options failed, upgrade failed.\n");
  }
  if (Nv_Send_Firmware(port, chip, firmware, size) != 0) {
    return fail("[ERROR] Send the firmware package failed, upgrade failed.\n");
  }
  if (chip.success_line != nullptr) log_line("%s", chip.success_line);
  return 0;
}

int send_image(int port, const char* firmware, std::uint32_t size, std::size_t piece_size, int piece_ms, int crc_ms) {
  piece_answers answers;
  if (send_pieces(port, firmware, size, piece_size, piece_ms, answers) != 0) return -1;
  log_line("[INFO]  Checking CRC...\n");
  // The module reads its whole flash back for the check, from its answer to the last piece on, which shows the
  // image across the line: the time-out counts from there. Once its verdict is CC the image is in; whatever
  // follows is the new firmware starting, and no part of the download.
  return read_ack(port, crc_ms, crc_ms);
}

int firmware_refusal(const std::string& path, int unreadable, bool short_line) {
  if (::access(path.c_str(), R_OK) != 0) {
    const int error = errno;
    if (short_line) {
      log_line("[ERROR] Upgrade failed.Fail to access %s\n", path.c_str());
    } else {
      log_line("[ERROR] Fail to access %s, errno: %d (%s)\n", path.c_str(), error, std::strerror(error));
    }
    return unreadable;
  }
  // An empty image would have the module erase its code for nothing.
  if (path_size(path.c_str()) == 0) {
    log_line("[ERROR] Firmware file is empty: %s\n", path.c_str());
    return -1;
  }
  return 0;
}

void piece_progress(std::uint32_t sent, std::uint32_t total) {
  log_progress_lf(kPercent * sent / total);
  log_speed(static_cast<int>(sent), static_cast<int>(total), static_cast<float>(sent) / kBytesPerKib);
}

}  // namespace teseo
