#include "flasher_files.h"

#include <QFile>

namespace dv {

QByteArray readImageFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace dv
