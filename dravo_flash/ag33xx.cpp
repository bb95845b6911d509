#include "ag33xx.h"

#include "nv_getopt.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "routine_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>
#include <unistd.h>

namespace ag33xx {

namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr int kBytePauseMs = 1;

// Boot ROM handshake: 0xA0 until the ROM answers 0x5F, then three more bytes, each answered by its complement.
constexpr std::uint8_t kHello = 0xA0;
constexpr std::uint8_t kHelloAnswer = 0x5F;
constexpr int kHelloRounds = 499;
constexpr int kHelloPauseMs = 10;
constexpr int kHelloAnswerMs = 60;
constexpr int kHandshakeAnswerMs = 500;
struct handshake_byte {
  std::uint8_t host;
  std::uint8_t rom;
};
constexpr handshake_byte kHandshake[] = {{0x0A, 0xF5}, {0x50, 0xAF}, {0x05, 0xFA}};

// Boot ROM commands, each echoed; numbers are big-endian.
constexpr std::uint8_t kWriteWord = 0xD2;
constexpr std::uint8_t kChangeBaud = 0xDC;
constexpr std::uint8_t kSendDa = 0xD7;
constexpr std::uint8_t kJumpToDa = 0xD5;
constexpr std::uint8_t kDaFirstByte = 0xC0;
constexpr std::uint32_t kOneWord = 1;
constexpr std::uint8_t kWordStatus[] = {0x00, 0x01};
constexpr std::uint8_t kDoneStatus[] = {0x00, 0x00};
constexpr std::size_t kNumberSize = 4;
constexpr std::size_t kWordSize = 2;
constexpr std::size_t kStatusSize = 2;
constexpr std::size_t kDaPieceSize = 1024;
constexpr std::size_t kDaAnswerSize = 4;  // checksum, then 00 00
constexpr int kShortDaAnswer = -3;

constexpr const char* kRomKey = "rom:";
constexpr const char* kFileKey = "file:";
constexpr const char* kAddressKey = "begin_address:";
constexpr const char* kBlanks = " \t\r\n";
constexpr int kHexBase = 16;
constexpr std::uint64_t kLargestAddress = 0xFFFFFFFFu;

bool contains(const std::string& text, const char* key) { return text.find(key) != std::string::npos; }

// The value that follows `key` in `line`, without surrounding blanks.
std::string value_after(const std::string& line, const char* key) {
  const std::size_t start = line.find(key) + std::strlen(key);
  const std::size_t first = line.find_first_not_of(kBlanks, start);
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) + 1 - first);
}

// A name that stays inside the list's folder.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool parse_address(const std::string& text, std::uint32_t& address) {
  std::size_t at = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
  if (at == text.size()) return false;
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const char digit = text[at];
    if (!std::isxdigit(static_cast<unsigned char>(digit))) return false;
    value = value * kHexBase + static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(digit))
                                                              ? digit - '0'
                                                              : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10);
    if (value > kLargestAddress) return false;
  }
  address = static_cast<std::uint32_t>(value);
  return true;
}

bool read_file(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  const bool complete = std::ferror(file) == 0;
  std::fclose(file);
  return complete;
}

bool parameters_given(const download_options& options) {
  return !options.da_file.empty() && !options.directory.empty() && !options.port.empty() && options.baud != 0;
}

bool parse_options(int argc, char** argv, const chip& chip, download_options& options) {
  option_state state;
  for (int letter; (letter = nv_getopt(state, argc, argv, chip.options)) != kOptionsEnd;) {
    const char* argument = state.argument != nullptr ? state.argument : "";
    switch (letter) {
      case 'd':
        options.directory = argument;
        break;
      case 's':
        options.da_file = argument;
        break;
      case 'p':
        if (!rewrite_port(argument, options.port)) {
          log_line("[ERROR] unknow dev %s\n", argument);
          return false;
        }
        log_line(" will use device: %s\n", options.port.c_str());
        break;
      case 'b':
        options.baud = std::atoi(argument);
        log_line(" baud_rate:%d\n", options.baud);
        break;
      case 'l':
        options.download_baud = std::atoi(argument);
        break;
      case 'g':
        options.list_name = argument;
        log_line(" flash download file: %s\n", argument);
        break;
      case 'f':
        options.images = parse_upgrade_list(argument);
        options.images_chosen = true;
        break;
      case 'm':
        if (chip.model_format_length != nullptr) {
          options.format_length = chip.model_format_length(argument, options.format_length);
          log_line(" format_length: %02x\n", options.format_length);
        }
        break;
      case 't':
        options.erase_type = true;
        break;
      case 'D':
        debug_mode_on();
        break;
      default:
        break;
    }
  }
  return true;
}

