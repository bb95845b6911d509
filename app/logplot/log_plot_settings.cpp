#include "log_plot_settings.h"

#include <QDir>
#include <QFileInfo>

#include "dv_global.h"

QString logplot::settingsFile(const QString& name) {
  return QFileInfo(dv_global::instance()->configPath()).absoluteDir().filePath(name);
}
