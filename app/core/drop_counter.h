// Counts what a full ring had to drop and reports the running total in the program log, at most once per
// second, so that lost data is visible without flooding the log. Used from the ring's producer thread only;
// `total` may be read from any thread.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <string>

class DropCounter {
 public:
  // `ring` and `items` name the ring and what it holds in the report, e.g. "parser ring" and "chunks";
  // `reason` says why items were dropped.
  DropCounter(std::string ring, std::string items, std::string reason = "full");
  ~DropCounter();

  void drop(quint64 count = 1);
  // Reports drops not yet reported once the interval has passed; cheap when there are none.
  void reportPending();
  quint64 total() const { return m_total.load(std::memory_order_relaxed); }

 private:
  void report();

  const std::string m_ring;
  const std::string m_items;
  const std::string m_reason;
  std::atomic<quint64> m_total{0};
  quint64 m_reported = 0;
  std::chrono::steady_clock::time_point m_lastReport{};
};
