#include "control_line_command.h"

#include <QByteArrayList>

namespace {
constexpr char kCommand[] = "$PRVLDRAVO";
constexpr int kLineField = 1;
constexpr int kValueField = 2;
constexpr int kOn = 1;
}  // namespace

bool isControlLineCommand(const QByteArray& block) { return block.contains(kCommand); }

ControlLineCommand parseControlLineCommand(const QByteArray& block) {
  const QByteArrayList fields = block.split('*').first().split(',');
  ControlLineCommand command;
  if (fields.size() <= kValueField) return command;
  const QByteArray& line = fields.at(kLineField);
  if (line == "DTR") {
    command.line = ControlLineCommand::Line::DataTerminalReady;
  } else if (line == "RTS") {
    command.line = ControlLineCommand::Line::RequestToSend;
  } else {
    return command;
  }
  command.on = fields.at(kValueField).toInt() == kOn;
  return command;
}
