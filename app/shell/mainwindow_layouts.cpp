// Where the views are: the user's layout saved at close and restored at start, the predefined layouts of the
// Layout actions, the first-start check of the screen, and the analysis layout of a replay.
#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QtDebug>
#include <cstdio>

#include "database/qnmeaapisender.h"
#include "logplot_mainwindow.h"
#include "mainwindow.h"
#include "replay_bar.h"
#include "screen_layouts.h"
#include "status_bar_set.h"
#include "ui_mainwindow.h"

namespace {

using View = Q_ViewCenter::view;

// The order in which a restore visits the views.
constexpr View kRestoreOrder[] = {
    View::DRAVO_SIG,           View::DRAVO_SIG_2,       View::DRAVO_MAP,          View::DRAVO_SKY,
    View::DRAVO_SKY_2,         View::DRAVO_Deviation,   View::DRAVO_COM,          View::DRAVO_RTCM_Analysis,
    View::DRAVO_Data_view,     View::DRAVO_DVLOG,       View::DRAVO_DVLOG_2,      View::DRAVO_PREFERENCES,
    View::DRAVO_CONVERTKML,    View::DRAVO_NTRIPCLIENT, View::DRAVO_Dashboard,    View::DRAVO_Dashboard_2,
    View::DRAVO_IMU,           View::DRAVO_NotCalibrated1, View::DRAVO_NotCalibrated2, View::DRAVO_CONFIGVIEW,
    View::DRAVO_COOCON,        View::DRAVO_Caster,      View::DRAVO_Server,       View::DRAVO_ModInfo,
    View::DRAVO_FLASHTOOL};

constexpr int kUnsupportedScreenMs = 50;
constexpr int kFirstLayoutMs = 100;
constexpr int kPanelLayout = 3;  // the layout that shows the log plot's side panel
const QString kNonGoalKey = QStringLiteral("Geometry/non-goal");

QString viewKey(const QString& group, const QString& title) { return group + QStringLiteral("/MDI/") + title; }

}  // namespace

void MainWindow::restoreLayout(QSettings& settings) {
  const QString group = layoutGroup;
  const QByteArray mainGeometry = settings.value(group + QStringLiteral("/Mainwindow")).toByteArray();
  // A damaged entry counts as a missing one.
  if (isWholeGeometry(mainGeometry) && restoreGeometry(mainGeometry)) {
    QCoreApplication::processEvents();
  } else {
    const QRect available = QApplication::desktop()->availableGeometry(this);
    resize(available.width() / 3, available.height() / 2);
    move((available.width() - width()) / 2, (available.height() - height()) / 2);
  }
  for (View number : kRestoreOrder) {
    if (!viewCenter->isExist(number)) continue;
    QMdiSubWindow* subWindow = viewCenter->get(number);
    QWidget* view = subWindow->widget();
    const QString title = view->windowTitle();
    if (number == View::DRAVO_COM) qDebug().noquote() << title;
    const QByteArray geometry = settings.value(viewKey(group, title)).toByteArray();
    const bool restored = isWholeGeometry(geometry) && number != View::DRAVO_FLASHTOOL && subWindow->restoreGeometry(geometry);
    if (restored) {
      const int y = settings.value(viewKey(group, title) + QStringLiteral("_y")).toByteArray().toInt();
      subWindow->move(subWindow->x(), y);
      subWindow->show();
      view->show();
    } else if (geometry.isEmpty() || number != View::DRAVO_FLASHTOOL) {
      // No layout ever opens the firmware download view.
      view->hide();
      subWindow->hide();
    }
  }
}

void MainWindow::saveLayout() {
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  const QString group = QString::fromLatin1(kUserLayoutGroup);
  settings.remove(group + QStringLiteral("/MDI"));
  settings.setValue(group + QStringLiteral("/Mainwindow"), saveGeometry());
  for (QMdiSubWindow* subWindow : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!subWindow->isVisible() || subWindow == overlayWindow || subWindow->widget() == nullptr) continue;
    const QString key = viewKey(group, subWindow->widget()->windowTitle());
    settings.setValue(key, subWindow->saveGeometry());
    settings.setValue(key + QStringLiteral("_y"), subWindow->y());
  }
}

