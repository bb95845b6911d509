// Where the views are: the user's layout across a close and a start, damaged saved entries, the screen check,
// the predefined layouts (on a supported screen under a virtual X server) and the recording screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "device_info.h"
#include "dv_global.h"
#include "mainwindow.h"
#include "map_page_driver.h"
#include "pseudo_terminal.h"
#include "screen_layouts.h"
#include "screens.h"
#include "startup.h"

namespace {

using View = Q_ViewCenter::view;

// Titles the layouts name, for the views whose classes the program does not have yet.
QWidget* titledStandIn(View number) {
  static const std::pair<View, const char*> kTitles[] = {{View::DRAVO_Deviation, "Deviation Map"},
                                                         {View::DRAVO_DVLOG, "GNSS Log"},
                                                         {View::DRAVO_Data_view, "Data View"},
                                                         {View::DRAVO_Dashboard, "Dashboard View"}};
  for (const auto& [view, title] : kTitles) {
    if (view == number) {
      auto* widget = new QWidget;
      widget->setWindowTitle(QString::fromLatin1(title));
      return widget;
    }
  }
  return nullptr;
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerMetaTypes();
    previousFolder = QDir::currentPath();
    previousConfig = dv_global::instance()->configPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    dv_global::instance()->setConfigPath(folder.filePath("Config.ini"));
    Q_ViewCenter::setStandInMaker(titledStandIn);
    // The layouts need the map view's window, not its page: no web engine on the virtual display.
    setMapPageDriverFactory(makeBlankMapPageDriver);
  }
  void TearDown() override {
    window.reset();
    Q_ViewCenter::setStandInMaker({});
    setMapPageDriverFactory({});
    dv_global::instance()->setConfigPath(previousConfig);
    QDir::setCurrent(previousFolder);
  }

  QSettings config() const { return QSettings(dv_global::instance()->configPath(), QSettings::IniFormat); }
  void setting(const QString& key, const QVariant& value) const {
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue(key, value);
  }
  void open() {
    window = std::make_unique<MainWindow>();
    window->show();
  }
  QMdiArea* area() const { return window->findChild<QMdiArea*>("mdiArea"); }
  QMdiSubWindow* subWindowOf(const QString& title) const {
    for (QMdiSubWindow* sub : area()->subWindowList()) {
      if (sub->widget() != nullptr && sub->widget()->windowTitle() == title) return sub;
    }
    return nullptr;
  }
  QStringList visibleTitles() const {
    QStringList titles;
    for (QMdiSubWindow* sub : area()->subWindowList(QMdiArea::CreationOrder)) {
      if (sub->isVisible() && sub->widget() != nullptr && !sub->widget()->windowTitle().isEmpty()) {
        titles << sub->widget()->windowTitle();
      }
    }
    titles.sort();
    return titles;
  }
  // The sub-window rectangle a saved entry and its "_y" stand for.
  static QRect rectOf(const QByteArray& geometry, int y) {
    QMdiArea area;
    area.resize(4000, 4000);
    auto* probe = area.addSubWindow(new QWidget);
    probe->restoreGeometry(geometry);
    probe->move(probe->x(), y);
    return probe->geometry();
  }

  QTemporaryDir folder;
  QString previousFolder, previousConfig;
  std::unique_ptr<MainWindow> window;
};

TEST_F(LayoutTest, ClosingWritesExactlyTheOpenViewsAndTheNextStartRestoresThem) {
  setting("Geometry/non-goal", true);
  open();
  window->findChild<QAction*>("actionDavovo")->trigger();
  window->findChild<QAction*>("actionSky_Map")->trigger();
  subWindowOf("Console")->setGeometry(10, 40, 500, 300);
  subWindowOf("Sky View")->setGeometry(520, 70, 300, 200);
  window->close();
  window.reset();

  QSettings saved = config();
  saved.beginGroup("Geometry");
  QStringList keys = saved.allKeys();
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"MDI/Console", "MDI/Console_y", "MDI/Sky View", "MDI/Sky View_y", "Mainwindow",
                               "non-goal"}));
  EXPECT_EQ(saved.value("MDI/Sky View_y").toInt(), 70);
  saved.endGroup();

  open();
  EXPECT_EQ(visibleTitles(), (QStringList{"Console", "Sky View"}));
  EXPECT_EQ(subWindowOf("Console")->geometry(), QRect(10, 40, 500, 300));
  EXPECT_EQ(subWindowOf("Sky View")->geometry(), QRect(520, 70, 300, 200));
}