bool readable(const std::string& path) {
  if (::access(path.c_str(), R_OK) == 0) return true;
  const int error = errno;
  log_line("[ERROR] fail to access %s, errno: %d (%s)\n", path.c_str(), error, std::strerror(error));
  return false;
}

// The images -f selects must all be in the list, exist and hold something.
int check_images(const download_options& options) {
  std::vector<list_entry> entries;
  if (auto_find_upgrade_file(options, false, entries) != 0) return -1;
  if (options.images_chosen && options.images.empty()) {
    log_line("[ERROR] No image selected\n");
    return -1;
  }
  for (const std::string& name : options.images) {
    const bool listed =
        std::any_of(entries.begin(), entries.end(), [&](const list_entry& entry) { return entry.file == name; });
    if (!listed) {
      log_line("[ERROR] %s is not in the download list\n", name.c_str());
      return -1;
    }
  }
  const std::vector<list_entry> images = select_images(options, entries);
  if (images.empty()) {
    log_line("[ERROR] No image selected\n");
    return -1;
  }
  for (const list_entry& image : images) {
    const std::string path = image_directory(options) + image.file;
    if (!image_exists(path)) return -1;
    if (path_size(path.c_str()) == 0) {
      log_line("[ERROR] Firmware file is empty: %s\n", path.c_str());
      return -1;
    }
  }
  return 0;
}

// What can be checked before the port opens: the options, the files they name and the DA's length.
int check_before_opening(const chip& chip, const download_options& options, std::uint32_t& da_length) {
  if (!parameters_given(options)) {
    for (const char* line : chip.parameter_errors) log_line("%s", line);
    return -1;
  }
  if (!readable(options.directory) || !readable(options.da_file)) return -1;
  const long announced = chip.announced_da_length(options);
  if (announced < 0) return -1;
  const long size = path_size(options.da_file.c_str());
  if (size != announced) {
    log_line("[ERROR] DA file %s has %ld bytes, %u expected\n", options.da_file.c_str(), size,
             static_cast<unsigned>(announced));
    return -1;
  }
  da_length = static_cast<std::uint32_t>(announced);
  return check_images(options);
}

int fail_step(const chip& chip, const char* step) {
  log_line("[ERROR] %s %s error\n", chip.routine, step);
  return -1;
}

// The boot ROM and the download agent, on the open port: 0, or -1 after the failed step's line.
int talk_to_module(int port, const chip& chip, const download_options& options, std::uint32_t da_length) {
  log_line("[INFO] Handshake... (Press the module reset button!)\n");
  if (handshake(port) != 0) return fail_step(chip, "handshake");
  log_line("[INFO] Disable WDT...\n");
  if (disable_module_WDT(port, chip) != 0) return fail_step(chip, "disable_module_WDT");
  if (chip.load_agent(port, chip, options, da_length) != 0) return -1;
  log_line("[INFO] Jump to Da...\n");
  if (jump_to_Da(port, chip) != 0) return fail_step(chip, "jump_to_Da");
  log_line("%s", chip.sync_line);
  if (chip.sync_with_Da(port, options) != 0) return fail_step(chip, "sync_with_Da");
  log_line("[INFO] Format flash...\n");
  if (chip.format_module_flash(port, options) != 0) return fail_step(chip, "format_module_flash");
  if (chip.send_line != nullptr) log_line("%s", chip.send_line);
  if (chip.send_fw_file(port, options) != 0) return fail_step(chip, "send_fw_file");
  return 0;
}

// One word write: the command, the address, a count of one word and the value.
int write_word(int port, const chip& chip, word_write write) {
  std::uint8_t address[kNumberSize];
  put_be32(address, write.address);
  std::uint8_t count[kNumberSize + kStatusSize];
  put_be32(count, kOneWord);
  std::copy(std::begin(kWordStatus), std::end(kWordStatus), count + kNumberSize);
  const std::uint8_t value[kWordSize + kStatusSize] = {static_cast<std::uint8_t>(write.value >> 8),
                                                       static_cast<std::uint8_t>(write.value), kWordStatus[0],
                                                       kWordStatus[1]};
  const bool done = write_all(port, &kWriteWord, 1) && read_expected(port, &kWriteWord, 1, chip.command_echo_ms) &&
                    write_all(port, address, kNumberSize) &&
                    read_expected(port, address, kNumberSize, chip.answer_ms) &&
                    write_all(port, count, kNumberSize) &&
                    read_expected(port, count, sizeof count, chip.answer_ms) && write_all(port, value, kWordSize) &&
                    read_expected(port, value, sizeof value, chip.answer_ms);
  return done ? 0 : -1;
}

