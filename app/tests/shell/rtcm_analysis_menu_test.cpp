// The Tools menu's "RTCM Analysis" shows the analysis view, view 10, in the real main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "mainwindow.h"
#include "rtcm_analysis_view.h"

namespace {

TEST(RtcmAnalysisMenu, ToolsMenuShowsTheAnalysisView) {
  QTemporaryDir folder;  // the window writes ./Config
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  {
    MainWindow window;
    window.show();
    QAction* action = window.findChild<QAction*>("actionQRTCMAnalysis");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "RTCM Analysis");
    action->trigger();
    const QList<QRTCM_Analysis*> views = window.findChildren<QRTCM_Analysis*>();
    ASSERT_EQ(views.size(), 1);
    QRTCM_Analysis* view = views[0];
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "RTCM Analysis");
  }
  QDir::setCurrent(previous);
}

}  // namespace
