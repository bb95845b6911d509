// The one application object of the desktop program's benchmarks, created by whichever benchmark runs first,
// so widget and data-path benchmarks share one program.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "dv_global.h"
#include "startup.h"

inline void createBenchApplication() {
  static int argc = 1;
  static char program[] = "app_bench";
  static char* argv[] = {program, nullptr};
  new QApplication(argc, argv);
}

// On the offscreen platform, with the program's font, as in the program.
inline void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  createBenchApplication();
  QApplication::setFont(programFont());
}

// For the benchmarks that show the web map: on the X display (run them under xvfb-run), with the web engine's
// sandbox off and no GPU, as in the map tests.
inline void startDisplayApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // These benchmarks need the real web engine, which refuses to start as root (as benchmarks run here) with its
  // sandbox on.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  createBenchApplication();
}

// Makes `folder` the working folder, with the program's settings and database in it, as a benchmark of the
// whole program wants; returns the folder it left.
inline QString enterBenchFolder(const QTemporaryDir& folder) {
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QDir().mkpath(QStringLiteral("Config"));
  QDir().mkpath(QStringLiteral("database"));
  dv_global::instance()->setConfigPath(folder.filePath(QStringLiteral("Config/Config.ini")));
  dv_global::instance()->setDatabasePath(folder.filePath(QStringLiteral("database/ DRAVO2-bench")));
  return previous;
}