TEST_F(LayoutTest, DamagedOrMissingEntriesGiveTheCentredWindowAndHiddenViews) {
  setting("Geometry/non-goal", true);
  open();
  window->findChild<QAction*>("actionDavovo")->trigger();
  window->findChild<QAction*>("actionSky_Map")->trigger();
  window->close();
  window.reset();
  QByteArray truncated = config().value("Geometry/MDI/Console").toByteArray();
  truncated.chop(20);
  setting("Geometry/Mainwindow", QByteArray("not a geometry"));
  setting("Geometry/MDI/Console", truncated);
  setting("Geometry/MDI/Sky View_y", "no number");

  open();
  const QRect available = QApplication::desktop()->availableGeometry(window.get());
  EXPECT_EQ(window->height(), available.height() / 2);
  EXPECT_EQ(visibleTitles(), QStringList{"Sky View"});
  EXPECT_EQ(subWindowOf("Sky View")->y(), 0);
}

TEST_F(LayoutTest, AnUnsupportedScreenHidesEveryViewOnceAtTheFirstStart) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const ScreenConfig config{screen->geometry().width(), screen->geometry().height(),
                            screenScalePercent(screen->logicalDotsPerInch())};
  if (isSupportedResolution(config)) GTEST_SKIP() << "a supported screen";
  open();
  window->findChild<QAction*>("actionDavovo")->trigger();
  ASSERT_EQ(visibleTitles(), QStringList{"Console"});
  EXPECT_TRUE(dv::test::waitUntil([&] { return visibleTitles().isEmpty(); }));
  EXPECT_TRUE(this->config().value("Geometry/non-goal").toBool());
  EXPECT_EQ(window->findChild<QMenu*>("menuDefault_Layout")->menuAction()->isVisible(), isSupportedScale(config));

  // Only the first start: the next one keeps what was open.
  window->findChild<QAction*>("actionDavovo")->trigger();
  window->close();
  window.reset();
  open();
  QTest::qWait(200);
  EXPECT_EQ(visibleTitles(), QStringList{"Console"});
}

