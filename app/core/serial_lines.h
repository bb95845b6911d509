// Modem and control lines of an open serial device (TIOCM_* bits). An interface of its own so that tests can
// stand in for hardware: pseudo-terminals have no such lines.
#pragma once

namespace dv {

class SerialLines {
 public:
  virtual ~SerialLines() = default;
  // Raises (on) or lowers the given output lines. Returns 0 or an errno value.
  virtual int set(int fd, int lines, bool on) = 0;
  // Reads the state of every line. Returns 0 or an errno value.
  virtual int get(int fd, int& lines) = 0;
};

// The device's own lines through ioctl.
class TerminalLines : public SerialLines {
 public:
  int set(int fd, int lines, bool on) override;
  int get(int fd, int& lines) override;
};

}  // namespace dv
