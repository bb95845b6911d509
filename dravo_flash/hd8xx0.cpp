#include "hd8xx0.h"

#include "flash_routines.h"
#include "fwup.h"
#include "gzip.h"
#include "md5.h"
#include "nv_getopt.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "routine_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace hd8xx0 {

std::uint8_t user2bootFlag = 0;

namespace {

constexpr const char* kOptions = "m:p:f:s:b:t:v::D";
constexpr const char* kVersion = "1.1";
constexpr int kVersionExit = -1;
constexpr std::size_t kMaxPathLength = 255;
constexpr std::size_t kPrefixSize = 20;
constexpr std::size_t kReadPiece = 1024;
constexpr std::size_t kHeaderLengthOffset = 2;
constexpr std::size_t kHeaderFixedBytes = 4;

struct module_prefix {
  char prefix[kPrefixSize];
  std::int32_t flash_type;
};

// Model prefixes and the flash their modules carry; the first whole prefix that begins the model wins.
const module_prefix allystar_modules[] = {
    {"HX10TAA", 0}, {"HX10TBA", 0}, {"HX10TBC", 0}, {"HX10TCA", 0}, {"HX10TDA", 0}, {"HX13T", 1},
    {"HX15T", 1},   {"HX16T", 1},   {"HX17TAA", 1}, {"HX17TAB", 1}, {"HX18T", 2},
};

// The modules whose boot mode starts from the running firmware.
constexpr const char* kUserToBootModels[] = {"HX10TBA", "HX10TBC"};

struct mode_keyword {
  const char* word;
  int mode;
};
constexpr mode_keyword kModes[] = {{"boot", kModeBoot},
                                   {"user", kModeUser},
                                   {"master_user", kModeMasterUser},
                                   {"slave_user", kModeSlaveUser},
                                   {"all_user", kModeAllUser}};

std::uint8_t file_data_cyfm[kPackageCapacity];
std::uint8_t file_data_unzip[kInflateCapacity];

struct hd_options : flasher_settings {
  std::string slave;
  int mode = kModeUser;
  int flash_type = kNoFlashType;
  bool path_too_long = false;
};

// A path over the limit refuses the run, even when a later option names a shorter one.
void check_path_length(const std::string& path, bool& too_long) {
  if (path.size() > kMaxPathLength) too_long = true;
}

hd_options parse_options(int argc, char** argv) {
  hd_options parsed;
  option_state state;
  for (int letter; (letter = nv_getopt(state, argc, argv, kOptions)) != kOptionsEnd;) {
    const char* argument = state.argument != nullptr ? state.argument : "";
    if (take_flasher_option(letter, argument, parsed)) {
      check_path_length(parsed.firmware, parsed.path_too_long);
      continue;
    }
    switch (letter) {
      case 'm':
        parsed.flash_type = flash_type_of(argument);
        if (user_to_boot_model(argument)) user2bootFlag = 1;
        log_line("[INFO] Module: %s\n", argument);
        break;
      case 's':
        parsed.slave = argument;
        check_path_length(parsed.slave, parsed.path_too_long);
        log_line("[INFO] Slave device firmware: %s\n", argument);
        break;
      case 't':
        parsed.mode = mode_of(argument, parsed.mode);
        log_line("[INFO] Mode: %s\n", argument);
        break;
      case 'v':
        log_line("[INFO] Version: HD8xx0_Flash_Tool_V%s\n", kVersion);
        std::exit(kVersionExit);
      default:
        break;
    }
  }
  return parsed;
}

bool readable(const std::string& path) {
  if (::access(path.c_str(), R_OK) == 0) return true;
  const int error = errno;
  log_line("[ERROR] Fail to access %s, errno: %d (%s)\n", path.c_str(), error, std::strerror(error));
  return false;
}

int md5_refused() {
  log_line("[ERROR] [%s %d]md5 check is incorrect\n", "uzip_cyfm", 300);
  return -1;
}

int transfer(int port, const hd_options& options) {
  const std::uint8_t* image = nullptr;
  std::size_t length = 0;
  if (uzip_cyfm(options.firmware.c_str(), image, length, options.mode) != 0) return kPackageRefused;
  switch (options.mode) {
    case kModeBoot:
      return fwup::fw_update_boot(port, image, length, options.flash_type);
    case kModeUser:
      return fwup::fw_update_user(port, image, length);
    case kModeSlaveUser:
      return fwup::fw_update_master(port, image, length, fwup::kSlaveClass);
    default:
      break;
  }
  const int master = fwup::fw_update_master(port, image, length, fwup::kMasterClass);
  if (master < 0 || options.mode != kModeAllUser) return master;
  if (uzip_cyfm(options.slave.c_str(), image, length, kModeSlaveUser) != 0) return kPackageRefused;
  return fwup::fw_update_master(port, image, length, fwup::kSlaveClass);
}

}  // namespace

