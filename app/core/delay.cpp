#include "delay.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

void delay(int ms) {
  QEventLoop loop;
  // A coarse timer may end the wait up to 5 % early; a wait is a lower bound.
  QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}
