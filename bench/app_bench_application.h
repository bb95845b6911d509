// The one application object of the desktop program's benchmarks: a QApplication on the offscreen platform,
// created by whichever benchmark runs first, so widget and data-path benchmarks share one program.
#pragma once

#include <QApplication>

inline void ensureApplication() {
  static int argc = 1;
  static char program[] = "app_bench";
  static char* argv[] = {program, nullptr};
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
}