int flash_type_of(const char* model) {
  for (const module_prefix& row : allystar_modules) {
    if (std::strncmp(model, row.prefix, std::strlen(row.prefix)) == 0) return row.flash_type;
  }
  return kNoFlashType;
}

bool user_to_boot_model(const char* model) {
  for (const char* name : kUserToBootModels) {
    if (std::strcmp(model, name) == 0) return true;
  }
  return false;
}

int mode_of(const char* text, int current) {
  for (const mode_keyword& keyword : kModes) {
    if (std::strncmp(text, keyword.word, std::strlen(keyword.word)) == 0) return keyword.mode;
  }
  return current;
}

int judge_cyfm_fw(const char* path, std::uint8_t* buffer, std::size_t capacity, std::size_t& size) {
  if (path == nullptr || buffer == nullptr) {
    log_line("[ERROR] [%s %d]Para maybe wrong, FAIL\n", "judge_cyfm_fw", 225);
    return -1;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::perror("fopen");
    return 1;
  }
  const long measured = file_length(file);
  if (measured < 0) {
    std::perror("ftell");
    std::fclose(file);
    return 1;
  }
  log_line("[INFO] firmware name <%s>, file size <%d>\n", path, static_cast<int>(measured));
  // A package larger than the buffer is no package of this kind: nothing is read past the buffer.
  if (static_cast<unsigned long>(measured) > capacity) {
    std::fclose(file);
    return 1;
  }
  size = 0;
  for (std::size_t got; size < capacity && (got = std::fread(buffer + size, 1, std::min(kReadPiece, capacity - size),
                                                            file)) > 0;) {
    size += got;
  }
  std::fclose(file);
  return 0;
}

int unpack_cyfm(const std::uint8_t* package, std::size_t size, const std::uint8_t*& image, std::size_t& length,
                int mode) {
  std::memset(file_data_unzip, 0, sizeof file_data_unzip);
  if (size < kHeaderFixedBytes) return md5_refused();
  const std::size_t body = (static_cast<std::size_t>(package[kHeaderLengthOffset]) << 8 |
                            package[kHeaderLengthOffset + 1]) + kHeaderFixedBytes;
  // A header that reaches past the file leaves no body to inflate.
  if (body >= size) return md5_refused();
  std::size_t inflated = sizeof file_data_unzip;
  if (gzip::gzDecompress(package + body, size - body, file_data_unzip, inflated) != 0) return md5_refused();
  // A content that ends at or before where its image begins holds no image.
  const std::size_t offset = mode == kModeAllUser ? kAllUserImageOffset : kImageOffset;
  if (inflated <= offset) return md5_refused();

  std::uint8_t digest[md5::kDigestSize];
  md5::ComputeHash(file_data_unzip + kImageOffset, digest, inflated - kImageOffset);
  if (std::memcmp(digest, file_data_unzip, sizeof digest) != 0) return md5_refused();
  image = file_data_unzip + offset;
  length = inflated - offset;
  log_line("[INFO] unzip ok, length:%d, md5 check ok\n", static_cast<int>(length));
  return 0;
}

int uzip_cyfm(const char* path, const std::uint8_t*& image, std::size_t& length, int mode) {
  std::size_t size = 0;
  if (judge_cyfm_fw(path, file_data_cyfm, sizeof file_data_cyfm, size) != 0) {
    log_line("[ERROR] [%s %d]cyfm file is incorrect\n", "uzip_cyfm", 285);
    return -1;
  }
  return unpack_cyfm(file_data_cyfm, size, image, length, mode);
}

}  // namespace hd8xx0

int hd8xx0_upgrade(int argc, char** argv) {
  using namespace hd8xx0;
  const hd_options options = parse_options(argc, argv);
  if (options.firmware.empty() || options.port.empty() || options.baud == 0 || options.path_too_long) {
    log_line("[ERROR] Upgrade failed.Please input parameters correctly, such as ./dravo_flash -m HX13T00 -f firmware "
             "-p /dev/ttyUSB0 -b 115200 -t user\n");
    return kParametersMissing;
  }
  if (!readable(options.firmware)) return kFileUnreadable;
  if (options.mode == kModeAllUser && !readable(options.slave)) return kFileUnreadable;

  const int port = serial_open(options.port.c_str(), options.baud);
  if (port == kSerialOpenFailed) {
    log_line("[ERROR] Fail to open %s\n", options.port.c_str());
    return kPortUnopened;
  }
  serial_change_br(port, options.baud);
  const int result = transfer(port, options);
  serial_close(port);
  return result;
}
