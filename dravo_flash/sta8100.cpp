// STA8100 modules: the entry, the model table of option words, and the choice of path.
#include "sta8100.h"

#include "boot_frames.h"
#include "flash_routines.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"
#include "teseo_flasher.h"

#include <cstdio>
#include <cstring>

namespace sta8100 {

namespace {

constexpr std::size_t kPrefixSize = 20;
constexpr int kAreaApp = 2;
constexpr int kAreaSlaveGnss = 3;
constexpr int kAreaGnss = 1;
constexpr std::size_t kAreaBlockSize = 5120;

struct module_words {
  char prefix[kPrefixSize];
  std::uint32_t word_a;
  std::uint32_t word_b;
};

// The first whole prefix that begins the model wins: HX8TAJ-FTM stands before HX8TAJ.
const module_words sta8100_modules[] = {
    {"HX8TAA", 0x000FF000, 0x00101000},     {"HX8TAD", 0x000FF000, 0x00101000},
    {"HX8TAI", 0x000FF000, 0x00101000},     {"HX8TAN", 0x000FF000, 0x00101000},
    {"HX8TAJ-FTM", 0x000FF000, 0x000F9000}, {"HX8TAJ", 0x000FF000, 0x00101000},
    {"HX8TAR", 0x000FF000, 0x00101000},     {"HX8TAK", 0x000FF000, 0x00101000},
    {"HX8TAF", 0x001FF000, 0x00201000},     {"HX8TAH", 0x001FF000, 0x00201000},
    {"HX11TAA", 0x001FF000, 0x00201000},    {"HX8TTA", 0x001FF000, 0x00201000},
    {"HX12TIA", 0x001FF000, 0x00201000},    {"HX8THD", 0x001FF000, 0x00201000},
};

constexpr teseo::option_rules kOptionRules = {"m:p:f:b:t:c:v::D", "[INFO] Version: STA8100_Flash_Tool_V1.0\n", -1,
                                              true, true};

constexpr teseo::flasher_chip kChip = {
    6,       // command attempts
    false,   // the entry flushed the port
    true,    // confirmation printed
    1000,    // sync pairs per attempt
    5,       // sync read ms
    10000,   // sync answer ms
    500,     // pause after the options
    51,      // 0x4A attempts
    60000,   // erase ms
    100000,  // chunk ms
    60000,   // CRC ms
    nullptr,
    nullptr,
};

const boot_frames::frame_rules kAreaRules = {
    boot_frames::reply_reading::one_read,
    "[INFO] Please power up the module within 10s.\n",
    true,   // flush before the sync
    0,      // attempts until the time limit
    10000,  // sync time limit ms
    5,      // sync read ms
    10,     // pause ms after an attempt with bytes
    kAreaBlockSize,
};

// The firmware file, as the boot-frame steps take it.
class file_image final : public boot_frames::image_source {
 public:
  explicit file_image(const char* path) : path_(path) {}
  ~file_image() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  file_image(const file_image&) = delete;
  file_image& operator=(const file_image&) = delete;

  bool measure(std::uint32_t& length, std::uint32_t& crc) override {
    return teseo::get_crc32_with_filesize(path_, crc, length);
  }
  bool open() override {
    file_ = std::fopen(path_, "rb");
    if (file_ == nullptr) log_line("[ERROR] Firmware %s open failed.\n", path_);
    return file_ != nullptr;
  }
  bool read(std::uint8_t* into, std::size_t count) override {
    if (std::fread(into, 1, count, file_) == count) return true;
    log_line("[ERROR] Firmware %s read failed.\n", path_);
    return false;
  }

 private:
  const char* path_;
  std::FILE* file_ = nullptr;
};

int load_area(int port, int area, const char* firmware) {
  const auto cls = static_cast<std::uint8_t>(area);
  const boot_frames::frame_upgrade upgrade = {cls, 0, boot_frames::kStartId, false,
                                              area == kAreaGnss || area == kAreaSlaveGnss};
  file_image image(firmware);
  return boot_frames::run_frame_upgrade(port, upgrade, image, kAreaRules);
}

int choose_path(int port, teseo::teseo_options& options, std::uint32_t word_a, std::uint32_t word_b) {
  const char* firmware = options.firmware.c_str();
  if (options.area == kAreaApp && options.mode == teseo::kModeBoot) {
    if (Nv_Boot_Send_Firmware(port, firmware) == 0) return 0;
    log_line("[ERROR] Sync module failed.Upgrade failed.\n");
    return -1;
  }
  if (options.area != 0 && word_a == 0) return load_area(port, options.area, firmware);
  if (options.area == 0 && word_a != 0) {
    serial_flush(port);
    return teseo::run_flasher(port, kChip, options.mode, firmware, word_a, word_b);
  }
  log_line("[ERROR] Parameter call error.\n");
  return -1;
}

}  // namespace

bool option_words_of(const char* model, std::uint32_t& word_a, std::uint32_t& word_b) {
  for (const module_words& row : sta8100_modules) {
    if (std::strncmp(model, row.prefix, std::strlen(row.prefix)) == 0) {
      word_a = row.word_a;
      word_b = row.word_b;
      return true;
    }
  }
  word_a = word_b = 0;
  return false;
}

}  // namespace sta8100

int sta8100_upgrade(int argc, char** argv) {
  using namespace sta8100;
  teseo::teseo_options options = teseo::parse_teseo_options(argc, argv, kOptionRules);
  if (options.refused) return -1;
  std::uint32_t word_a = 0;
  std::uint32_t word_b = 0;
  option_words_of(options.model.c_str(), word_a, word_b);
  log_line("%s", kOptionRules.version_line);
  if (options.firmware.empty() || options.port.empty() || options.baud == 0) {
    log_line("[ERROR] Upgrade failed.Please input parameters correctly, such as ./dravo_flash -m HX8TAI -p "
             "/dev/ttyUSB0 -f ../HX8TAI_UPG.bin -b 115200 -t recovery, FAIL\n");
    return teseo::kParametersMissing;
  }
  if (const int refusal = teseo::firmware_refusal(options.firmware, teseo::kFileUnreadable, false)) return refusal;
  // The bootloader path numbers its 256-byte pieces in 16 bits: a larger file cannot be placed.
  const bool boot_path = options.area == kAreaApp && options.mode == teseo::kModeBoot;
  if (boot_path && path_size(options.firmware.c_str()) > static_cast<long>(kLargestBootImage)) {
    log_line("[ERROR] Firmware too large: %s\n", options.firmware.c_str());
    return -1;
  }
  const int port = serial_open(options.port.c_str(), options.baud);
  if (port == kSerialOpenFailed) {
    log_line("[ERROR] Fail to open %s\n", options.port.c_str());
    return teseo::kPortUnopened;
  }
  const int result = choose_path(port, options, word_a, word_b);
  // A failed switch to even parity has closed the port already.
  if (serial_is_open(port)) serial_close(port);
  return result;
}
