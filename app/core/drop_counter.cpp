#include "drop_counter.h"

#include <spdlog/spdlog.h>

namespace {
constexpr std::chrono::seconds kReportInterval{1};
}  // namespace

DropCounter::DropCounter(std::string ring, std::string items, std::string reason)
    : m_ring(std::move(ring)), m_items(std::move(items)), m_reason(std::move(reason)) {}

DropCounter::~DropCounter() {
  if (total() != m_reported) report();
}

void DropCounter::drop(quint64 count) {
  if (count == 0) return;
  m_total.fetch_add(count, std::memory_order_relaxed);
  reportPending();
}

void DropCounter::reportPending() {
  if (total() == m_reported) return;
  if (std::chrono::steady_clock::now() - m_lastReport < kReportInterval) return;
  report();
}

void DropCounter::report() {
  m_reported = total();
  m_lastReport = std::chrono::steady_clock::now();
  // The program log is the default logger once it exists; at the very end of the process there may be none.
  if (const std::shared_ptr<spdlog::logger> log = spdlog::default_logger()) {
    log->warn("{} {}: {} {} dropped so far", m_ring, m_reason, m_reported, m_items);
  }
}
