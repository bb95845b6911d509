#include "local_clock.h"

QDateTime LocalClock::now() {
  const auto taken = std::chrono::steady_clock::now();
  if (!m_hasOffset || taken - m_offsetTaken >= kOffsetRefresh) {
    m_offsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    m_offsetTaken = taken;
    m_hasOffset = true;
    m_last = QDateTime();
  }
  const qint64 milliseconds = QDateTime::currentMSecsSinceEpoch();
  if (!m_last.isValid() || m_last.toMSecsSinceEpoch() != milliseconds) {
    m_last = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::OffsetFromUTC, m_offsetSeconds);
  }
  return m_last;
}
