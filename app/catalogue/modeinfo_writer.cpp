#include "modeinfo_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "default_modeinfo.h"
#include "private_files.h"

namespace {

constexpr char kCataloguePath[] = "./Config/ModeInfo.json";
constexpr char kCatalogueFolder[] = "./Config";

// The two status lines are GBK bytes, written as they are.
constexpr char kSuccessLine[] = "JSON\xce\xc4\xbc\xfe\xd0\xb4\xc8\xeb\xb3\xc9\xb9\xa6\n";
constexpr char kFailureLine[] = "\xce\xde\xb7\xa8\xb4\xb4\xbd\xa8\xbb\xf2\xd0\xb4\xc8\xeb\xce\xc4\xbc\xfe\n";

enum class Presence { Absent, Present, Unknown };

// Follows symbolic links; any kind of entry counts as present, and only "not found" answers as absent.
Presence presence(const char* path) {
  struct stat info;
  if (::stat(path, &info) == 0) return Presence::Present;
  return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
}

void printLine(std::FILE* stream, const char* line) {
  std::fputs(line, stream);
  std::fflush(stream);
}

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeCatalogue(const std::string& text) {
  const int fd = dv::openPrivateFile(QString::fromLatin1(kCataloguePath), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  const bool written = writeAll(fd, text);
  const bool closed = ::close(fd) == 0;
  if (written && closed) return true;
  // A cut-off catalogue would count as present at every later start; without it the next start tries again.
  ::unlink(kCataloguePath);
  return false;
}

}  // namespace

void writeDefaultModeInfo() {
  switch (presence(kCataloguePath)) {
    case Presence::Present:
      return;
    case Presence::Unknown:
      printLine(stderr, kFailureLine);
      return;
    case Presence::Absent:
      break;
  }
  // Another process may create the folder meanwhile; any failure here shows when the file is opened.
  if (presence(kCatalogueFolder) == Presence::Absent) dv::makePrivateFolder(QString::fromLatin1(kCatalogueFolder));

  bool written = false;
  try {
    written = writeCatalogue(defaultModeInfoText());
  } catch (...) {
    written = false;  // the start-up must go on whatever happens here
  }
  printLine(written ? stdout : stderr, written ? kSuccessLine : kFailureLine);
}
