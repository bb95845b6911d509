// STA8089 modules: the Teseo flasher with the STA8089's counts and time-outs and its fixed option words.
#include "flash_routines.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "teseo_flasher.h"

namespace sta8089 {

namespace {

constexpr std::uint32_t kOptionWord = 0x00100000;

constexpr teseo::option_rules kOptionRules = {"m:p:f:b:t:v::D", "[INFO] Version: STA8089_Flash_Tool_V1.0\n", -1, false,
                                              false};

constexpr teseo::flasher_chip kChip = {
    11,     // command attempts
    true,   // flush before the command
    false,  // confirmation printed
    1,      // sync pairs per attempt
    1,      // sync read ms
    3000,   // sync answer ms
    0,      // pause after the options
    1,      // 0x4A attempts
    30000,  // erase ms
    3000,   // chunk ms
    30000,  // CRC ms
    "[ERROR] Sync module failed.Upgrade failed.\n",
    "[INFO] Upgrade complete\n",
};

}  // namespace

}  // namespace sta8089

int sta8089_upgrade(int argc, char** argv) {
  using namespace sta8089;
  teseo::teseo_options options = teseo::parse_teseo_options(argc, argv, kOptionRules);
  if (options.refused) return -1;
  log_line("%s", kOptionRules.version_line);
  if (options.firmware.empty() || options.port.empty() || options.baud == 0) {
    log_line("[ERROR] Upgrade failed.Please input parameters correctly, such as ./dravo_flash -m HX14T-DRAA -p "
             "/dev/ttyUSB0 -f ../HX14T-DRAA_UPG.bin -b 115200 -t recovery, FAIL\n");
    return teseo::kParametersMissing;
  }
  if (const int refusal = teseo::firmware_refusal(options.firmware, teseo::kFileUnreadable, false)) return refusal;
  const int port = serial_open(options.port.c_str(), options.baud);
  if (port == kSerialOpenFailed) {
    log_line("[ERROR] Fail to open %s\n", options.port.c_str());
    return teseo::kPortUnopened;
  }
  serial_flush(port);
  const int result = teseo::run_flasher(port, kChip, options.mode, options.firmware.c_str(), kOptionWord, kOptionWord);
  if (result == 0) serial_close(port);
  return result;
}
