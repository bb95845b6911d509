// The application object the data path's objects expect (timers, threads, queued calls), made once per
// benchmark program.
#pragma once

#include <QCoreApplication>

inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "app_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}
