// The HX5T loads either its application or its boot loader through the evaluation board's protocol; -t says
// which, and the firmware information tells the module with the letter 'A' or 'B'.
#include "flash_routines.h"
#include "gnss_module_evb.h"
#include "nv_log.h"

#include <cstring>

namespace hx5t {

namespace {

constexpr int kInvalidMode = 0x102;
constexpr std::uint32_t kApplicationWord = 'A';
constexpr std::uint32_t kBootLoaderWord = 'B';

bool mentions(const char* mode, const char* upper, const char* lower) {
  return std::strstr(mode, upper) != nullptr || std::strstr(mode, lower) != nullptr;
}

int choose_mode(const char* mode, std::uint32_t& information_word) {
  if (mentions(mode, "APP", "app")) {
    log_line("[INFO] Ready to upgrade the APP...\n");
    information_word = kApplicationWord;
    return 0;
  }
  if (mentions(mode, "BOOT", "boot")) {
    log_line("[INFO] Ready to upgrade the BOOT...\n");
    information_word = kBootLoaderWord;
    return 0;
  }
  log_line("[ERROR] Invalid upgrade mode(ex: APP / BOOT),err: 0x%X\n", kInvalidMode);
  return -1;
}

// The evaluation board's protocol without the boot version query, with the mode in the firmware information.
gnss_module_evb::boot_routine hx5t_routine() {
  gnss_module_evb::boot_routine routine = gnss_module_evb::evaluation_board();
  routine.options = "m:p:f:b:t:D";
  routine.choose_mode = choose_mode;
  routine.boot_version = nullptr;
  routine.information_tail = 0;
  routine.information_line = "[INFO] Send %s Firmware Information...\n";
  routine.erase_line = "[INFO] Erase Flash...\n";
  routine.erase_error = "[ERROR] Erase Flash area failed,err: 0x%X\n";
  routine.send_line = "[INFO] Send %s Firmware...\n";
  return routine;
}

}  // namespace

}  // namespace hx5t

int hx5t_entry(int argc, char** argv) {
  static const gnss_module_evb::boot_routine routine = hx5t::hx5t_routine();
  return gnss_module_evb::run_boot_upgrade(argc, argv, routine);
}
