// DRAVO2's reader of an HD8120 firmware package's configuration file: "image:" lines give the image type of
// the rom list that follows them, and each "rom:" block of a list names one image by its "file:", "name:" and
// "begin_address:" lines, in that order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

struct HdRomEntry {
  quint32 imageType = 0;  // 2 and 4 are the two images a download can carry
  QString filePath;       // the file's folder, "/", and the entry's "file:" value
  QByteArray data;        // the image; only its length is used
  QString name;
  quint32 beginAddress = 0;
};

// The entries of the file at `path`, in file order; none when it cannot be read.
QList<HdRomEntry> readHdRomList(const QString& path);
// The entries read from `file`; image files are looked up under `folder` (without its closing "/"). An entry
// whose file is not a regular file inside that folder, or is larger than the flasher's package buffer, is left
// out with a warning line.
QList<HdRomEntry> readHdRomList(QIODevice& file, const QString& folder);
