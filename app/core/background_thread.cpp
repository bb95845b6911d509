#include "background_thread.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {
// Niceness added to a background thread: well below the GUI thread, still far from idle-only.
constexpr int kBackgroundNiceness = 5;
}  // namespace

void startBackgroundThread(QThread& thread) {
  // Linux schedules ordinary threads by niceness alone (thread priorities do not apply to them), set per
  // thread by its id: the new thread sets its own as it starts.
  QObject::connect(
      &thread, &QThread::started, &thread,
      [] { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNiceness); },
      Qt::DirectConnection);
  thread.start(QThread::InheritPriority);
}