void MainWindow::restoreUserLayout() {
  layoutGroup = QString::fromLatin1(kUserLayoutGroup);
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  restoreLayout(settings);
}

void MainWindow::restoreBuiltInLayout(const QString& group) {
  layoutGroup = group;
  QSettings layouts(QString::fromLatin1(kLayoutFile), QSettings::IniFormat);
  restoreLayout(layouts);
  layoutGroup = QString::fromLatin1(kUserLayoutGroup);
}

void MainWindow::checkScreens() {
  QCoreApplication::processEvents();
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) {
    std::fputs("No screens found!\n", stderr);
    return;
  }
  if (screens.size() == 1) {
    std::puts("Single screen setup detected.");
  } else {
    std::puts("Dual screen setup detected.");
    bool allFullHd = true;
    for (QScreen* screen : screens) allFullHd = allFullHd && screen->geometry().size() == QSize(1920, 1080);
    std::puts(allFullHd ? "Both screens are 1920x1080." : "Both screens are not 1920x1080.");
  }
  // Standard output may be a file or a pipe, which keep lines in the buffer until exit or a crash.
  std::fflush(stdout);
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) {
    std::fputs("Failed to get primary screen!\n", stderr);
    return;
  }
  screen = {primary->geometry().width(), primary->geometry().height(), screenScalePercent(primary->logicalDotsPerInch())};
  const bool resolutionSupported = isSupportedResolution(screen);
  if (!resolutionSupported && !isSupportedScale(screen)) {
    if (auto* menu = findChild<QMenu*>(QStringLiteral("menuDefault_Layout"))) menu->menuAction()->setVisible(false);
  }
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  if (!resolutionSupported && !settings.value(kNonGoalKey, false).toBool()) {
    settings.setValue(kNonGoalKey, true);
    QTimer::singleShot(kUnsupportedScreenMs, this, &MainWindow::on_actionClose_All_triggered);
  }
  const QString firstStartKey = firstStartKeyFor(screen);
  if (!firstStartKey.isEmpty() && !settings.value(firstStartKey, false).toBool()) {
    QTimer::singleShot(kFirstLayoutMs, this, [this, firstStartKey] { applyFirstLayout(firstStartKey); });
  }
}

// The layout counts as applied once it has been shown: a start that ends before then applies it again at the
// next start. Showing the views (the map's among them) happens now; their painting is queued before the record.
void MainWindow::applyFirstLayout(const QString& firstStartKey) {
  on_actionUser_Layout_triggered();
  QTimer::singleShot(0, this, [firstStartKey] {
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue(firstStartKey, true);
  });
}

void MainWindow::applyLayout(int layout) {
  on_actionClose_All_triggered();
  const QString group = layoutGroupFor(screen, layout);
  restoreBuiltInLayout(group.isEmpty() ? QString::fromLatin1(kUserLayoutGroup) : group);
  // The third layout shows the log plot's side panel, the others close it.
  if (logPlot_MainWindow* window = firstLogPlot()) window->setSidePanelVisible(layout == kPanelLayout);
}

void MainWindow::on_actionUser_Layout_triggered() { applyLayout(1); }

void MainWindow::on_actionR_d_Layout_triggered() { applyLayout(2); }

void MainWindow::on_actionR_d_Layout3_triggered() { applyLayout(3); }

void MainWindow::switchAnalysisLayout(bool defaultModeChosen) {
  if (!defaultModeChosen) {
    statusBarSet->progressBar()->show();
    replayBar->setMaxSpeed(true);
    saveLayout();
    restoreBuiltInLayout(QString::fromLatin1(kAnalysisLayoutGroup));
    emit dbSender->changeGet(false);
    QMetaObject::invokeMethod(replayBar, [bar = replayBar] { bar->setControlsEnabled(false); }, Qt::QueuedConnection);
    analysisLayoutActive = true;
    return;
  }
  statusBarSet->progressBar()->hide();
  if (analysisLayoutActive) {
    restoreUserLayout();
    analysisLayoutActive = false;
  }
  replayBar->setMaxSpeed(false);
  QMetaObject::invokeMethod(replayBar, [bar = replayBar] { bar->setControlsEnabled(true); }, Qt::QueuedConnection);
}
