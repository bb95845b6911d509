// What a child program writes on its standard output and standard error, each channel joined into whole lines
// of text (decoded as the system's 8-bit text), so that a line cut between two reads still shows once.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include "line_joiner.h"

class ChildOutput {
 public:
  // The whole lines that `chunk` completes on `channel`.
  QString take(QProcess::ProcessChannel channel, const QByteArray& chunk);
  // What is left on both channels, once the program has ended.
  QString flush();

 private:
  LineJoiner output;
  LineJoiner error;
};
