#include "background_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "alternate_signal_stack.h"

namespace {
// Niceness added to a background thread's: well below the GUI thread, still far from idle-only.
constexpr int kBackgroundNiceness = 10;
constexpr int kLowestPriorityNiceness = 19;
}  // namespace

void prepareProgramThread() { dv::useAlternateSignalStack(); }

void startProgramThread(QThread& thread) {
  // The new thread sets itself up before anything else runs on it.
  QObject::connect(&thread, &QThread::started, &thread, prepareProgramThread, Qt::DirectConnection);
  thread.start(QThread::InheritPriority);
}

void startBackgroundThread(QThread& thread) {
  // Linux schedules ordinary threads by niceness alone (thread priorities do not apply to them), set per
  // thread by its id: the new thread lowers its own as it starts.
  QObject::connect(
      &thread, &QThread::started, &thread,
      [] {
        const id_t self = static_cast<id_t>(::gettid());
        errno = 0;
        const int current = ::getpriority(PRIO_PROCESS, self);
        if (errno != 0) return;
        ::setpriority(PRIO_PROCESS, self, std::min(current + kBackgroundNiceness, kLowestPriorityNiceness));
      },
      Qt::DirectConnection);
  startProgramThread(thread);
}

std::thread startProgramThread(std::function<void()> work) {
  return std::thread([work = std::move(work)] {
    prepareProgramThread();
    work();
  });
}
