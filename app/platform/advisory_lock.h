// Exclusive advisory locks (flock) that tell running copies of the program apart: a copy holds its lock
// for as long as it runs, and the system drops it when the process ends, however it ends.
#pragma once

#include <QString>
#include <functional>

namespace dv {

class AdvisoryLock {
 public:
  enum class Result { Locked, HeldElsewhere, Unavailable };

  AdvisoryLock() = default;
  ~AdvisoryLock();
  AdvisoryLock(AdvisoryLock&& other) noexcept;
  AdvisoryLock& operator=(AdvisoryLock&& other) noexcept;
  AdvisoryLock(const AdvisoryLock&) = delete;
  AdvisoryLock& operator=(const AdvisoryLock&) = delete;

  // Opens (creating when missing) the file at `path` and takes its lock without waiting. Unavailable when
  // the file cannot be opened or locked for any reason other than another holder.
  Result tryLock(const QString& path);
  bool isLocked() const { return fd >= 0; }
  // Deletes the lock file, still holding it, and lets go: for a name that no copy will look for again.
  void removeAndRelease();

 private:
  void release();

  int fd = -1;
  QString lockedPath;
};

// The first of the candidates first, first+1, ... whose lock file is free, with that lock held. When no
// lock can be taken at all (the folder is read-only, say), `first` unlocked: locking is a courtesy between
// copies and must never stop the program.
struct NumberedLock {
  int number = 0;
  AdvisoryLock lock;
};
NumberedLock lockFirstFree(int first, const std::function<QString(int)>& lockPathOf);

}  // namespace dv
