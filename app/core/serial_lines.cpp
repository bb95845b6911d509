#include "serial_lines.h"

#include <cerrno>
#include <sys/ioctl.h>

namespace dv {

int TerminalLines::set(int fd, int lines, bool on) {
  return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &lines) == 0 ? 0 : errno;
}

int TerminalLines::get(int fd, int& lines) { return ::ioctl(fd, TIOCMGET, &lines) == 0 ? 0 : errno; }

}  // namespace dv
