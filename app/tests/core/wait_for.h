// Waiting on the test's thread for work done on other threads, delivering queued and blocking signals as
// they come.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "wait_bound.h"

constexpr int kWaitForMs = dravo_test::kWaitMs;

inline bool waitFor(const std::function<bool()>& done, int boundMs = kWaitForMs) {
  constexpr int kWakeMs = 50;  // bounds each wait for an event, so that the deadline is seen
  QTimer wake;
  wake.start(kWakeMs);
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.hasExpired(boundMs)) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// For work that comes in steps, as slow as the machine makes them: the bound applies to each step (a change of
// what `progress` gives), not to the whole.
template <typename Progress>
bool waitForSteps(const std::function<bool()>& done, Progress progress, int stepBoundMs = kWaitForMs) {
  while (!done()) {
    const auto seen = progress();
    if (!waitFor([&] { return done() || progress() != seen; }, stepBoundMs)) return false;
  }
  return true;
}
