#pragma once

#include <QString>

namespace dv {

// The folder beside the program where the flasher and its download agents are installed.
inline const QString kFlasherFolder = QStringLiteral("firmware");
// Begin addresses and image checksums are written in hexadecimal on the pages and in the download lists.
inline constexpr int kHexBase = 16;

}  // namespace dv
