#include "ring_drop_log.h"

#include <chrono>
#include <limits>
#include <spdlog/spdlog.h>

namespace dv {

namespace {

constexpr std::int64_t kLogIntervalMs = 1000;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RingDropLog::RingDropLog(const char* ringName, const char* unit)
    : ringName(ringName), unit(unit), lastLogMs(std::numeric_limits<std::int64_t>::min() / 2) {}

void RingDropLog::add(std::uint64_t count) {
  if (count == 0) return;
  const std::uint64_t total = droppedTotal.fetch_add(count, std::memory_order_relaxed) + count;
  const std::int64_t now = nowMs();
  std::int64_t last = lastLogMs.load(std::memory_order_relaxed);
  if (now - last < kLogIntervalMs || !lastLogMs.compare_exchange_strong(last, now, std::memory_order_relaxed)) {
    return;
  }
  spdlog::warn("{} full: {} {} dropped so far", ringName, total, unit);
}

}  // namespace dv
