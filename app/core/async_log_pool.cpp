#include "async_log_pool.h"

#include <spdlog/async.h>

#include <cstddef>

#include "background_thread.h"

namespace {
constexpr std::size_t kQueuedRecords = 8192;
constexpr std::size_t kWriterThreads = 1;
}  // namespace

void prepareAsyncLogging() {
  if (!spdlog::thread_pool()) spdlog::init_thread_pool(kQueuedRecords, kWriterThreads, prepareProgramThread);
}
