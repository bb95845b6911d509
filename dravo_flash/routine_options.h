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
