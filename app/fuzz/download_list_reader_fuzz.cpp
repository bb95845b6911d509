// DRAVO2's reader of a package's download list over any file content: it never fails, and every entry it gives
// names a plain file in the list's own folder.
#include <QBuffer>
#include <cstdlib>

#include "flash_download_config.h"

namespace {
const QString kFolder = QStringLiteral("/nonexistent-package/");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QBuffer list(&text);
  if (!list.open(QIODevice::ReadOnly)) std::abort();
  const FlashDownloadConfig config = readFlashDownloadConfig(list, kFolder);
  for (const FlashDownloadEntry& entry : config.entries) {
    if (!entry.filePath.startsWith(kFolder)) std::abort();
    const QString name = entry.filePath.mid(kFolder.size());
    if (name.isEmpty() || name == ".." || name == "." || name.contains('/') || name.contains('\\') ||
        name.contains(',') || !entry.data.isEmpty()) {
      std::abort();
    }
  }
  return 0;
}
