// Linux serial terminal layer under QUart: opening a device for exclusive use, and the terminal settings block
// (kept as the kernel's termios2 so that any baud rate can be set and the saved block restores exactly).
#pragma once

#include <cstdint>
#include <string>

namespace dv {

// Field for field the kernel's struct termios2 (checked in the source, where the kernel header is visible).
struct TerminalSettings {
  std::uint32_t inputFlags = 0;
  std::uint32_t outputFlags = 0;
  std::uint32_t controlFlags = 0;
  std::uint32_t localFlags = 0;
  std::uint8_t lineDiscipline = 0;
  std::uint8_t controlChars[19] = {};
  std::uint32_t inputSpeed = 0;
  std::uint32_t outputSpeed = 0;
};

// Line setting codes as QUart stores them.
struct LineSettings {
  int baudRate = 115200;
  int dataBits = 8;
  int stopBits = 0;     // 0 one, 1 one and a half, 2 two
  int parity = 0;       // 0 none, 1 odd, 2 even
  int flowControl = 0;  // 0 none, 1 XON/XOFF, 2 RTS/CTS
};

// True when every code can be put on a Linux terminal (one and a half stop bits cannot).
bool lineSettingsSupported(const LineSettings& line);

// Opens a terminal device read/write without making it the controlling terminal, not inherited by children,
// non-blocking, with an exclusive lock and exclusive mode. Returns 0 and the descriptor, or an errno value:
// ENOTTY for anything that is not a terminal, EBUSY when another process holds the lock.
int openTerminal(const std::string& path, int& fd);

// Leaves exclusive mode; the descriptor itself is closed by its owner.
void leaveExclusiveMode(int fd);

// Both return 0 or an errno value.
int readTerminalSettings(int fd, TerminalSettings& settings);
int writeTerminalSettings(int fd, const TerminalSettings& settings);

// Raw byte transport: no translation, echo or signals; reads return at once with what the driver holds.
void makeRaw(TerminalSettings& settings);

// Puts the line codes into the block; codes must be supported.
void applyLineSettings(TerminalSettings& settings, const LineSettings& line);

}  // namespace dv
