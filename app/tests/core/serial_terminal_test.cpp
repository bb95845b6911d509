// The line codes as they land in the terminal settings block. Pseudo-terminals ignore data bits and parity, so
// the block itself is checked here.
#include "serial_terminal.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace {

constexpr tcflag_t kRateAsNumber = 0010000;  // the kernel's speed code for a rate given as a plain number
constexpr tcflag_t kLineControlBits = CBAUD | CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
constexpr tcflag_t kLineInputBits = INPCK | IXON | IXOFF | IXANY;

TEST(SerialTerminal, LineCodesSetExactlyTheirBits) {
  const struct {
    const char* legend;
    dv::LineSettings line;
    tcflag_t control;
    tcflag_t input;
  } cases[] = {
      {"8N1 no flow control", {115200, 8, 0, 0, 0}, B115200 | CS8, 0},
      {"7O2", {9600, 7, 2, 1, 0}, B9600 | CS7 | PARENB | PARODD | CSTOPB, INPCK},
      {"5E1 XON/XOFF", {57600, 5, 0, 2, 1}, B57600 | CS5 | PARENB, INPCK | IXON | IXOFF},
      {"6N1 RTS/CTS at a rate without its own code", {250000, 6, 0, 0, 2}, kRateAsNumber | CS6 | CRTSCTS, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    ASSERT_TRUE(dv::lineSettingsSupported(row.line));
    dv::TerminalSettings settings;
    settings.controlFlags = kLineControlBits | CLOCAL;  // every line bit set before, to see them cleared
    settings.inputFlags = kLineInputBits | IGNPAR;
    dv::applyLineSettings(settings, row.line);
    EXPECT_EQ(settings.controlFlags & kLineControlBits, row.control);
    EXPECT_EQ(settings.inputFlags & kLineInputBits, row.input);
    EXPECT_NE(settings.controlFlags & CLOCAL, 0u);
    EXPECT_NE(settings.inputFlags & IGNPAR, 0u);
    EXPECT_EQ(settings.outputSpeed, static_cast<std::uint32_t>(row.line.baudRate));
    EXPECT_EQ(settings.inputSpeed, settings.outputSpeed);
  }
}

}  // namespace
