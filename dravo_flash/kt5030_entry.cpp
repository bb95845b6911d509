// KT5030 modules load one of two ways, chosen with -t: the upgrade way through a running boot loader (UPG) or
// the download way from the boot ROM (DL).
#include "flash_routines.h"
#include "nv_log.h"

#include <cstring>
#include <string>

namespace kt5030 {

namespace {

constexpr int kNoMode = 258;

bool mentions(const std::string& mode, const char* first, const char* second) {
  return mode.find(first) != std::string::npos || mode.find(second) != std::string::npos;
}

}  // namespace

}  // namespace kt5030

int kt5030_entry(int argc, char** argv) {
  using namespace kt5030;
  log_line("[INFO] kt5030 entry function\n");
  // The last -t wins; a -t with nothing after it leaves no mode.
  std::string mode;
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "-t") == 0) mode = index + 1 < argc ? argv[index + 1] : "";
  }
  if (mentions(mode, "UPG", "upgrade")) return upgrade_entry(argc, argv);
  if (mentions(mode, "DL", "download")) return download_entry(argc, argv);

  log_line("[INFO] Invalid upgrade mode:%s\n", mode.c_str());
  log_line("[INFO] You must enter a upgrade mode(-t UPG or -t DL)!\n");
  log_line("[INFO] Upgrade Ex: .\\dravo_flash -m HX6T -p COM6 -f .\\HX6T03AANR01A02SV01.pkg -b 460800 -t UPG\n");
  log_line("[INFO] Download Ex: .\\dravo_flash -m HX6T -p COM6 -L .\\DA_V2.1.10.pkg -f .\\HX6T03AANR01A02S_BOOT.pkg -t DL\n");
  return kNoMode;
}
