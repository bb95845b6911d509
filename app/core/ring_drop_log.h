// Counts what a full ring had to drop and says so in the program log, with the running total, at most once a
// second, so that a lost byte or record never goes unnoticed and a flood of drops does not flood the log.
#pragma once

#include <atomic>
#include <cstdint>

namespace dv {

class RingDropLog {
 public:
  // ringName: how the log names the ring; unit: what it counts ("bytes", "chunks", ...). Both must outlive this.
  RingDropLog(const char* ringName, const char* unit);

  void add(std::uint64_t count);
  std::uint64_t total() const { return droppedTotal.load(std::memory_order_relaxed); }

 private:
  const char* ringName;
  const char* unit;
  std::atomic<std::uint64_t> droppedTotal{0};
  std::atomic<std::int64_t> lastLogMs;
};

}  // namespace dv
