#include "control_line_command.h"

#include <gtest/gtest.h>

namespace {

using Line = ControlLineCommand::Line;

TEST(ControlLineCommand, NamesTheLineAndItsLevel) {
  const struct {
    QByteArray block;
    Line line;
    bool on;
  } cases[] = {
      {"$PRVLDRAVO,DTR,1*3A\r\n", Line::DataTerminalReady, true},
      {"$PRVLDRAVO,RTS,0*2B\r\n", Line::RequestToSend, false},
      {"$PRVLDRAVO,RTS,2*00\r\n", Line::RequestToSend, false},  // only 1 switches on
      {"$PRVLDRAVO,DTR*22\r\n", Line::None, false},             // no value: nothing at all
      {"$PRVLDRAVO,dtr,1*3A\r\n", Line::None, false},           // names are exact
      {"$PRVLDRAVO,CTS,1*3A\r\n", Line::None, false},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(isControlLineCommand(c.block)) << c.block.constData();
    const ControlLineCommand command = parseControlLineCommand(c.block);
    EXPECT_EQ(command.line, c.line) << c.block.constData();
    EXPECT_EQ(command.on, c.on) << c.block.constData();
  }
  EXPECT_FALSE(isControlLineCommand("$PRVLVERNO*58\r\n"));
}

}  // namespace
