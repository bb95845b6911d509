// The modem lines and the break condition of an open port, behind a small seam so that tests can stand in for
// a device with real lines (pseudo-terminals have none). Line bits are the kernel's TIOCM_ bits; every call
// returns 0 or an errno value.
#pragma once

struct LUMO_SP_T;

namespace lumo::serial {

class LineControl {
 public:
  virtual ~LineControl() = default;
  virtual int set_lines(int fd, int bits, bool raise) = 0;
  virtual int get_lines(int fd, int& bits) = 0;
  virtual int set_break(int fd, bool on) = 0;
};

// The terminal's own lines, through ioctl.
LineControl& system_lines();

// Puts `lines` in place of the system's for one port (NULL: the system's again).
void use_line_control(LUMO_SP_T* port, LineControl* lines);

}  // namespace lumo::serial
