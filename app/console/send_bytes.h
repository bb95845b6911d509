// What a command entry sends: its text read as bytes per its format, the checksum text the send bar writes
// after a sentence or frame (NMEA XOR, RTCM 3 CRC-24Q), and the line endings.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "data_item.h"

struct LineEnding {
  const char* name;
  const char* bytes;
};

// Indexed by DataItem::Suffix.
extern const std::array<LineEnding, 5> lineEndingTable;

// `text` as bytes: Bin and Hex in chunks of 8 and 2 digits after the blanks are removed (a chunk that is no
// number gives 0, a short last chunk one byte more), Ascii as Latin-1.
QByteArray textBytes(const QString& text, int format);

// The checksum text for `text` (upper case, may be empty): for NMEA the two digits after a text that runs from
// '$' to '*'; for RTCM 3 a blank and the three CRC bytes as hex pairs when the byte count matches the frame's
// length field.
QString computeChecksumText(const QString& text, int format, int kind);

// The bytes to write for `item`; empty for a disabled item or one without data. A format or line ending out of
// range adds nothing.
QByteArray buildSendBytes(const DataItem& item);

// CRC-24Q of RTCM 3 over `length` bytes.
uint32_t crc24q(const uint8_t* data, int length);
