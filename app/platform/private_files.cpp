#include "private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

namespace dv {
namespace {

QByteArray localPath(const QString& path) { return QFile::encodeName(path); }

bool isFolder(const QByteArray& path) {
  struct stat info {};
  return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool makePrivateFolder(const QString& path) {
  const QByteArray local = localPath(path);
  if (::mkdir(local.constData(), kPrivateFolderMode) == 0) return true;
  if (errno != EEXIST || !isFolder(local)) return false;
  ::chmod(local.constData(), kPrivateFolderMode);
  return true;
}

void narrowPrivateFolder(const QString& path) {
  const QByteArray local = localPath(path);
  if (isFolder(local)) ::chmod(local.constData(), kPrivateFolderMode);
}

int openPrivateFile(const QString& path, int flags) {
  const int fd = ::open(localPath(path).constData(), flags | O_CLOEXEC, kPrivateFileMode);
  if (fd >= 0) ::fchmod(fd, kPrivateFileMode);
  return fd;
}

bool touchPrivateFile(const QString& path) {
  const int fd = openPrivateFile(path, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void makeDescriptorPrivate(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  ::fchmod(fd, kPrivateFileMode);
}

spdlog::file_event_handlers privateLogFileEvents() {
  spdlog::file_event_handlers events;
  // The library opens the file without close-on-exec; the handler sets it at once, so only a child started in
  // that moment could inherit the descriptor.
  events.before_open = [](const spdlog::filename_t& file) { touchPrivateFile(QFile::decodeName(file.c_str())); };
  events.after_open = [](const spdlog::filename_t&, std::FILE* stream) { makeDescriptorPrivate(::fileno(stream)); };
  return events;
}

}  // namespace dv
