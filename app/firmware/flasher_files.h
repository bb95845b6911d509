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

// An image file that a package's list names.
struct PackageImage {
  // Not a regular file inside the package folder, or longer than the flasher takes; a warning line says which.
  bool refused = false;
  QByteArray data;  // the file's bytes; empty when it cannot be read or is refused
};

// Reads the image at `path`, which the list of the package in `folder` names, when it is a regular file inside
// that folder of at most `limit` bytes.
PackageImage readPackageImage(const QString& path, const QString& folder, qint64 limit);

}  // namespace dv
