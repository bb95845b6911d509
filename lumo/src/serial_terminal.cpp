// Only the kernel's terminal definitions here: glibc's <termios.h> has no termios2 and clashes with
// <asm/termbits.h>.
#include "serial_terminal.hpp"

#include "serial_rates.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/ioctl.h>

namespace lumo::serial {

static_assert(sizeof(TerminalSettings) == sizeof(termios2));
static_assert(offsetof(TerminalSettings, control_chars) == offsetof(termios2, c_cc));
static_assert(sizeof(TerminalSettings::control_chars) == sizeof(termios2::c_cc));
static_assert(offsetof(TerminalSettings, output_speed) == offsetof(termios2, c_ospeed));

const uint32_t kCustomRateCode = BOTHER;

namespace {

constexpr int kParityEven = 2;
constexpr int kParityOdd = 3;
constexpr int kParitySpace = 4;
constexpr int kParityMark = 5;
constexpr int kTwoStopBits = 2;
constexpr int kOneAndHalfStopBits = 3;
constexpr int kOneAndHalfDataBits = 5;  // one and a half stop bits exist only for five data bits
constexpr int kHardwareFlow = 1;
constexpr int kSoftwareFlow = 2;
constexpr uint8_t kXon = 0x11;   // ^Q
constexpr uint8_t kXoff = 0x13;  // ^S

int size_code(int data_bits, uint32_t& code) {
  switch (data_bits) {
    case 5: code = CS5; return 0;
    case 6: code = CS6; return 0;
    case 7: code = CS7; return 0;
    case 8: code = CS8; return 0;
    default: return EINVAL;
  }
}

uint32_t parity_flags(int parity) {
  switch (parity) {
    case kParityEven: return PARENB;
    case kParityOdd: return PARENB | PARODD;
    case kParitySpace: return PARENB | CMSPAR;
    case kParityMark: return PARENB | CMSPAR | PARODD;
    default: return 0;  // none, and any value without a meaning
  }
}

int ioctl_result(int result) { return result == 0 ? 0 : errno; }

}  // namespace

void make_raw(TerminalSettings& s) {
  s.input_flags &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | INPCK);
  s.output_flags &= ~OPOST;
  s.local_flags &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  s.control_flags |= CREAD | CLOCAL;
  s.control_chars[VMIN] = 0;
  s.control_chars[VTIME] = 0;
}

int apply_line_settings(TerminalSettings& s, const LineSettings& line) {
  uint32_t size = 0;
  if (line.baud_rate == 0 || size_code(line.data_bits, size) != 0) return EINVAL;
  if (line.stop_bits == kOneAndHalfStopBits && line.data_bits != kOneAndHalfDataBits) return EINVAL;

  // The input speed follows the output speed (no separate input code).
  s.control_flags &= ~(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  s.control_flags |= serial_rates::speed_code(line.baud_rate) | size | parity_flags(line.parity);
  s.input_speed = s.output_speed = line.baud_rate;
  if (line.stop_bits == kTwoStopBits || line.stop_bits == kOneAndHalfStopBits) s.control_flags |= CSTOPB;

  s.input_flags &= ~(IXON | IXOFF | IXANY);
  if (line.flow_control == kHardwareFlow) s.control_flags |= CRTSCTS;
  if (line.flow_control == kSoftwareFlow) {
    s.input_flags |= IXON | IXOFF;
    s.control_chars[VSTART] = kXon;
    s.control_chars[VSTOP] = kXoff;
  }
  return 0;
}

int read_settings(int fd, TerminalSettings& settings) {
  termios2 kernel{};
  if (::ioctl(fd, TCGETS2, &kernel) != 0) return errno;
  std::memcpy(static_cast<void*>(&settings), &kernel, sizeof kernel);
  return 0;
}

int write_settings(int fd, const TerminalSettings& settings) {
  termios2 kernel{};
  std::memcpy(&kernel, &settings, sizeof kernel);
  return ioctl_result(::ioctl(fd, TCSETS2, &kernel));
}

int enter_exclusive_mode(int fd) { return ioctl_result(::ioctl(fd, TIOCEXCL)); }

void leave_exclusive_mode(int fd) { ::ioctl(fd, TIOCNXCL); }

int discard(int fd, bool input, bool output) {
  if (!input && !output) return 0;
  const int queue = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  return ioctl_result(::ioctl(fd, TCFLSH, queue));
}

}  // namespace lumo::serial
