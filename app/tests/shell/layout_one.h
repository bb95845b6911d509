// Every view of Layout 1 (the first predefined layout of a 1920 x 1080 screen at 100 %) where that layout puts
// it, in a main window of the screen it is made for, whatever screen the tests run on.
#pragma once

#include <QMdiSubWindow>
#include <QSettings>
#include <QString>

#include "mainwindow.h"
#include "screen_layouts.h"

inline void openLayoutOne(MainWindow& window) {
  constexpr ScreenConfig kFullHd{1920, 1080, 100};
  const QString group = layoutGroupFor(kFullHd, 1);
  const QSettings layouts(QString::fromLatin1(kLayoutFile), QSettings::IniFormat);
  window.resize(kFullHd.width, kFullHd.height);
  for (QMdiSubWindow* subWindow : window.findChildren<QMdiSubWindow*>()) {
    if (subWindow->widget() == nullptr) continue;
    const QString key = group + QStringLiteral("/MDI/") + subWindow->widget()->windowTitle();
    if (!layouts.contains(key)) continue;
    subWindow->restoreGeometry(layouts.value(key).toByteArray());
    subWindow->move(subWindow->x(), layouts.value(key + QStringLiteral("_y")).toInt());
    subWindow->show();
    subWindow->widget()->show();
  }
}
