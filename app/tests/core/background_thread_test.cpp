#include "background_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QThread>

namespace {

int ownNiceness() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

TEST(BackgroundThread, RunsItsWorkBelowTheStartingThread) {
  QThread thread;
  QObject worker;
  worker.moveToThread(&thread);
  startBackgroundThread(thread);
  int seen = 0;
  QMetaObject::invokeMethod(&worker, [&seen] { seen = ownNiceness(); }, Qt::BlockingQueuedConnection);
  thread.quit();
  ASSERT_TRUE(thread.wait());
  EXPECT_GT(seen, ownNiceness());
}

}  // namespace
