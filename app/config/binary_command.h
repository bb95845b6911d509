// A binary command of the configuration window (an RTCM 3, RBX or FusionEngine frame) as its pages build it:
// the frame as hexadecimal text, which the window logs, and its bytes, which it sends. A command the page's
// values cannot make is refused: nothing is sent, and the reason is logged instead.
#pragma once

#include <QByteArray>
#include <QString>

struct BinaryCommand {
  QString text;  // two upper-case hexadecimal digits a byte, separated by blanks
  QByteArray bytes;
  QString refusal;  // empty unless refused
};

// The bytes as two upper-case hexadecimal digits each, separated by single blanks.
QString hexText(const QByteArray& bytes);
// The bytes of hexadecimal text: pairs of digits, anything else (blanks) skipped.
QByteArray bytesOfHexText(const QString& text);
// A command of these bytes, logged as they are.
BinaryCommand binaryCommand(const QByteArray& bytes);
// A command that sends nothing.
BinaryCommand refusedCommand(const QString& reason);
