// The one application object of the desktop program's benchmarks: a QApplication on the offscreen platform,
// created by whichever benchmark runs first, so widget and data-path benchmarks share one program. It carries
// the program's font, as in the program.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "dv_global.h"
#include "startup.h"

inline void ensureApplication() {
  static int argc = 1;
  static char program[] = "app_bench";
  static char* argv[] = {program, nullptr};
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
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
