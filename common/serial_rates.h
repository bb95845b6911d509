// The line rates that have a speed code of their own in the kernel's terminal interface. Header-only, so that
// the library, the desktop program and the flasher each compile it and none links another for it. Include it
// only where the kernel's terminal definitions are used (they clash with the C library's <termios.h>).
#pragma once

#include <asm/termbits.h>
#include <cstdint>

namespace serial_rates {

struct standard_rate {
  std::uint32_t rate;
  std::uint32_t code;
};

inline constexpr standard_rate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// The speed code of `rate`; any other rate goes as BOTHER with the number itself in the speed fields.
constexpr std::uint32_t speed_code(std::uint32_t rate) {
  for (const standard_rate& standard : kStandardRates) {
    if (standard.rate == rate) return standard.code;
  }
  return BOTHER;
}

}  // namespace serial_rates
