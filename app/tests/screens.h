// Pictures of what a user sees: a test saves its view as "<name>.png" in build/screens/.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QWidget>

inline bool savePicture(const QPixmap& picture, const QString& name) {
  const QDir folder(QStringLiteral(DRAVO_SCREENS_DIR));
  return folder.mkpath(QStringLiteral(".")) && picture.save(folder.filePath(name + QStringLiteral(".png")));
}

inline bool saveScreen(QWidget* widget, const QString& name) { return savePicture(widget->grab(), name); }
