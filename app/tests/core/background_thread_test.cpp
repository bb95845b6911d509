#include "background_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "crash_child.h"

namespace {

using namespace dv::test;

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

namespace overflow {

constexpr std::size_t kFrameBytes = 1024;
volatile bool deeper = true;

[[gnu::noinline]] int recurse(int depth) {
  volatile char frame[kFrameBytes];
  frame[0] = static_cast<char>(depth);
  return deeper ? recurse(depth + 1) + frame[0] : 0;
}

void run() { recurse(0); }

}  // namespace overflow

struct ThreadStart {
  const char* name;
  std::function<void()> overflowOnANewThread;
};

// Every way the program starts a thread gives it a stack of its own for the crash handler.
const ThreadStart kThreadStarts[] = {
    {"program thread", [] { startProgramThread(overflow::run).join(); }},
    {"background QThread",
     [] {
       QThread* thread = QThread::create(overflow::run);
       startBackgroundThread(*thread);
       thread->wait();
     }},
    {"program QThread",
     [] {
       QThread* thread = QThread::create(overflow::run);
       startProgramThread(*thread);
       thread->wait();
     }},
};

TEST(BackgroundThread, AStackOverflowOnAStartedThreadLeavesOnePrivateDump) {
  for (const ThreadStart& start : kThreadStarts) {
    SCOPED_TRACE(start.name);
    QTemporaryDir dir;
    const QString folder = dir.filePath("dump/20250105090307");
    const int status = crashInChild(folder, start.overflowOnANewThread);
    ASSERT_NE(status, -1) << "the crashed process did not end";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const QStringList dumps = dumpsIn(folder);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(QDir(folder).filePath(dumps.first())), 0600u);
  }
}

}  // namespace
