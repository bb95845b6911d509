#pragma once

#include <QByteArray>
#include <QString>

// Bytes of a catalogue HEX text: hexadecimal digits of either case, two to a byte, high digit first, paired
// from the end (an odd count leaves the first digit alone as the first byte); every other character is
// skipped, so blanks and parentheses do not matter.
QByteArray modeInfoHexBytes(const QString& text);
