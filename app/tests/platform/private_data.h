// What the tests of the program's own data look at: the modes of its folders and files, and whether a child
// program would inherit a descriptor of them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace dv::test {

inline mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Every folder below and including `root` that is not 0700 and every file that is not 0600, with its mode.
inline QStringList notPrivate(const QString& root) {
  QStringList found;
  const auto check = [&found](const QString& path) {
    const mode_t expected = QFileInfo(path).isDir() ? 0700 : 0600;
    const mode_t mode = modeOf(path);
    if (mode != expected) found << path + QStringLiteral(" ") + QString::number(mode, 8);
  };
  check(root);
  QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) check(entries.next());
  return found;
}

// The files below `root` that this process holds open.
inline QStringList openFilesUnder(const QString& root) {
  QStringList found;
  const QDir descriptors(QStringLiteral("/proc/self/fd"));
  const QString prefix = QDir(root).canonicalPath() + QLatin1Char('/');
  for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System)) {
    const QString target = QFileInfo(descriptors.filePath(fd)).symLinkTarget();
    if (target.startsWith(prefix)) found << fd;
  }
  return found;
}

// Descriptors of files below `root` without close-on-exec, read from /proc/self/fdinfo, by their file.
inline QStringList inheritableUnder(const QString& root) {
  QStringList found;
  for (const QString& fd : openFilesUnder(root)) {
    QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
    if (!info.open(QIODevice::ReadOnly)) continue;
    for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
      if (!line.startsWith("flags:")) continue;
      if ((line.mid(6).trimmed().toUInt(nullptr, 8) & O_CLOEXEC) == 0) {
        found << QFileInfo(QStringLiteral("/proc/self/fd/") + fd).symLinkTarget();
      }
    }
  }
  return found;
}

}  // namespace dv::test
