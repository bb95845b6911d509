#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

// The folder beside the program where the flasher and its download agents are installed.
inline const QString kFlasherFolder = QStringLiteral("firmware");
// Begin addresses and image checksums are written in hexadecimal on the pages and in the download lists.
inline constexpr int kHexBase = 16;

// A download list names each image in a "rom:" block of "file:", "name:" and "begin_address:" lines.
inline const QByteArray kRomEntryKey = QByteArrayLiteral("rom:");
inline const QByteArray kRomFileKey = QByteArrayLiteral("file:");
inline const QByteArray kRomNameKey = QByteArrayLiteral("name:");
inline const QByteArray kRomBeginAddressKey = QByteArrayLiteral("begin_address:");

// The bytes of the image file at `path`; empty when it cannot be read.
QByteArray readImageFile(const QString& path);

}  // namespace dv
