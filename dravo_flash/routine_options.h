// The options the chipset routines share, parsed with each routine's own option string. Every option seen is
// announced in its "[INFO]" line as it is parsed; -D switches the serial dumps on.
#pragma once

#include <string>

struct routine_options {
  std::string port;
  std::string model;
  std::string firmware;
  std::string loader;
  std::string mode;  // -t text, where -t takes one
  int baud = 0;
};

// -D of every routine: the serial dumps on, announced.
void debug_mode_on();

// `announce_baud` false: -b is accepted and ignored.
routine_options parse_routine_options(int argc, char** argv, const char* options, bool announce_baud);

// What -p, -f and -b give the flashers that read their own option letters (Teseo, HD8xx0).
struct flasher_settings {
  std::string port;
  std::string firmware;
  int baud = 0;
};

// -D, -p, -f and -b as those flashers take them: -D switches the serial dumps on, the others are kept and
// announced in their "[INFO]" lines. False, with nothing done, for any other letter.
bool take_flasher_option(int letter, const char* argument, flasher_settings& settings);
