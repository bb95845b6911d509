#include "flasher_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dv {

namespace {

// Whether `path` names something below `folder`, by its text.
bool below(const QString& path, const QString& folder) {
  QString root = QDir::cleanPath(folder);
  if (!root.endsWith('/')) root += '/';
  return QDir::cleanPath(path).startsWith(root);
}

}  // namespace

PackageImage readPackageImage(const QString& path, const QString& folder, qint64 limit) {
  PackageImage image;
  const QFileInfo info(path);
  // Links are followed to where they lead: a link to a device or out of the package is refused too.
  const bool inside = below(path, folder) && (!info.exists() || below(info.canonicalFilePath(),
                                                                        QFileInfo(folder).canonicalFilePath()));
  // Only a regular file is opened: a pipe or a device could be read for ever.
  if (!inside || (info.exists() && !info.isFile())) {
    qWarning("Firmware file refused, not a regular file inside the package folder: %s", qUtf8Printable(path));
    image.refused = true;
    return image;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return image;
  // Measured first and read no further than the limit, should the file grow in between.
  const qint64 measured = file.size();
  if (measured <= limit) image.data = file.read(limit + 1);
  if (measured > limit || image.data.size() > limit) {
    qWarning("Firmware too large: %s", qUtf8Printable(path));
    image.data.clear();
    image.refused = true;
  }
  return image;
}

}  // namespace dv
