// Only kernel terminal definitions here: glibc's <termios.h> has no termios2 and clashes with <asm/termbits.h>.
#include "serial_terminal.h"

#include "serial_rates.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

static_assert(sizeof(TerminalSettings) == sizeof(termios2));
static_assert(offsetof(TerminalSettings, controlChars) == offsetof(termios2, c_cc));
static_assert(sizeof(TerminalSettings::controlChars) == sizeof(termios2::c_cc));
static_assert(offsetof(TerminalSettings, outputSpeed) == offsetof(termios2, c_ospeed));

namespace {

constexpr int kMinDataBits = 5;
constexpr int kMaxDataBits = 8;
constexpr int kLastCode = 2;  // parity, stop bits and flow control codes run 0..2
constexpr int kOneAndHalfStopBits = 1;

tcflag_t sizeCode(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

int closeWithError(int fd, int error) {
  ::close(fd);
  return error;
}

}  // namespace

bool lineSettingsSupported(const LineSettings& line) {
  return line.baudRate > 0 && line.dataBits >= kMinDataBits && line.dataBits <= kMaxDataBits &&
         line.parity >= 0 && line.parity <= kLastCode && line.stopBits >= 0 && line.stopBits <= kLastCode &&
         line.stopBits != kOneAndHalfStopBits && line.flowControl >= 0 && line.flowControl <= kLastCode;
}

int openTerminal(const std::string& path, int& fd) {
  int opened = -1;
  // Opening a terminal may wait on its driver; a signal that comes meanwhile ends the call, which is made again.
  do {
    opened = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return errno == EISDIR ? ENOTTY : errno;
  struct stat status {};
  if (::fstat(opened, &status) != 0 || !S_ISCHR(status.st_mode) || !::isatty(opened)) {
    return closeWithError(opened, ENOTTY);
  }
  // The lock comes first: exclusive mode belongs to the whole device, so a loser must not touch it.
  if (::flock(opened, LOCK_EX | LOCK_NB) != 0) return closeWithError(opened, errno == EWOULDBLOCK ? EBUSY : errno);
  if (::ioctl(opened, TIOCEXCL) != 0) return closeWithError(opened, errno);
  fd = opened;
  return 0;
}

void leaveExclusiveMode(int fd) { ::ioctl(fd, TIOCNXCL); }

int readTerminalSettings(int fd, TerminalSettings& settings) {
  termios2 kernel{};
  if (::ioctl(fd, TCGETS2, &kernel) != 0) return errno;
  std::memcpy(static_cast<void*>(&settings), &kernel, sizeof kernel);
  return 0;
}

int writeTerminalSettings(int fd, const TerminalSettings& settings) {
  termios2 kernel{};
  std::memcpy(&kernel, &settings, sizeof kernel);
  return ::ioctl(fd, TCSETS2, &kernel) == 0 ? 0 : errno;
}

void makeRaw(TerminalSettings& settings) {
  settings.inputFlags &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.outputFlags &= ~OPOST;
  settings.localFlags &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.controlFlags |= CREAD | CLOCAL;
  settings.controlChars[VMIN] = 0;
  settings.controlChars[VTIME] = 0;
}

void applyLineSettings(TerminalSettings& settings, const LineSettings& line) {
  // Input speed follows the output speed (no separate input code).
  settings.controlFlags &= ~(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  const auto rate = static_cast<std::uint32_t>(line.baudRate);
  settings.controlFlags |= serial_rates::speed_code(rate) | sizeCode(line.dataBits);
  settings.inputSpeed = settings.outputSpeed = rate;

  settings.inputFlags &= ~(INPCK | IXON | IXOFF | IXANY);
  if (line.parity == 1 || line.parity == 2) {
    settings.controlFlags |= PARENB | (line.parity == 1 ? PARODD : 0);
    settings.inputFlags |= INPCK;
  }
  if (line.stopBits == 2) settings.controlFlags |= CSTOPB;
  if (line.flowControl == 1) settings.inputFlags |= IXON | IXOFF;
  if (line.flowControl == 2) settings.controlFlags |= CRTSCTS;
}

}  // namespace dv