// Writes a number and takes its echo followed by 00 00.
bool number_done(int port, std::uint32_t number, int timeout_ms) {
  std::uint8_t answer[kNumberSize + kStatusSize];
  put_be32(answer, number);
  std::copy(std::begin(kDoneStatus), std::end(kDoneStatus), answer + kNumberSize);
  return write_all(port, answer, kNumberSize) && read_expected(port, answer, sizeof answer, timeout_ms);
}

// Writes a number and takes its echo.
bool number_echoed(int port, std::uint32_t number, int timeout_ms) {
  std::uint8_t bytes[kNumberSize];
  put_be32(bytes, number);
  return write_all(port, bytes, kNumberSize) && read_expected(port, bytes, kNumberSize, timeout_ms);
}

// The whole DA file; false after its error line.
bool read_agent(const std::string& path, std::vector<std::uint8_t>& agent) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    log_line("[ERROR] open %s error(%d) (%s)\n", path.c_str(), error, std::strerror(error));
    return false;
  }
  bool read = false;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    const int error = errno;
    log_line("[ERROR] fseek error(%d) (%s)\n", error, std::strerror(error));
  } else if (const long size = std::ftell(file); size < 0) {
    log_line("[ERROR] ftell error");
  } else if (const int rewound = std::fseek(file, 0, SEEK_SET); rewound != 0) {
    log_line("[ERROR] send Da file(%d) fail\n", rewound);
  } else {
    agent.resize(static_cast<std::size_t>(size));
    const std::size_t got = std::fread(agent.data(), 1, agent.size(), file);
    read = got == agent.size();
    if (!read) log_line("[ERROR] read Da file(%d) fail\n", static_cast<int>(got));
  }
  std::fclose(file);
  return read;
}

}  // namespace

bool parse_download_list(const std::string& text, std::vector<list_entry>& entries) {
  entries.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (contains(line, kRomKey)) {
      if (entries.size() == kMostImages) return false;
      entries.emplace_back();
    } else if (contains(line, kFileKey)) {
      if (entries.empty()) return false;
      entries.back().file = value_after(line, kFileKey);
      if (!plain_name(entries.back().file)) return false;
    } else if (contains(line, kAddressKey)) {
      if (entries.empty() || !parse_address(value_after(line, kAddressKey), entries.back().begin_address)) {
        return false;
      }
    }
  }
  return std::all_of(entries.begin(), entries.end(), [](const list_entry& entry) { return !entry.file.empty(); });
}

bool find_list_file(const std::string& directory, const std::string& name, std::string& found) {
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string listed = entry->d_name;
    if (listed != "." && listed != ".." && listed.compare(0, name.size(), name) == 0) names.push_back(listed);
  }
  ::closedir(folder);
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    found = name;
  } else {
    found = names.empty() ? std::string() : *std::min_element(names.begin(), names.end());
  }
  return true;
}

int auto_find_upgrade_file(const download_options& options, bool announce, std::vector<list_entry>& entries) {
  const std::string directory = image_directory(options);
  std::string found;
  if (!find_list_file(directory, options.list_name, found)) return -1;
  const std::string path = directory + (found.empty() ? options.list_name : found);
  if (!found.empty() && announce) log_line(" send fw file according to %s\n", path.c_str());
  if (found.empty() || ::access(path.c_str(), F_OK) != 0) {
    log_line("[ERROR] %s non-existent\n", path.c_str());
    return -1;
  }
  std::string text;
  if (!read_file(path, text)) {
    const int error = errno;
    log_line("[ERROR] %s fail to fopen(%s), errno: %d (%s)\n", "auto_find_upgrade_file", path.c_str(), error,
             std::strerror(error));
    return -1;
  }
  if (!parse_download_list(text, entries)) {
    log_line("[ERROR] download list %s is malformed\n", path.c_str());
    return -1;
  }
  return 0;
}

