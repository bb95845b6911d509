#include "running_copies.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cstddef>

namespace dv {
namespace {

// The count runs on the way to the program log, over every process of the machine (often hundreds of kernel
// threads): one system call per process with an executable link, three without.
constexpr std::size_t kNameCapacity = PATH_MAX;

bool isProcessNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

QString executableName(int procFd, const QByteArray& process) {
  std::array<char, kNameCapacity> target;  // only the bytes read are used
  const ssize_t length = readlinkat(procFd, (process + "/exe").constData(), target.data(), target.size());
  if (length <= 0) return {};
  const char* const end = target.data() + length;
  const char* name = end;
  while (name != target.data() && name[-1] != '/') --name;
  return QFile::decodeName(QByteArray(name, static_cast<int>(end - name)));
}

QString commandName(int procFd, const QByteArray& process) {
  const int fd = openat(procFd, (process + "/comm").constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::array<char, kNameCapacity> text;
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = read(fd, text.data() + length, text.size() - length);
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  close(fd);
  return QString::fromLocal8Bit(text.data(), static_cast<int>(length)).trimmed();
}

QString imageName(int procFd, const QByteArray& process) {
  const QString exe = executableName(procFd, process);
  return exe.isEmpty() ? commandName(procFd, process) : exe;
}

}  // namespace

int countRunningCopies(const QString& appName, const QString& procRoot) {
  DIR* const root = opendir(QFile::encodeName(procRoot).constData());
  if (root == nullptr) return 0;
  const int procFd = dirfd(root);
  int count = 0;
  while (const dirent* entry = readdir(root)) {
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    if (!isProcessNumber(entry->d_name)) continue;
    count += imageName(procFd, QByteArray(entry->d_name)).count(appName, Qt::CaseSensitive);
  }
  closedir(root);
  return count;
}

}  // namespace dv
