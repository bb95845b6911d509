#include "database_files.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kWriteAheadLogSuffix[] = ".wal";

void removeFile(const QString& path) {
  if (QFileInfo(path).isFile()) QFile::remove(path);
}

}  // namespace

void removeDatabaseFiles(const QString& path) {
  removeFile(path);
  removeFile(path + kWriteAheadLogSuffix);
}
