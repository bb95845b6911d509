#include "mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "dravo_com.h"
#include "icon_on_first_use.h"
#include "screens.h"
#include "startup.h"
#include "wait_bound.h"

namespace {

using View = Q_ViewCenter::view;

// True when the icon's picture loads for some mode and state (drawings have no fixed sizes to list).
bool drawn(const QIcon& icon) {
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
      if (!icon.pixmap(16, mode, state).isNull()) return true;
    }
  }
  return false;
}

// Every main window test runs in its own empty working folder: the window writes ./Config there.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The program's font, as start-up sets it before the window is made.
    QApplication::setFont(programFont());
    window = std::make_unique<MainWindow>();
  }
  void TearDown() override {
    window.reset();
    QApplication::setFont(previousFont);
    QDir::setCurrent(previous);
  }

  template <typename T>
  T* child(const char* name) const {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QAction* action(const char* name) const { return child<QAction>(name); }
  QStringList entries(const QList<QAction*>& actions) const {
    QStringList names;
    for (QAction* entry : actions) {
      names << (entry->isSeparator() ? QString("|")
                : entry->menu()      ? entry->menu()->objectName()
                                     : entry->objectName());
    }
    return names;
  }
  QMdiArea* mdiArea() const { return child<QMdiArea>("mdiArea"); }
  QMdiSubWindow* addView(const QPoint& at, bool visible) const {
    QMdiSubWindow* subWindow = mdiArea()->addSubWindow(new QWidget);
    subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow->move(at);
    subWindow->setVisible(visible);
    return subWindow;
  }

  QTemporaryDir folder;
  QString previous;
  const QFont previousFont = QApplication::font();
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, FormHasTheWindowPropertiesAndCentralArea) {
  EXPECT_EQ(window->objectName(), "MainWindow");
  EXPECT_EQ(window->windowTitle(), "DRAVO-2.0");  // start-up replaces it with the versioned title
  EXPECT_EQ(window->windowModality(), Qt::WindowModal);
  // Without a saved layout the window takes a third of the screen's width (as far as its bars let it shrink)
  // and half its height.
  const QRect available = QApplication::desktop()->availableGeometry(window.get());
  EXPECT_EQ(window->height(), available.height() / 2);
  EXPECT_GE(window->width(), available.width() / 3);
  EXPECT_EQ(window->font().family(), "Microsoft YaHei UI");
  EXPECT_TRUE(drawn(window->windowIcon()));
  EXPECT_EQ(g_mainWindow, window.get());

  auto* central = child<QWidget>("centralWidget");
  EXPECT_EQ(window->centralWidget(), central);
  EXPECT_EQ(central->minimumSize(), QSize(10, 10));
  EXPECT_EQ(central->maximumSize(), QSize(2000, 2000));
  auto* grid = child<QGridLayout>("gridLayout_9");
  EXPECT_EQ(grid->spacing(), 1);
  EXPECT_EQ(grid->contentsMargins(), QMargins(2, 1, 2, 1));
  EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), mdiArea());
  EXPECT_EQ(mdiArea()->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(window->statusBar(), child<QStatusBar>("statusBar"));
  EXPECT_EQ(window->menuBar(), child<QMenuBar>("menuBar"));
  EXPECT_EQ(window->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_EQ(window->menuBar()->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(MainWindowTest, MenusHoldTheirEntriesInOrder) {
  EXPECT_EQ(entries(window->menuBar()->actions()), QStringList({"menuReplay", "menuDevice", "menu_View", "menuSetting",
                                                                "menuTools", "menuWindow", "menuHelp"}));
  const struct {
    const char* menu;
    const char* title;
    QStringList entries;
  } menus[] = {
      {"menuReplay", "&File", {"actionQuit"}},
      {"menuDevice", "Device", {"actionConnect", "actionDeviceInfo"}},
      {"menu_View",
       "&View",
       {"actionConfigureration_View", "actionData_View", "actionDeviation", "actionDashboardView",
        "actionDashboard_View_2", "actionGNSS_signal", "actionGNSS_Signal_View_2", "menuIMU_View", "actionOnlineMap",
        "actionSky_Map", "actionSky_View_2"}},
      {"menuIMU_View", "IMU View", {"actionIMU_View", "actionNotCalibrated1", "actionNotCalibrated2"}},
      {"menuSetting", "Setting", {"actionpreferences", "menuSwitch_Online_Map"}},
      {"menuSwitch_Online_Map", "Switch Online Map", {"actionTianDi_map", "actionOSM_map"}},
      {"menuTools",
       "&Tools",
       {"menuAGNSS", "actionCoordinate_Converter", "actionQFlashTool", "actionConvert_KML", "menuNTRIP", "actionDavovo",
        "actionQRTCMAnalysis", "actionNlog", "actionDRAVOLog_2"}},
      {"menuAGNSS", "AGNSS", {"actionOnline", "actionOffline"}},
      {"menuNTRIP", "NTRIP", {"actionNTRIP_Client", "actionNTRIP_Caster", "actionNTRIP_Server"}},
      {"menuWindow", "Window", {"actionCascade", "actionClose_All", "menuDefault_Layout"}},
      {"menuDefault_Layout", "Default Layout", {"actionUser_Layout", "actionR_d_Layout", "actionR_d_Layout3"}},
      {"menuHelp", "&Help", {"actionAbout"}},
  };
  for (const auto& m : menus) {
    // The window's own menus: views such as the log plots carry menus of the same names.
    auto* menu = window->menuBar()->findChild<QMenu*>(m.menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), m.title);
    EXPECT_EQ(entries(menu->actions()), m.entries) << m.menu;
  }
  for (const char* withIcon :
       {"menuIMU_View", "menuSwitch_Online_Map", "menuAGNSS", "menuNTRIP", "menuDefault_Layout"}) {
    EXPECT_TRUE(drawn(child<QMenu>(withIcon)->icon())) << withIcon;
  }

  auto* toolBar = child<QToolBar>("mainToolBar");
  EXPECT_EQ(window->toolBarArea(toolBar), Qt::TopToolBarArea);
  EXPECT_EQ(toolBar->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_EQ(entries(toolBar->actions()), QStringList({"actionConnect",
                                                      "actionDeviceInfo",
                                                      "actionSaveReceivedDataToFile",
                                                      "|",
                                                      "actionColdStart",
                                                      "actionHotStart",
                                                      "actionWarmStart",
                                                      "actionFullColdStart",
                                                      "|",
                                                      "actionReboot",
                                                      "actionLogging",
                                                      "|",
                                                      "actionGNSS_signal",
                                                      "actionOnlineMap",
                                                      "actionSky_Map",
                                                      "actionDeviation",
                                                      "|",
                                                      "actionNTRIP_Client",
                                                      "actionNTRIP_Caster",
                                                      "actionNTRIP_Server",
                                                      "|",
                                                      "actionModuleInfomation",
                                                      "actionDavovo"}));
}

TEST_F(MainWindowTest, ActionsCarryTheirTextsStatesAndIcons) {
  const struct {
    const char* name;
    const char* text;
    const char* toolTip;  // null: the text, without mnemonic and outer blanks, serves as tool tip
  } texts[] = {
      {"actionAbout", "&About", "About Program"},
      {"actionSaveReceivedDataToFile", "&Open", "Show  Log File in Explorer"},
      {"actionConvert_KML", "NMEA2KML ", nullptr},
      {"actionNlog", "GNSS Log", "Call Nolvex Log Tool"},
      {"actionModuleInfomation", "Module Info", "Module Infomation"},
      {"actionNotCalibrated1", "IMU1 Raw Data", "IMU1 raw Data"},
      {"actionSky_View_2", "Sky View 2", "Sky View-2"},
      {"actionDashboardView", "Dashboard View", "Dashboard view"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(action(t.name)->text(), t.text);
    EXPECT_EQ(action(t.name)->toolTip(),
              t.toolTip != nullptr ? QString(t.toolTip) : QString(t.text).remove('&').trimmed());
  }

  const QList<QAction*> all =
      window->findChildren<QAction*>(QRegularExpression("^action"), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(all.size(), 45);
  for (QAction* each : all) {
    EXPECT_TRUE(drawn(each->icon())) << each->objectName().toStdString();
    EXPECT_EQ(each->font().family(), "Microsoft YaHei UI");
    EXPECT_TRUE(each->shortcut().isEmpty());
  }
  for (const char* disabled :
       {"actionColdStart", "actionWarmStart", "actionHotStart", "actionFullColdStart", "actionReboot"}) {
    EXPECT_FALSE(action(disabled)->isEnabled()) << disabled;
  }
  for (const char* checkable : {"actionConnect", "actionLogging", "actionTianDi_map", "actionOSM_map"}) {
    EXPECT_TRUE(action(checkable)->isCheckable()) << checkable;
    EXPECT_FALSE(action(checkable)->isChecked()) << checkable;
  }
  // The connect button's picture follows its state.
  const QIcon connect = action("actionConnect")->icon();
  EXPECT_NE(connect.pixmap(16, QIcon::Selected, QIcon::Off).toImage(),
            connect.pixmap(16, QIcon::Selected, QIcon::On).toImage());
}

// Each icon the form's actions and menus show, read when first drawn, gives the pictures the files give at the
// sizes the tool bar and the menus draw it.
TEST_F(MainWindowTest, ActionAndMenuIconsDrawTheirFilesPictures) {
  struct IconCell {
    const char* name;
    std::vector<IconFile> files;
  };
  const IconCell icons[] = {
      {"menuAGNSS", {{":/images/online_agnss.svg"}}},
      {"menuNTRIP", {{":/images/NTRIP.png"}}},
      {"menuIMU_View", {{":/images/IMUViewMain.svg"}}},
      {"menuDefault_Layout", {{":/images/DefaultLayout.svg"}}},
      {"menuSwitch_Online_Map", {{":/images/switch.svg"}}},
      {"actionAbout", {{":/images/posInfo.png"}}},
      {"actionConnect",
       {{":/images/disconnect.png", QIcon::Selected, QIcon::Off},
        {":/images/connect.png", QIcon::Selected, QIcon::On}}},
      {"actionDeviceInfo", {{":/images/settings.png"}}},
      {"actionQuit", {{":/images/application-exit.png"}}},
      {"actionDeviation", {{":/images/trace.png"}}},
      {"actionGNSS_signal", {{":/images/gnssSignal.png"}}},
      {"actionSky_Map", {{":/images/skyMap_windows_background.png"}}},
      {"actionOnlineMap", {{":/images/onLineMap.png"}}},
      {"actionSaveReceivedDataToFile", {{":/images/log.png"}}},
      {"actionTianDi_map", {{":/images/tiandimap.svg"}}},
      {"actionOSM_map", {{":/images/OpenStreetMap.svg"}}},
      {"actionCascade", {{":/images/Cascade.svg"}}},
      {"actionClose_All", {{":/images/CloseAll.svg"}}},
      {"actionDavovo", {{":/images/icon_console.svg"}}},
      {"actionQRTCMAnalysis", {{":/images/heroicons/20/solid/presentation-chart-line.svg"}}},
      {"actionColdStart", {{":/images/coldStart.png"}, {":/images/coldStart.png", QIcon::Normal, QIcon::On}}},
      {"actionWarmStart", {{":/images/warmStart.png"}}},
      {"actionHotStart", {{":/images/hotstart.png"}}},
      {"actionFullColdStart", {{":/images/fullStart.png"}}},
      {"actionCoordinate_Converter", {{":/images/CoordinateConverter.svg"}}},
      {"actionNlog", {{":/images/DRAVOLog.svg"}}},
      {"actionData_View", {{":/images/DataView.svg"}}},
      {"actionpreferences", {{":/images/Preferences.svg"}}},
      {"actionNTRIP_Client", {{":/images/NtripClient.png"}}},
      {"actionNTRIP_Caster", {{":/images/NtripCaster.png"}}},
      {"actionConvert_KML", {{":/images/toKML.svg"}}},
      {"actionOffline", {{":/images/offline_agnss.svg"}}},
      {"actionOnline", {{":/images/online_agnss.svg"}}},
      {"actionConfigureration_View", {{":/images/Cofignation.svg"}}},
      {"actionNTRIP_Server", {{":/images/NtripServer.png"}}},
      {"actionDashboardView", {{":/images/Dashboard.svg"}}},
      {"actionQFlashTool", {{":/images/download_FWM.svg"}}},
      {"actionIMU_View", {{":/images/lineChart.svg"}}},
      {"actionNotCalibrated1", {{":/images/IMU1.svg"}}},
      {"actionNotCalibrated2", {{":/images/IMU2.svg"}}},
      {"actionReboot", {{":/images/restart.svg"}}},
      {"actionUser_Layout", {{":/images/DefaultLayout1.svg"}}},
      {"actionR_d_Layout", {{":/images/DefaultLayout2.svg"}}},
      {"actionLogging",
       {{":/images/Logging_1.png"},
        {":/images/Logging.svg", QIcon::Active, QIcon::On},
        {":/images/Logging.svg", QIcon::Selected, QIcon::On}}},
      {"actionModuleInfomation", {{":/images/Advanced.svg"}}},
      {"actionGNSS_Signal_View_2", {{":/images/gnssSignal.png"}}},
      {"actionSky_View_2", {{":/images/skyMap_windows_background.png"}}},
      {"actionDRAVOLog_2", {{":/images/DRAVOLog.svg"}}},
      {"actionDashboard_View_2", {{":/images/Dashboard.svg"}}},
      {"actionR_d_Layout3", {{":/images/DefaultLayout3.svg"}}},
  };
  const QSize toolBarSize = child<QToolBar>("mainToolBar")->iconSize();
  const int menuExtent = window->style()->pixelMetric(QStyle::PM_SmallIconSize);
  for (const IconCell& cell : icons) {
    // A menu's icon is held by the action that opens it; the log plots carry menus of the same names.
    const auto* menu = window->menuBar()->findChild<QMenu*>(cell.name);
    const QIcon shown = menu != nullptr ? menu->icon() : action(cell.name)->icon();
    EXPECT_FALSE(shown.isNull()) << cell.name;
    QIcon read;
    for (const IconFile& file : cell.files) read.addFile(file.path, QSize(), file.mode, file.state);
    for (const IconFile& file : cell.files) {
      for (const QSize& size : {toolBarSize, QSize(menuExtent, menuExtent)}) {
        EXPECT_EQ(shown.pixmap(size, file.mode, file.state).toImage(),
                  read.pixmap(size, file.mode, file.state).toImage())
            << cell.name << " " << file.path.toStdString();
      }
    }
  }
  EXPECT_EQ(window->windowIcon().pixmap(menuExtent).toImage(),
            QIcon(":/images/Nolvex.ico").pixmap(menuExtent).toImage());
}

TEST_F(MainWindowTest, StartsWithModuleAndSecondAntennaActionsHidden) {
  EXPECT_FALSE(action("actionModuleInfomation")->isVisible());
  for (const char* second :
       {"actionSky_View_2", "actionDashboard_View_2", "actionGNSS_Signal_View_2", "actionDRAVOLog_2"}) {
    EXPECT_FALSE(action(second)->isVisible()) << second;
  }
  window->setModelActionsVisible(true);  // connected, but not the two-antenna model
  EXPECT_FALSE(action("actionSky_View_2")->isVisible());
  EXPECT_TRUE(QFile::exists("Config/ModeInfo.json"));
}

TEST_F(MainWindowTest, MapChoicesExcludeEachOther) {
  action("actionOSM_map")->trigger();
  action("actionTianDi_map")->trigger();
  EXPECT_TRUE(action("actionTianDi_map")->isChecked());
  EXPECT_FALSE(action("actionOSM_map")->isChecked());
  action("actionTianDi_map")->trigger();
  EXPECT_FALSE(action("actionTianDi_map")->isChecked());
}

TEST_F(MainWindowTest, CascadeLinesUpTheVisibleViewsInCreationOrder) {
  window->show();
  QMdiSubWindow* first = addView({200, 200}, true);
  QMdiSubWindow* hidden = addView({300, 300}, false);
  QMdiSubWindow* second = addView({10, 150}, true);
  QMdiSubWindow* third = addView({90, 5}, true);

  action("actionCascade")->trigger();
  EXPECT_EQ(first->pos(), QPoint(0, 0));
  EXPECT_EQ(second->pos(), QPoint(28, 28));
  EXPECT_EQ(third->pos(), QPoint(56, 56));
  EXPECT_EQ(hidden->pos(), QPoint(300, 300));
  EXPECT_TRUE(hidden->isHidden());
  EXPECT_EQ(mdiArea()->activeSubWindow(), third);

  third->move(400, 400);
  action("actionClose_All")->trigger();
  for (QMdiSubWindow* view : {first, second, third}) EXPECT_TRUE(view->isHidden());
  third->show();
  EXPECT_EQ(third->pos(), QPoint(56, 56));
}

TEST_F(MainWindowTest, RecordingOverlayFollowsTheScrollBars) {
  const QList<QMdiSubWindow*> subWindows = mdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_FALSE(subWindows.isEmpty());
  QMdiSubWindow* overlay = subWindows.last();  // made after every view
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_TRUE(overlay->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(overlay->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(overlay->widget()->palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::black));

  window->show();
  mdiArea()->horizontalScrollBar()->setRange(0, 100);
  mdiArea()->horizontalScrollBar()->setValue(30);
  EXPECT_EQ(overlay->pos(), QPoint(-30, 0));
  mdiArea()->verticalScrollBar()->setRange(0, 100);
  mdiArea()->verticalScrollBar()->setValue(12);
  EXPECT_EQ(overlay->pos(), QPoint(0, -12));
}

TEST_F(MainWindowTest, ClosingHidesEveryViewAndDeletingSaysGoodbye) {
  window->show();
  QMdiSubWindow* view = addView({0, 0}, true);
  const int subWindows = mdiArea()->subWindowList().size();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(mdiArea()->subWindowList().size(), subWindows);

  QStringList messages;
  static QStringList* sink = nullptr;
  sink = &messages;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        *sink << QString("%1:%2").arg(type).arg(text);
      });
  window.reset();
  qInstallMessageHandler(previous);
  EXPECT_TRUE(messages.contains(QString("%1:Quit DRAVO.").arg(QtInfoMsg)));
}

TEST_F(MainWindowTest, ARestartMeasurementBeginsOnTheParserThreadFromAFreshEpoch) {
  auto* nmea = window->findChild<Q_NMEA*>();
  auto* centre = window->findChild<QParserCenter*>();
  ASSERT_NE(nmea, nullptr);
  ASSERT_NE(centre, nullptr);
  nmea->nmeaRecord()->total_epochs = 5;  // the parser thread is idle: nothing is fed
  const QDateTime before = QDateTime::currentDateTimeUtc();

  window->startTTFFMeasurement();
  // Calls handed to the parser thread run in order: this one sees what the restart left.
  std::promise<std::pair<QDateTime, quint64>> seen;
  centre->clear_cache([&] { seen.set_value({nmea->nmeaRecord()->ttff_send_time, nmea->nmeaRecord()->total_epochs}); });
  std::future<std::pair<QDateTime, quint64>> result = seen.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::milliseconds(dravo_test::kWaitMs)), std::future_status::ready);
  const auto [sent, epochs] = result.get();
  EXPECT_EQ(epochs, 0u);
  EXPECT_EQ(sent.timeSpec(), Qt::UTC);
  EXPECT_GE(sent, before);
  EXPECT_LE(sent, QDateTime::currentDateTimeUtc());
}

// The program's style draws the sub-windows' title bars exactly as the platform's own style does, and every
// sub-window's system menu shows the same decoded title-bar icons.
TEST_F(MainWindowTest, TheProgramStyleDrawsAsThePlatformsAndSharesTheTitleBarIcons) {
  const QString platformStyle = QApplication::style()->objectName();
  struct StyleReset {
    QString name;
    ~StyleReset() { QApplication::setStyle(QStyleFactory::create(name)); }
  } reset{platformStyle};
  // The sub-windows' title bars: the views below them may change with time as the window runs.
  const auto titleBars = [](MainWindow& shown) {
    QList<QImage> pictures;
    for (QMdiSubWindow* subWindow : shown.findChildren<QMdiSubWindow*>()) {
      subWindow->show();
      const int height = subWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subWindow);
      pictures << subWindow->grab(QRect(0, 0, subWindow->width(), height)).toImage();
    }
    return pictures;
  };
  const QList<QImage> before = titleBars(*window);
  window.reset();
  useProgramStyle();
  window = std::make_unique<MainWindow>();
  const QList<QImage> after = titleBars(*window);
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << i;
  saveScreen(window.get(), QStringLiteral("main_window_program_style"));

  const QList<QMdiSubWindow*> subWindows = mdiArea()->subWindowList();
  ASSERT_GE(subWindows.size(), 2);
  const QList<QAction*> first = subWindows.first()->systemMenu()->actions();
  const QList<QAction*> last = subWindows.last()->systemMenu()->actions();
  ASSERT_EQ(first.size(), last.size());
  int icons = 0;
  for (int i = 0; i < first.size(); ++i) {
    if (first[i]->icon().isNull()) continue;
    ++icons;
    EXPECT_EQ(first[i]->icon().cacheKey(), last[i]->icon().cacheKey()) << first[i]->text().toStdString();
  }
  EXPECT_GE(icons, 3);
}

TEST(MainWindowViews, LogPlotsExistOnlyWithTheDatabaseEnabled) {
  const QVector<View> order = MainWindow::viewCreationOrder(1);
  EXPECT_EQ(order.size(), 25);
  EXPECT_EQ(order.mid(0, 11),
            (QVector<View>{View::DRAVO_COM, View::DRAVO_SKY, View::DRAVO_SKY_2, View::DRAVO_MAP, View::DRAVO_SIG,
                           View::DRAVO_SIG_2, View::DRAVO_RTCM_Analysis, View::DRAVO_COOCON, View::DRAVO_Deviation,
                           View::DRAVO_DVLOG, View::DRAVO_DVLOG_2}));
  EXPECT_EQ(order.last(), View::DRAVO_ModInfo);
  for (int setting : {0, 2}) {
    const QVector<View> without = MainWindow::viewCreationOrder(setting);
    EXPECT_EQ(without.size(), 23);
    EXPECT_FALSE(without.contains(View::DRAVO_DVLOG));
    EXPECT_FALSE(without.contains(View::DRAVO_DVLOG_2));
  }
}

TEST(ConsoleIcons, EveryIconOfTheConsoleIsDrawn) {
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext& context, const QString& text) {
        warnings << QString::fromLatin1(context.category) + ": " + text;
      });
  int drawnIcons = 0;
  {
    const DRAVO_COM console;
    for (const QAction* entry : console.findChildren<QAction*>()) drawnIcons += drawn(entry->icon()) ? 1 : 0;
    for (const QToolButton* button : console.findChildren<QToolButton*>()) drawnIcons += drawn(button->icon()) ? 1 : 0;
  }
  qInstallMessageHandler(previous);
  EXPECT_GE(drawnIcons, 20);
  EXPECT_TRUE(warnings.filter("qt.svg").isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
