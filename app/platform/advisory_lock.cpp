#include "advisory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "private_files.h"

namespace dv {
namespace {
// Copies never come near this many at once; the bound keeps a misbehaving folder from looping forever.
constexpr int kMaxCandidates = 1000;
}  // namespace

AdvisoryLock::~AdvisoryLock() { release(); }

AdvisoryLock::AdvisoryLock(AdvisoryLock&& other) noexcept : fd(other.fd), lockedPath(std::move(other.lockedPath)) {
  other.fd = -1;
}

AdvisoryLock& AdvisoryLock::operator=(AdvisoryLock&& other) noexcept {
  if (this != &other) {
    release();
    fd = other.fd;
    lockedPath = std::move(other.lockedPath);
    other.fd = -1;
  }
  return *this;
}

AdvisoryLock::Result AdvisoryLock::tryLock(const QString& path) {
  release();
  // Close-on-exec: child programs must not keep a copy's lock alive after it ends.
  const int opened = openPrivateFile(path, O_RDWR | O_CREAT);
  if (opened < 0) return Result::Unavailable;
  if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(opened);
    return held ? Result::HeldElsewhere : Result::Unavailable;
  }
  fd = opened;
  lockedPath = path;
  return Result::Locked;
}

void AdvisoryLock::removeAndRelease() {
  if (fd < 0) return;
  // Removed while held: a copy that opened the old file meanwhile still finds it locked and moves on.
  QFile::remove(lockedPath);
  release();
}

void AdvisoryLock::release() {
  if (fd < 0) return;
  ::close(fd);  // closing the only descriptor drops the lock
  fd = -1;
}

NumberedLock lockFirstFree(int first, const std::function<QString(int)>& lockPathOf) {
  NumberedLock result;
  for (int number = first; number < first + kMaxCandidates; ++number) {
    switch (result.lock.tryLock(lockPathOf(number))) {
      case AdvisoryLock::Result::Locked:
        result.number = number;
        return result;
      case AdvisoryLock::Result::HeldElsewhere:
        continue;
      case AdvisoryLock::Result::Unavailable:
        break;
    }
    break;
  }
  result.number = first;
  return result;
}

}  // namespace dv
