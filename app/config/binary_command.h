// A binary command of the configuration window (an RTCM 3, RBX or FusionEngine frame) as its pages build it:
// the frame as hexadecimal text, which the window logs, and its bytes, which it sends. A command the page's
// values cannot make is refused: nothing is sent, and the reason is logged instead.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct BinaryCommand {
  QString text;  // two upper-case hexadecimal digits a byte, separated by blanks
  QByteArray bytes;
  QString refusal;  // empty unless refused
  QString label;    // logged in front of the text, if any
};

// The low byte of `value` appended; its `size` low bytes, least significant first.
void appendByte(QByteArray& bytes, uint32_t value);
void appendLittleEndian(QByteArray& bytes, uint32_t value, int size);

// The value of a list's entry; the type's zero for an entry outside the list.
template <typename T, std::size_t N>
T entryValue(const std::array<T, N>& values, int entry) {
  return entry >= 0 && entry < static_cast<int>(N) ? values[static_cast<std::size_t>(entry)] : T{};
}

// The bytes as two upper-case hexadecimal digits each, separated by single blanks.
QString hexText(const QByteArray& bytes);
// The bytes of hexadecimal text: pairs of digits, anything else (blanks) skipped.
QByteArray bytesOfHexText(const QString& text);
// A command of these bytes, logged as they are.
BinaryCommand binaryCommand(const QByteArray& bytes);
// A command that sends nothing.
BinaryCommand refusedCommand(const QString& reason);
