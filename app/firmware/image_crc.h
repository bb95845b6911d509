// The CRC the firmware pages show for an image: CRC-32 over the image's length as four little-endian bytes
// followed by the image, the figure the flasher sends with it.
#pragma once

#include <QByteArray>
#include <cstdint>

std::uint32_t imageCrc(const QByteArray& image);
