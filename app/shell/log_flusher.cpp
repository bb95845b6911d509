#include "log_flusher.h"

#include <spdlog/spdlog.h>

#include "background_thread.h"

LogFlusher::LogFlusher(std::chrono::milliseconds interval)
    : thread(startProgramThread([this, interval] { run(interval); })) {}

LogFlusher::~LogFlusher() { stop(); }

void LogFlusher::stop() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
}

void LogFlusher::run(std::chrono::milliseconds interval) {
  std::unique_lock lock(mutex);
  while (!wake.wait_for(lock, interval, [this] { return stopping; })) {
    lock.unlock();
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    lock.lock();
  }
}
