#include "delay.h"

#include <QEventLoop>
#include <QTimer>

void delay(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
