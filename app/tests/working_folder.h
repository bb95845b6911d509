// A test's own working folder: while it lives, the current directory and the settings file
// (Config/Config.ini) are in a temporary folder; afterwards both are what they were before.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "dv_global.h"

class WorkingFolder {
 public:
  WorkingFolder() : previousFolder(QDir::currentPath()), previousConfig(dv_global::instance()->configPath()) {
    inside = QDir::setCurrent(folder.path());
    dv_global::instance()->setConfigPath(folder.filePath(QStringLiteral("Config/Config.ini")));
  }
  ~WorkingFolder() {
    dv_global::instance()->setConfigPath(previousConfig);
    QDir::setCurrent(previousFolder);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  bool entered() const { return inside; }
  QString filePath(const QString& name) const { return folder.filePath(name); }

 private:
  QString previousFolder;
  QString previousConfig;
  QTemporaryDir folder;
  bool inside = false;
};
