#include "globe_viewer.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char kViewerProgram[] = "google-earth-pro";
const char* const kInstallPlaces[] = {"/opt/google/earth/pro/google-earth-pro", "/opt/google/earth/pro/googleearth",
                                      "/opt/google/earth/free/google-earth"};
}  // namespace

bool isRunnableFile(const QString& path) {
  const QFileInfo file(path);
  return file.isFile() && file.isExecutable();
}

QString installedGlobeViewer() {
  const QString onPath = QStandardPaths::findExecutable(QLatin1String(kViewerProgram));
  if (!onPath.isEmpty()) return onPath;
  for (const char* place : kInstallPlaces) {
    if (isRunnableFile(QLatin1String(place))) return QLatin1String(place);
  }
  return QString();
}
