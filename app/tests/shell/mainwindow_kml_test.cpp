// The NMEA-to-KML converter end to end in the real main window offscreen: opened from the Tools menu, two logs
// dropped on it and converted, and the globe viewer (a script on a temporary PATH) started once with both.
#include "mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "convert_kml.h"
#include "wait_bound.h"

namespace {


TEST(MainWindowKml, ToolsMenuConvertsDroppedLogsAndOpensThemInTheViewer) {
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  const QByteArray savedPath = qgetenv("PATH");
  QDir(folder.path()).mkdir("bin");
  const QString recorded = folder.filePath("viewer-args");
  {
    QFile viewer(folder.filePath("bin/google-earth-pro"));
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    viewer.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + recorded.toLocal8Bit() + "'\n");
    viewer.setPermissions(viewer.permissions() | QFileDevice::ExeOwner);
  }
  qputenv("PATH", folder.filePath("bin").toLocal8Bit());
  const QStringList logs = {folder.filePath("f9p.log"), folder.filePath("rtk.nma")};
  QFile::copy(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log", logs[0]);
  QFile::copy(LUMO_TEST_DATA_DIR "/gpsd/nmea-rtk.log", logs[1]);
  {
    MainWindow window;
    auto* dialog = window.findChild<convert_KML*>();
    ASSERT_NE(dialog, nullptr);
    auto* subWindow = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    ASSERT_NE(subWindow, nullptr);
    EXPECT_FALSE(subWindow->isVisible());
    QAction* entry = window.findChild<QAction*>("actionConvert_KML");
    EXPECT_EQ(entry->text(), "NMEA2KML ");
    entry->trigger();
    EXPECT_FALSE(subWindow->isHidden());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(logs[0]), QUrl::fromLocalFile(logs[1])});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &drop);
    dialog->findChild<QPushButton*>("pushButton_Generate")->click();

    const QStringList expected = {"--fly-to", folder.filePath("f9p.kml"), folder.filePath("rtk.kml")};
    QElapsedTimer waited;
    waited.start();
    QStringList arguments;
    while (arguments.size() < expected.size() && waited.elapsed() < dravo_test::kWaitMs) {
      QTest::qWait(20);
      QFile file(recorded);
      if (file.open(QIODevice::ReadOnly)) arguments = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(arguments, expected);
    EXPECT_TRUE(QFile::exists(folder.filePath("f9p.kml")));
    EXPECT_TRUE(QFile::exists(folder.filePath("rtk.kml")));
  }
  qputenv("PATH", savedPath);
  QDir::setCurrent(previous);
}

}  // namespace
