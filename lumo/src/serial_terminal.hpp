// The serial port's terminal layer: the kernel's terminal settings block (termios2, so that any baud rate can
// be set and the saved block restores exactly), how the port's settings map onto it, and the few terminal
// calls the port makes. Every call returns 0 or an errno value.
#pragma once

#include <cstdint>

namespace lumo::serial {

// Field for field the kernel's struct termios2 (checked in the source, where the kernel header is visible).
struct TerminalSettings {
  uint32_t input_flags = 0;
  uint32_t output_flags = 0;
  uint32_t control_flags = 0;
  uint32_t local_flags = 0;
  uint8_t line_discipline = 0;
  uint8_t control_chars[19] = {};
  uint32_t input_speed = 0;
  uint32_t output_speed = 0;
};

// The port's settings as the caller gives them (the values of lumo_serial.h).
struct LineSettings {
  uint32_t baud_rate = 115200;
  int data_bits = 8;
  int parity = 0;
  int stop_bits = 1;
  int flow_control = 0;
};

// The speed code of a rate without a code of its own (the rate then stands in the speed fields).
extern const uint32_t kCustomRateCode;

// Raw byte transport: no translation, echo or signals; reads return at once with what the driver holds.
void make_raw(TerminalSettings& settings);

// Puts the line settings into the block. EINVAL, with the block unchanged, for what a terminal cannot do:
// baud rate 0, data bits outside 5-8, one and a half stop bits with more than 5 data bits.
int apply_line_settings(TerminalSettings& settings, const LineSettings& line);

int read_settings(int fd, TerminalSettings& settings);
int write_settings(int fd, const TerminalSettings& settings);
// Exclusive use of the terminal, on top of the open file's lock.
int enter_exclusive_mode(int fd);
void leave_exclusive_mode(int fd);
// Discards what the driver holds: input, output or both.
int discard(int fd, bool input, bool output);

}  // namespace lumo::serial
