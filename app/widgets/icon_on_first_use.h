// Icons read from their picture files when first drawn or measured. A file added to an icon is decoded (an SVG
// parsed) at once, which a window made at start and drawn later need not pay for yet.
#pragma once

#include <QIcon>
#include <QString>
#include <QVector>

// One picture file of an icon and the mode and state it serves.
struct IconFile {
  QString path;
  QIcon::Mode mode = QIcon::Normal;
  QIcon::State state = QIcon::Off;
};

// The icon the files added in order give, the files read on the icon's first use.
QIcon iconOnFirstUse(const QVector<IconFile>& files);
// The icon QIcon(file) gives: one file serving the normal, off state.
QIcon iconOnFirstUse(const QString& file);
