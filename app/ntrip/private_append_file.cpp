#include "private_append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>

#include "private_files.h"

PrivateAppendFile::~PrivateAppendFile() { close(); }

void PrivateAppendFile::setPath(const QString& newPath) {
  close();
  path = newPath;
}

void PrivateAppendFile::append(const QByteArray& bytes) {
  if (fd < 0) {
    dv::makePrivateFolder(QFileInfo(path).path());
    fd = dv::openPrivateFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return;
  }
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written <= 0) return;
    data += written;
    left -= written;
  }
}

void PrivateAppendFile::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}
