// The one application object of the desktop program's benchmarks, created by whichever benchmark runs first,
// so widget and data-path benchmarks share one program.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "dv_global.h"
#include "startup.h"
#include "virtual_display.h"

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

// For the benchmarks that show the web map: on an X server of their own, a virtual one of a common screen's size
// that draws everything in software (as on a machine without a GPU: a virtual machine or a remote desktop), with
// the web engine's sandbox off. Without the server the application is made offscreen, where those benchmarks
// skip.
inline void startDisplayApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kDotsPerInch = 96;
  // It serves the application, which lives until the process ends.
  static const dv::test::VirtualDisplay display(QSize(kScreenWidth, kScreenHeight), kDotsPerInch);
  qputenv("QT_QPA_PLATFORM", display.name().isEmpty() ? "offscreen" : "xcb");
  qputenv("DISPLAY", display.name().toLatin1());
  // These benchmarks need the real web engine, which refuses to start as root (as benchmarks run here) with its
  // sandbox on: its own switch turns the sandbox off. Nothing else of the engine's is changed, so it draws as it
  // does for a user.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  createBenchApplication();
  QApplication::setFont(programFont());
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
