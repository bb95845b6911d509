#include "routine_options.h"

#include "nv_getopt.h"
#include "nv_log.h"
#include "nv_uart.h"

#include <cstdlib>

namespace {

// Options that only name something, each announced in its own line.
struct named_option {
  char letter;
  std::string routine_options::*value;
  const char* line;
};

constexpr named_option kNamedOptions[] = {
    {'p', &routine_options::port, "[INFO] Port: %s\n"},
    {'m', &routine_options::model, "[INFO] Module: %s\n"},
    {'f', &routine_options::firmware, "[INFO] Firmware:%s\n"},
    {'L', &routine_options::loader, "[INFO] Loader:%s\n"},
};

}  // namespace

void debug_mode_on() {
  serial_enable_debug();
  log_line(" debug mode\n");
}

routine_options parse_routine_options(int argc, char** argv, const char* options, bool announce_baud) {
  routine_options parsed;
  option_state state;
  for (int letter; (letter = nv_getopt(state, argc, argv, options)) != kOptionsEnd;) {
    const char* argument = state.argument != nullptr ? state.argument : "";
    for (const named_option& named : kNamedOptions) {
      if (named.letter != letter) continue;
      parsed.*named.value = argument;
      log_line(named.line, argument);
    }
    switch (letter) {
      case 'b':
        parsed.baud = std::atoi(argument);
        if (announce_baud) log_line("[INFO] Baud rate:%d\n", parsed.baud);
        break;
      case 't':
        if (state.argument != nullptr) {
          parsed.mode = argument;
          log_line("[INFO] upgrade mdoe: %s\n", argument);
        }
        break;
      case 'D':
        debug_mode_on();
        break;
      default:
        break;
    }
  }
  return parsed;
}

bool take_flasher_option(int letter, const char* argument, flasher_settings& settings) {
  switch (letter) {
    case 'D':
      debug_mode_on();
      return true;
    case 'b':
      settings.baud = std::atoi(argument);
      log_line("[INFO] Baud rate:%d\n", settings.baud);
      return true;
    case 'f':
      settings.firmware = argument;
      log_line("[INFO] Firmware: %s\n", argument);
      return true;
    case 'p':
      settings.port = argument;
      log_line("[INFO] Port: %s\n", argument);
      return true;
    default:
      return false;
  }
}
