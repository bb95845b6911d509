// The KT5030 upgrade way: the evaluation board's protocol through the module's running boot loader, with
// slower timing, 1024-byte blocks sent up to ten times each, a boot version query of its own, and a reset.
#include "flash_routines.h"
#include "gnss_module_evb.h"

namespace kt5030_upgrade {

namespace {

constexpr gnss_module_evb::command kBootVersion = {gnss_module_evb::kCommandClass, 0x71};
constexpr gnss_module_evb::command kReset = {gnss_module_evb::kCommandClass, 0x31};

gnss_module_evb::boot_routine upgrade_routine() {
  gnss_module_evb::boot_routine routine = gnss_module_evb::evaluation_board();
  routine.entry_line = " Enter upgrade\n";
  routine.command_pause_ms = 20;
  routine.sync_byte_wait_ms = 50;
  routine.reply_byte_wait_ms = 500;
  routine.rule = gnss_module_evb::reply_rule::kt5030;
  routine.boot_version = &kBootVersion;
  routine.information_tail = 0;
  routine.block_size = 1024;
  routine.block_sends = 10;
  routine.reset = &kReset;
  routine.send_error = "[ERROR] Send firmware failed,err: 0x%X\n";
  return routine;
}

}  // namespace

}  // namespace kt5030_upgrade

int upgrade_entry(int argc, char** argv) {
  static const gnss_module_evb::boot_routine routine = kt5030_upgrade::upgrade_routine();
  return gnss_module_evb::run_boot_upgrade(argc, argv, routine);
}
