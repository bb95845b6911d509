// dravo_flash: writes one firmware image into one receiver over one serial port. The entry prints its banner,
// keeps the RTS and DTR levels for every later port open, and hands the argument list (without -R and -T) to
// the chipset routine whose row of the model table names the -m model. The result is told by the last line
// ("[SUCCESS]" or "[FAIL]"); the exit status is 0 after every download attempt.
#include "flash_routines.h"
#include "nv_getopt.h"
#include "nv_log.h"
#include "nv_uart.h"
#include "nv_util.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kVersion = "V1.0.8";
constexpr const char* kEntryOptions = "m:p:d:b:f:s:t::v::l:L:c:g:DR:T:";
constexpr std::size_t kModelNamesPerRow = 19;
constexpr std::size_t kModelNameSize = 16;
constexpr std::size_t kShownNameLength = kModelNameSize - 1;
constexpr int kLevelNotGiven = -1;  // counts as a raised line
constexpr int kNoArguments = -1;
constexpr int kNoRow = -1;

struct SupportRow {
  char model_names[kModelNamesPerRow][kModelNameSize];
  int (*entry)(int argc, char** argv);
};

// Rows join as their chipset routines are built. The names are DRAVO2's names of the models without the
// parentheses.
const SupportRow support_table[] = {
    {{"HX2TEA", "HX2TBA", "HX2TCA", "HX2TDA", "HX2TAA", "HX2TBS", "HX21TAL", "HX21TBA", "HX22TA", "HX2TAI", "HX2TFA",
      "HX2TGA", "HX21TCA", "HX25TAA"},
     ag3335_upgrade},
    {{"HX23TAA", "HX23TAB", "HX23TAC", "HX23TAD", "HX23TLA", "HX23TLB", "HX23TLC", "HX23TNA", "HX23TNB", "HX23TNC"},
     ag3352_upgrade},
    {{"HX10TAA", "HX10TBA", "HX10TBC", "HX10TCA", "HX10TDA", "HX13T00", "HX13TAA", "HX13TAB", "HX13TBA", "HX13TBB",
      "HX13TCA", "HX13TDA", "HX15TAA", "HX15TAB", "HX16TAA", "HX16TAB", "HX17TAA", "HX18TAA", "HX17TAB"},
     hd8xx0_upgrade},
    {{"HXEVB00"}, GNSS_MODULE_EVB_Upgrade},
    {{"HX5T"}, hx5t_entry},
    {{"HX6T03", "HX4T00", "HX1T03"}, kt5030_entry},
    {{"HX8TAA", "HX8TAD", "HX8TAI", "HX8TAN", "HX8TAJ", "HX8TAJ-FTM", "HX8TAR", "HX8TAF", "HX11TAA", "HX12TIA",
      "HX8TAH", "HX8TAK", "HX8TAM", "HX8TAP", "HX8TAQ", "HX8TAS", "HX8TTA", "HX8THD"},
     sta8100_upgrade},
    {{"HX8TAB"}, sta9100_upgrade},
    {{"HX14TDRAA", "HX14TDRAB", "HX14TDRAC", "HX14TDRAD", "HX14TDRAE", "HX14TDRAF", "HX14TDRAG", "HX14TDRAH",
      "HX14TDRAI", "HX14TDRAJ", "HX14TDRAK"},
     sta8089_upgrade},
};

int change_serail_dtr_rts(const char* /*port*/, int /*baud*/, int dtr, int rts) {
  serial_CfgDTR(kNoPort, dtr);
  serial_CfgRTS(kNoPort, rts);
  return 0;
}

void list_models() {
  for (const SupportRow& row : support_table) {
    for (const char* name : row.model_names) {
      if (name[0] != '\0') log_plain("%s\n", name);
    }
  }
}

int dispatch(const std::string& model, std::vector<char*>& arguments) {
  for (const SupportRow& row : support_table) {
    for (const char* name : row.model_names) {
      if (name[0] != '\0' && model == name) return row.entry(static_cast<int>(arguments.size()), arguments.data());
    }
  }
  return kNoRow;
}

}  // namespace

int main(int argc, char** argv) {
  flash_tool_msecs();
  log_line("[INFO] %s %s %s\n", kVersion, __DATE__, __TIME__);
  log_line("[INFO] Enter flash tool \n");
  if (argc <= 1) {
    usage(argv[0]);
    return kNoArguments;
  }
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "-S") == 0) {
      list_models();
      return 0;
    }
  }

  std::string model;
  bool model_given = false;
  const char* port = "";
  int baud = 0;
  int rts = kLevelNotGiven;
  int dtr = kLevelNotGiven;
  option_state state;
  for (int letter; (letter = nv_getopt(state, argc, argv, kEntryOptions)) != kOptionsEnd;) {
    const char* argument = state.argument != nullptr ? state.argument : "";
    switch (letter) {
      case 'm':
        model = std::string(argument).substr(0, kShownNameLength);
        model_given = true;
        log_line("[INFO] name :%s\n", model.c_str());
        break;
      case 'p':
        port = argument;
        log_line("[INFO] dev :%.15s\n", argument);
        break;
      case 'b':
        baud = std::atoi(argument);
        log_line("[INFO] Baud rate:%d\n", baud);
        break;
      case 'R':
        rts = std::atoi(argument);
        log_line("[INFO] RTS :%d\n", rts);
        break;
      case 'T':
        dtr = std::atoi(argument);
        log_line("[INFO] DTR :%d\n", dtr);
        break;
      default:
        break;
    }
  }
  change_serail_dtr_rts(port, baud, dtr, rts);
  if (!model_given) {
    usage(argv[0]);
    return 0;
  }

  // The chipset routine parses the list again; only separate -R and -T words leave it, with their levels.
  std::vector<char*> new_argv;
  for (int index = 0; index < argc; ++index) {
    if (std::strcmp(argv[index], "-R") == 0 || std::strcmp(argv[index], "-T") == 0) {
      ++index;
      continue;
    }
    log_plain("new_argv[%d]:%s\n", static_cast<int>(new_argv.size()), argv[index]);
    new_argv.push_back(argv[index]);
  }

  const int result = dispatch(model, new_argv);
  if (result == 0) {
    log_line("[SUCCESS] dravo_flash upgrade success\n");
  } else {
    log_line("[FAIL] dravo_flash upgrade fail,ret:[%d]\n", result);
  }
  return 0;
}