// Run by the build under a virtual X server of each supported size and font resolution.
TEST_F(LayoutTest, ThePredefinedLayoutsRestoreTheFilesRectangles) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const ScreenConfig config{screen->geometry().width(), screen->geometry().height(),
                            screenScalePercent(screen->logicalDotsPerInch())};
  if (layoutGroupFor(config, 1).isEmpty()) GTEST_SKIP() << "no supported screen";
  open();
  // The first start on this screen applies Layout 1 once, and records it once it has been shown.
  EXPECT_TRUE(dv::test::waitUntil([&] { return this->config().value(firstStartKeyFor(config)).toBool(); }));
  const QSettings file(QString::fromLatin1(kLayoutFile), QSettings::IniFormat);
  const auto matchesGroup = [&](const QString& group) {
    QStringList expected;
    for (const QString& key : file.allKeys()) {
      if (!key.startsWith(group + "/MDI/") || key.endsWith("_y")) continue;
      const QString title = key.mid(group.size() + 5);
      expected << title;
      QMdiSubWindow* sub = subWindowOf(title);
      if (sub == nullptr) return ::testing::AssertionFailure() << "no view " << title.toStdString();
      const QRect want = rectOf(file.value(key).toByteArray(), file.value(key + "_y").toInt());
      if (sub->geometry() != want) {
        const QRect got = sub->geometry();
        return ::testing::AssertionFailure() << group.toStdString() << " " << title.toStdString() << ": "
                                             << got.x() << "," << got.y() << " " << got.width() << "x" << got.height()
                                             << " for " << want.x() << "," << want.y() << " " << want.width() << "x"
                                             << want.height();
      }
    }
    expected.sort();
    if (expected.isEmpty() || visibleTitles() != expected) {
      return ::testing::AssertionFailure() << group.toStdString() << ": " << visibleTitles().join(',').toStdString();
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(matchesGroup(layoutGroupFor(config, 1)));
  const char* actions[] = {"actionUser_Layout", "actionR_d_Layout", "actionR_d_Layout3"};
  for (int layout = 1; layout <= kLayoutCount; ++layout) {
    window->findChild<QAction*>(actions[layout - 1])->trigger();
    EXPECT_TRUE(matchesGroup(layoutGroupFor(config, layout)));
    if (config.height == 1080 && config.scale == 100) saveScreen(window.get(), QStringLiteral("layout_%1").arg(layout));
  }
  // The analysis layout, and back to the views that were open.
  const QStringList before = visibleTitles();
  auto* dialog = window->findChild<device_info*>();
  emit dialog->sigDefaultMode(false);
  EXPECT_TRUE(matchesGroup(QString::fromLatin1(kAnalysisLayoutGroup)));
  emit dialog->sigDefaultMode(true);
  EXPECT_EQ(visibleTitles(), before);
}

// Run by the build under a virtual X server of each supported size and font resolution. Layout 1 shows the map,
// whose web engine may end the program as the page is made: until the views have been shown, nothing records
// the layout as applied, so a start that ends there applies it again.
TEST_F(LayoutTest, TheFirstStartRecordsLayoutOneOnlyOnceItHasBeenShown) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const ScreenConfig config{screen->geometry().width(), screen->geometry().height(),
                            screenScalePercent(screen->logicalDotsPerInch())};
  if (layoutGroupFor(config, 1).isEmpty()) GTEST_SKIP() << "no supported screen";
  const QString key = firstStartKeyFor(config);
  int pagesMade = 0;
  bool recordedAsThePageWasMade = false;
  setMapPageDriverFactory([&] {
    return makeMapPageDriverWhenShown([&] {
      ++pagesMade;
      recordedAsThePageWasMade = this->config().value(key).toBool();
      return makeBlankMapPageDriver();
    });
  });
  open();
  EXPECT_FALSE(this->config().contains(key));
  ASSERT_TRUE(dv::test::waitUntil([&] { return this->config().value(key).toBool(); }));
  EXPECT_EQ(pagesMade, 1);
  EXPECT_FALSE(recordedAsThePageWasMade);
  EXPECT_TRUE(subWindowOf("Online Map")->isVisible());
}

TEST_F(LayoutTest, TheRecordingScreenHidesTheViewsAndBringsBackExactlyTheVisibleOnes) {
  setting("Geometry/non-goal", true);
  open();
  window->resize(1000, 700);
  window->findChild<QAction*>("actionDavovo")->trigger();
  window->findChild<QAction*>("actionSky_Map")->trigger();
  auto* logging = window->findChild<QAction*>("actionLogging");
  logging->setChecked(true);
  EXPECT_TRUE(visibleTitles().isEmpty());
  auto* label = window->findChild<QLabel*>("LoggingLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Recording...");
  const auto centred = [&] {
    const QWidget* overlay = label->parentWidget();
    return overlay->isVisible() && label->geometry().center().x() / 4 == overlay->rect().center().x() / 4 &&
           label->geometry().center().y() / 4 == overlay->rect().center().y() / 4;
  };
  EXPECT_TRUE(dv::test::waitUntil(centred));
  saveScreen(window.get(), "recording_screen");
  const QSize before = label->parentWidget()->size();
  window->resize(1200, 800);
  EXPECT_TRUE(dv::test::waitUntil([&] { return label->parentWidget()->size() != before && centred(); }));
  logging->setChecked(false);
  EXPECT_EQ(visibleTitles(), (QStringList{"Console", "Sky View"}));
  EXPECT_FALSE(label->parentWidget()->isVisible());
}

}  // namespace
