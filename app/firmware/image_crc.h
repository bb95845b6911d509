// The CRC the firmware pages show for an image: CRC-32 over the image's length as four little-endian bytes
// followed by the image, the figure the flasher sends with it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

std::uint32_t imageCrc(const QByteArray& image);

// The size (decimal) and CRC (upper-case hexadecimal, no leading zeros) the pages show for the file at `path`;
// false, leaving both unset, when it cannot be read.
bool imageFacts(const QString& path, QString& size, QString& crc);
