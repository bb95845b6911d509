// The crash handler always ends the process, even when writing the dump faults.
#include "crash_dump_handler.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "crash_child.h"

namespace {

using namespace dv::test;

// Keeps the page that goes away clear of the frames below it.
constexpr std::size_t kPaddingBytes = 4 * 4096;

// The page holding the caller's return address goes away before the abort: the dump's stack walk faults
// when it reaches the caller.
[[gnu::noinline]] void abortWithUnreadableCaller(void* callersReturnAddress) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(callersReturnAddress) & ~(page - 1);
  ::munmap(reinterpret_cast<void*>(start), page);
  std::abort();
}

[[gnu::noinline]] void abortInAFrameTheStackWalkCannotRead() {
  volatile char padding[kPaddingBytes] = {};
  if (padding[0] != 0) return;
  abortWithUnreadableCaller(static_cast<char*>(__builtin_frame_address(0)) + sizeof(void*));
}

TEST(CrashDumpHandler, AFaultWhileTheDumpIsWrittenEndsTheProcessWithWhatWasWritten) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("dump/20250105090307");
  // On a thread's stack: the main thread's would grow into the hole again.
  const int status = crashInChild(folder, [] { std::thread(abortInAFrameTheStackWalkCannotRead).join(); });
  ASSERT_NE(status, -1) << "the crashed process did not end";
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  const QStringList dumps = dumpsIn(folder);
  ASSERT_EQ(dumps.size(), 1);
  QFile dump(QDir(folder).filePath(dumps.first()));
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dump.readAll().startsWith("DRAVO2 crash dump\nsignal: 6 (SIGABRT)\n"));
}

}  // namespace
