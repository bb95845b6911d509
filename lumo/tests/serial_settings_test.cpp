// The port's settings as the terminal block they make, without a device.
#include "serial_terminal.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <termios.h>

namespace {

using lumo::serial::LineSettings;
using lumo::serial::TerminalSettings;

constexpr uint32_t kLineBits = CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

struct Case {
  const char* legend;
  LineSettings line;
  int error;
  uint32_t control;  // the line bits of the control flags
  bool software_flow;
  uint32_t speed;
};

TEST(SerialSettings, MapOntoTheTerminalBlock) {
  const auto line = [](uint32_t baud, int data, int parity, int stop, int flow) {
    return LineSettings{baud, data, parity, stop, flow};
  };
  const uint32_t custom = lumo::serial::kCustomRateCode;
  const Case cases[] = {
      {"defaults", line(115200, 8, 0, 1, 0), 0, B115200 | CS8, false, 115200},
      {"parity 1 is none", line(9600, 8, 1, 1, 0), 0, B9600 | CS8, false, 9600},
      {"even", line(9600, 8, 2, 1, 0), 0, B9600 | CS8 | PARENB, false, 9600},
      {"odd", line(9600, 8, 3, 1, 0), 0, B9600 | CS8 | PARENB | PARODD, false, 9600},
      {"space", line(9600, 8, 4, 1, 0), 0, B9600 | CS8 | PARENB | CMSPAR, false, 9600},
      {"mark", line(9600, 8, 5, 1, 0), 0, B9600 | CS8 | PARENB | CMSPAR | PARODD, false, 9600},
      {"parity 9 is none", line(9600, 8, 9, 1, 0), 0, B9600 | CS8, false, 9600},
      {"two stop bits", line(9600, 8, 0, 2, 0), 0, B9600 | CS8 | CSTOPB, false, 9600},
      {"one and a half with 5 data bits", line(9600, 5, 0, 3, 0), 0, B9600 | CS5 | CSTOPB, false, 9600},
      {"one and a half with 8 data bits", line(9600, 8, 0, 3, 0), EINVAL, 0, false, 0},
      {"two stop bits with 5 data bits", line(9600, 5, 0, 2, 0), 0, B9600 | CS5 | CSTOPB, false, 9600},
      {"stop bits 0 is one", line(9600, 8, 0, 0, 0), 0, B9600 | CS8, false, 9600},
      {"hardware flow", line(9600, 8, 0, 1, 1), 0, B9600 | CS8 | CRTSCTS, false, 9600},
      {"software flow", line(9600, 8, 0, 1, 2), 0, B9600 | CS8, true, 9600},
      {"6 data bits", line(9600, 6, 0, 1, 0), 0, B9600 | CS6, false, 9600},
      {"7 data bits", line(9600, 7, 0, 1, 0), 0, B9600 | CS7, false, 9600},
      {"9 data bits", line(9600, 9, 0, 1, 0), EINVAL, 0, false, 0},
      {"4 data bits", line(9600, 4, 0, 1, 0), EINVAL, 0, false, 0},
      {"921600", line(921600, 8, 0, 1, 0), 0, B921600 | CS8, false, 921600},
      {"a rate without a code", line(250000, 8, 0, 1, 0), 0, custom | CS8, false, 250000},
      {"rate 0", line(0, 8, 0, 1, 0), EINVAL, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    TerminalSettings block;
    // What a previous configuration left behind must go.
    block.control_flags = B4800 | CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD;
    block.input_flags = IXON | IXOFF | IXANY;
    const TerminalSettings before = block;
    ASSERT_EQ(lumo::serial::apply_line_settings(block, c.line), c.error);
    if (c.error != 0) {
      EXPECT_EQ(block.control_flags, before.control_flags);  // unchanged
      EXPECT_EQ(block.input_flags, before.input_flags);
      continue;
    }
    EXPECT_EQ(block.control_flags & kLineBits, c.control);
    EXPECT_EQ(block.control_flags & CIBAUD, 0u);  // the input speed follows the output speed
    EXPECT_EQ(block.control_flags & CREAD, static_cast<uint32_t>(CREAD));
    EXPECT_EQ(block.input_speed, c.speed);
    EXPECT_EQ(block.output_speed, c.speed);
    EXPECT_EQ(block.input_flags & IXANY, 0u);
    EXPECT_EQ(block.input_flags & (IXON | IXOFF), c.software_flow ? static_cast<uint32_t>(IXON | IXOFF) : 0u);
    if (c.software_flow) {
      EXPECT_EQ(block.control_chars[VSTART], 0x11);
      EXPECT_EQ(block.control_chars[VSTOP], 0x13);
    }
  }
}

TEST(SerialSettings, RawModeMovesBytesUntouched) {
  TerminalSettings block;
  block.input_flags = ICRNL | INLCR | IGNCR | ISTRIP | IXANY | BRKINT | PARMRK | INPCK | IGNPAR;
  block.output_flags = OPOST | ONLCR;
  block.local_flags = ICANON | ECHO | ECHONL | ISIG | IEXTEN;
  block.control_chars[VMIN] = 1;
  block.control_chars[VTIME] = 5;
  lumo::serial::make_raw(block);
  EXPECT_EQ(block.input_flags, static_cast<uint32_t>(IGNPAR));
  EXPECT_EQ(block.output_flags & OPOST, 0u);
  EXPECT_EQ(block.local_flags, 0u);
  EXPECT_EQ(block.control_flags & (CLOCAL | CREAD), static_cast<uint32_t>(CLOCAL | CREAD));
  EXPECT_EQ(block.control_chars[VMIN], 0);
  EXPECT_EQ(block.control_chars[VTIME], 0);
}

}  // namespace
