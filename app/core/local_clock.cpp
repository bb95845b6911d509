#include "local_clock.h"

QDateTime LocalClock::now() {
  const auto taken = std::chrono::steady_clock::now();
  if (!m_hasOffset || taken - m_offsetTaken >= kOffsetRefresh) {
    m_offsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    m_offsetTaken = taken;
    m_hasOffset = true;
  }
  return QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::OffsetFromUTC, m_offsetSeconds);
}
