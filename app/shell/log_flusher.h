// Flushes every logger of the program at a steady interval, on a thread of the program's own (so that a crash
// on it still leaves a dump), until it is stopped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class LogFlusher {
 public:
  explicit LogFlusher(std::chrono::milliseconds interval);
  ~LogFlusher();
  LogFlusher(const LogFlusher&) = delete;
  LogFlusher& operator=(const LogFlusher&) = delete;

  // Ends the thread at once, before the loggers go; a second call does nothing.
  void stop();

 private:
  void run(std::chrono::milliseconds interval);

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};
