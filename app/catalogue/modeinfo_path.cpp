#include "modeinfo_path.h"

#include <QDir>
#include <QFileInfo>

#include "dv_global.h"

namespace {
const QString kCatalogueFile = QStringLiteral("ModeInfo.json");
}  // namespace

QString modeInfoPath() { return QFileInfo(dv_global::instance()->configPath()).absoluteDir().filePath(kCatalogueFile); }
