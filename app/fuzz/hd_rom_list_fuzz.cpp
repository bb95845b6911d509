// DRAVO2's reader of an HD8120 package's configuration file over any file content: it never fails, reads no
// more entries than the content has "rom:" blocks, and names every image below the file's folder.
#include <QBuffer>
#include <QDir>
#include <cstdlib>

#include "hd_rom_list.h"

namespace {
const QString kFolder = QStringLiteral("/nonexistent-package");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QBuffer file(&text);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  const QList<HdRomEntry> entries = readHdRomList(file, kFolder);
  if (entries.size() > text.count("rom:")) std::abort();
  for (const HdRomEntry& entry : entries) {
    if (!entry.filePath.isEmpty() && !QDir::cleanPath(entry.filePath).startsWith(kFolder + '/')) std::abort();
    if (!entry.data.isEmpty()) std::abort();
  }
  return 0;
}