std::vector<list_entry> select_images(const download_options& options, const std::vector<list_entry>& entries) {
  std::vector<list_entry> images;
  for (const list_entry& entry : entries) {
    if (!options.images_chosen ||
        std::find(options.images.begin(), options.images.end(), entry.file) != options.images.end()) {
      images.push_back(entry);
    }
  }
  return images;
}

int send_images(int port, const download_options& options,
                int (*send_image)(int port, const download_options& options, const list_entry& image)) {
  std::vector<list_entry> entries;
  if (auto_find_upgrade_file(options, true, entries) != 0) return -1;
  for (const list_entry& image : select_images(options, entries)) {
    if (send_image(port, options, image) != 0) return -1;
  }
  return 0;
}

std::string image_directory(const download_options& options) {
  const std::string& directory = options.directory;
  return !directory.empty() && directory.back() == '/' ? directory : directory + "/";
}

std::vector<std::string> parse_upgrade_list(const char* text) {
  std::vector<std::string> names;
  const std::string list = text;
  std::size_t start = 0;
  while (names.size() < kMostImages && start < list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) {
      names.push_back(list.substr(start, std::min(end - start, kLongestSelectedName)));
      log_line(" upgrade file:[%s]\n", names.back().c_str());
    }
    start = end + 1;
  }
  return names;
}

bool rewrite_port(const std::string& value, std::string& device) {
  switch (value.empty() ? '\0' : value[0]) {
    case 't':
      device = "/dev/" + value;
      return true;
    case 'U':
      device = "/dev/tty" + value;
      return true;
    case '/':
    case 'C':
      device = value;
      return true;
    default:
      return false;
  }
}

std::uint16_t DA_compute_checksum(const std::uint8_t* bytes, std::size_t size) {
  std::uint16_t checksum = 0;
  for (std::size_t at = 0; at < size; at += 2) {
    const std::uint16_t high = at + 1 < size ? static_cast<std::uint16_t>(bytes[at + 1] << 8) : 0;
    checksum ^= static_cast<std::uint16_t>(high | bytes[at]);
  }
  return checksum;
}

std::uint32_t CRC_compute_simple_checksum(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < size; ++at) sum += bytes[at];
  return sum;
}

void pause_ms(int ms) { platform_sleep(static_cast<std::uint64_t>(ms) * kMicrosPerMilli); }

bool write_all(int port, const std::uint8_t* bytes, std::size_t size) {
  const bool written = serial_write(port, bytes, static_cast<int>(size)) == static_cast<int>(size);
  pause_ms(kBytePauseMs);
  return written;
}

int read_answer(int port, std::uint8_t* answer, std::size_t size, int timeout_ms) {
  return serial_read_until(port, answer, static_cast<int>(size), timeout_ms + serial_sending_ms(port));
}

bool read_expected(int port, const std::uint8_t* expected, std::size_t size, int timeout_ms) {
  std::vector<std::uint8_t> answer(size);
  return read_answer(port, answer.data(), size, timeout_ms) == static_cast<int>(size) &&
         std::equal(answer.begin(), answer.end(), expected);
}

std::FILE* open_image(const std::string& path, long& size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    log_line("[ERROR] open %s error(%d) (%s)\n", path.c_str(), error, std::strerror(error));
    return nullptr;
  }
  const int sought = std::fseek(file, 0, SEEK_END);
  size = sought == 0 ? std::ftell(file) : -1;
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    const int error = errno;
    log_line("[ERROR] fseek %d error(%d) (%s)\n", sought, error, std::strerror(error));
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool read_image(std::FILE* file, std::uint8_t* buffer, std::size_t size, const std::string& path) {
  if (std::fread(buffer, 1, size, file) == size) return true;
  log_line("[ERROR] Firmware %s read failed.\n", path.c_str());
  return false;
}

bool image_exists(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) return true;
  log_line("[ERROR] %s non-existent\n", path.c_str());
  return false;
}

int handshake(int port) {
  bool answered = false;
  for (int round = 0; round < kHelloRounds && !answered; ++round) {
    serial_flush(port);
    if (serial_write(port, &kHello, 1) != 1) continue;
    pause_ms(kHelloPauseMs);
    std::uint8_t answer = 0;
    answered = read_answer(port, &answer, 1, kHelloAnswerMs) == 1 && answer == kHelloAnswer;
    if (!answered) pause_ms(kHelloPauseMs);
  }
  if (!answered) {
    log_line("[ERROR] %s loop:%d\n", "handshake", 0);
    return -1;
  }
  for (const handshake_byte& exchange : kHandshake) {
    if (!write_all(port, &exchange.host, 1) || !read_expected(port, &exchange.rom, 1, kHandshakeAnswerMs)) return -1;
    pause_ms(kBytePauseMs);
  }
  return 0;
}

