// DRAVO2's reader of a firmware package's download list ("flash_download.cfg"): the address type, then one
// entry per "rom:" block with its "file:", "name:" and "begin_address:" lines in that order. The flasher reads
// the same lists with its own reader; an entry whose file the flasher would not take by name is left out here,
// so every image the page offers is one the flasher accepts. An entry whose file is not a regular file inside
// the list's folder, or is longer than the chip's flash, is left out too (with a warning line).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

struct FlashDownloadEntry {
  QString filePath;  // the list's folder, "/", and the entry's file name
  QString name;
  qint32 beginAddress = 0;
  QByteArray data;  // the image; only its length is used
};

struct FlashDownloadConfig {
  QString addressType;
  QList<FlashDownloadEntry> entries;
};

// Reads the list at `path`; an empty result when it cannot be opened.
FlashDownloadConfig readFlashDownloadConfig(const QString& path);
// Reads a list from `list`; image files are looked up under `folderPrefix` (a folder with its closing "/").
FlashDownloadConfig readFlashDownloadConfig(QIODevice& list, const QString& folderPrefix);
