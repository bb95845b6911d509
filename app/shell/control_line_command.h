// The console's local command "$PRVLDRAVO,<line>,<value>*..." sets the port's DTR or RTS line instead of being
// sent to the module.
#pragma once

#include <QByteArray>

struct ControlLineCommand {
  enum class Line { None, DataTerminalReady, RequestToSend };
  Line line = Line::None;  // None: the block names no line the command knows; it is dropped
  bool on = false;
};

// Whether a block typed into the console is the local command (it is then never sent).
bool isControlLineCommand(const QByteArray& block);
// The line and level the command asks for: value 1 switches the line on, any other value off.
ControlLineCommand parseControlLineCommand(const QByteArray& block);