int disable_module_WDT(int port, const chip& chip) {
  for (const word_write& write : chip.watchdog) {
    if (write_word(port, chip, write) != 0) return -1;
  }
  return 0;
}

int modify_baud_rate(int port, const chip& chip, int rate) {
  const bool changed = write_all(port, &kChangeBaud, 1) && read_expected(port, &kChangeBaud, 1, chip.answer_ms) &&
                       number_done(port, static_cast<std::uint32_t>(rate), chip.answer_ms);
  return changed ? 0 : -1;
}

int send_Da_file(int port, const chip& chip, const download_options& options, std::uint32_t da_length) {
  const bool announced = write_all(port, &kSendDa, 1) && read_expected(port, &kSendDa, 1, chip.answer_ms) &&
                         number_echoed(port, chip.da_address, chip.answer_ms) &&
                         number_echoed(port, da_length, chip.answer_ms) && number_done(port, 0, chip.answer_ms);
  if (!announced) return -1;
  log_line(" will send Da file(%s) to module\n", options.da_file.c_str());
  std::vector<std::uint8_t> agent;
  if (!read_agent(options.da_file, agent)) return -1;

  const int total = static_cast<int>(agent.size());
  transfer_rate_begin(total);
  std::size_t sent = 0;
  for (; agent.size() - sent > kDaPieceSize; sent += kDaPieceSize) {
    if (serial_write(port, agent.data() + sent, static_cast<int>(kDaPieceSize)) != static_cast<int>(kDaPieceSize)) {
      return -1;
    }
    transfer_progress(static_cast<int>(sent + kDaPieceSize), total);
  }
  const int rest = static_cast<int>(agent.size() - sent);
  if (serial_write(port, agent.data() + sent, rest) != rest) return -1;

  std::uint8_t answer[kDaAnswerSize];
  if (read_answer(port, answer, kDaAnswerSize, chip.answer_ms) != static_cast<int>(kDaAnswerSize)) {
    return kShortDaAnswer;
  }
  const std::uint16_t checksum = DA_compute_checksum(agent.data(), agent.size());
  if (answer[0] != static_cast<std::uint8_t>(checksum >> 8) || answer[1] != static_cast<std::uint8_t>(checksum)) {
    log_line("[ERROR] check sum fail\n");
    return -1;
  }
  if (!std::equal(std::begin(kDoneStatus), std::end(kDoneStatus), answer + kStatusSize)) return -1;
  transfer_progress(total, total);
  return 0;
}

int jump_to_Da(int port, const chip& chip) {
  std::uint8_t answer[kNumberSize + kStatusSize + 1];
  put_be32(answer, chip.da_address);
  std::copy(std::begin(kDoneStatus), std::end(kDoneStatus), answer + kNumberSize);
  answer[kNumberSize + kStatusSize] = kDaFirstByte;
  const std::size_t answer_size = sizeof answer - (chip.jump_answer_c0 ? 0 : 1);
  const bool jumped = write_all(port, &kJumpToDa, 1) && read_expected(port, &kJumpToDa, 1, chip.command_echo_ms) &&
                      write_all(port, answer, kNumberSize) && read_expected(port, answer, answer_size, chip.answer_ms);
  return jumped ? 0 : -1;
}

int run_download(int argc, char** argv, const chip& chip) {
  download_options options;
  if (!parse_options(argc, argv, chip, options)) return -1;

  std::uint32_t da_length = 0;
  int port = kSerialOpenFailed;
  int code = check_before_opening(chip, options, da_length);
  if (code == 0) {
    port = serial_open(options.port.c_str(), chip.brom_baud(options));
    if (port == kSerialOpenFailed) {
      const int error = errno;
      log_line("[ERROR] Error opening %s: %s\n", options.port.c_str(), std::strerror(error));
      code = -1;
    }
  }
  if (code == 0) code = talk_to_module(port, chip, options, da_length);
  if (code == 0) {
    constexpr int kSettleMs = 2000;
    pause_ms(kSettleMs);
    serial_close(port);
    log_line(" Flash upgrade successfully\n");
    return 0;
  }
  if (port != kSerialOpenFailed) {
    serial_flush(port);
    serial_close(port);
  }
  log_line(" Flash upgrade failed\n");
  return -1;
}

}  // namespace ag33xx
