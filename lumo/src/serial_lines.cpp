// Modem lines and break through the terminal's ioctls.
#include "serial_lines.hpp"

#include <cerrno>
#include <sys/ioctl.h>

namespace lumo::serial {
namespace {

int ioctl_result(int result) { return result == 0 ? 0 : errno; }

class TerminalLines final : public LineControl {
 public:
  int set_lines(int fd, int bits, bool raise) override {
    return ioctl_result(::ioctl(fd, raise ? TIOCMBIS : TIOCMBIC, &bits));
  }
  int get_lines(int fd, int& bits) override { return ioctl_result(::ioctl(fd, TIOCMGET, &bits)); }
  int set_break(int fd, bool on) override { return ioctl_result(::ioctl(fd, on ? TIOCSBRK : TIOCCBRK)); }
};

}  // namespace

LineControl& system_lines() {
  static TerminalLines lines;
  return lines;
}

}  // namespace lumo::serial
