// Waiting on the test's thread for work done on other threads, delivering queued and blocking signals as
// they come.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

constexpr int kWaitForMs = 10000;

inline bool waitFor(const std::function<bool()>& done) {
  constexpr int kWakeMs = 50;  // bounds each wait for an event, so that the deadline is seen
  QTimer wake;
  wake.start(kWakeMs);
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.hasExpired(kWaitForMs)) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}
