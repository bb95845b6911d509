#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaEnum>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>

#include "q_viewcenter.h"
#include "screens.h"

namespace {

using View = Q_ViewCenter::view;

// Stands in for every window class; records nothing but its number.
QWidget* makeStub(View number) {
  auto* widget = new QWidget;
  widget->setObjectName(QString("stub%1").arg(static_cast<int>(number)));
  widget->setWindowTitle("own title");
  return widget;
}

View viewOf(int number) { return static_cast<View>(number); }

class ViewRegistry : public ::testing::Test {
 protected:
  std::unique_ptr<QMdiArea> area = std::make_unique<QMdiArea>();
  Q_ViewCenter registry{area.get(), nullptr, makeStub};
};

TEST_F(ViewRegistry, EnumeratesTheTwentyFiveViewsByName) {
  const QMetaEnum keys = QMetaEnum::fromType<View>();
  EXPECT_EQ(keys.keyCount(), 25);
  EXPECT_STREQ(keys.valueToKey(0), "DRAVO_COM");
  EXPECT_STREQ(keys.valueToKey(21), "DRAVO_IMU");
  EXPECT_EQ(keys.valueToKey(20), nullptr);
}

TEST_F(ViewRegistry, BuildsEachViewHiddenInItsOwnSubWindow) {
  for (int number = 0; number <= 25; ++number) registry.create(viewOf(number));
  EXPECT_EQ(area->subWindowList().size(), 25);
  EXPECT_FALSE(registry.isExist(viewOf(20)));
  for (QMdiSubWindow* subWindow : area->subWindowList()) {
    EXPECT_TRUE(subWindow->isHidden());
    EXPECT_FALSE(subWindow->testAttribute(Qt::WA_DeleteOnClose));
  }

  const struct {
    int number;
    const char* title;
  } titles[] = {{0, "Console"},           {1, "own title"},      {2, "Sky View 2"},     {5, "GNSS Signal View 2"},
                {7, "GNSS Log"},          {8, "GNSS Log 2"},     {10, "RTCM Analysis"}, {11, "Data View"},
                {17, "Dashboard View 2"}, {22, "IMU1 Raw Data"}, {23, "IMU2 Raw Data"}, {25, "own title"}};
  for (const auto& c : titles) {
    EXPECT_EQ(registry.get(viewOf(c.number))->widget()->windowTitle(), c.title) << c.number;
    EXPECT_EQ(registry.get(viewOf(c.number))->windowTitle(), c.title) << c.number << ": the sub-window's bar";
    EXPECT_EQ(registry.get(viewOf(c.number))->widget()->objectName(), QString("stub%1").arg(c.number));
  }

  // Sub-windows with an icon of their own; the others show none.
  for (int number : {0, 10, 18, 19, 21, 22, 23}) EXPECT_FALSE(registry.get(viewOf(number))->windowIcon().isNull());
  for (int number : {1, 15, 24}) EXPECT_TRUE(registry.get(viewOf(number))->windowIcon().availableSizes().isEmpty());

  for (int number : {16, 17}) {
    const Qt::WindowFlags flags = registry.get(viewOf(number))->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  }
  const Qt::WindowFlags usual = registry.get(viewOf(15))->windowFlags();
  EXPECT_TRUE(usual & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(registry.get(viewOf(1))->windowFlags(), usual);
}

TEST_F(ViewRegistry, UnknownNumbersAreNeverRegistered) {
  for (int number : {-1, 20, 26}) {
    EXPECT_EQ(registry.get(viewOf(number), true), nullptr) << number;
    EXPECT_FALSE(registry.isExist(viewOf(number)));
    EXPECT_FALSE(registry.isHide(viewOf(number)));
    EXPECT_FALSE(registry.isEnable(viewOf(number)));
    registry.hide(viewOf(number), false);
    registry.enable(viewOf(number), true);
  }
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(ViewRegistry, GetCreatesOnlyWhenAskedAndOnlyOnce) {
  EXPECT_EQ(registry.get(View::DRAVO_CONFIGVIEW), nullptr);
  EXPECT_FALSE(registry.isExist(View::DRAVO_CONFIGVIEW));
  QMdiSubWindow* created = registry.get(View::DRAVO_CONFIGVIEW, true);
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->isHidden());
  EXPECT_EQ(registry.get(View::DRAVO_CONFIGVIEW, true), created);
  EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(ViewRegistry, ShowsHidesEnablesAndForgets) {
  registry.create(View::DRAVO_SKY);
  registry.hide(View::DRAVO_SKY, false);
  EXPECT_FALSE(registry.isHide(View::DRAVO_SKY));
  registry.enable(View::DRAVO_SKY, false);
  EXPECT_FALSE(registry.isEnable(View::DRAVO_SKY));
  registry.enable(View::DRAVO_SKY, true);
  EXPECT_TRUE(registry.isEnable(View::DRAVO_SKY));

  // Closing only hides: the same sub-window and view come back.
  QMdiSubWindow* subWindow = registry.get(View::DRAVO_SKY);
  EXPECT_TRUE(subWindow->close());
  EXPECT_TRUE(registry.isExist(View::DRAVO_SKY));
  EXPECT_TRUE(registry.isHide(View::DRAVO_SKY));
  EXPECT_EQ(area->subWindowList().size(), 1);

  registry.remove(View::DRAVO_SKY);
  EXPECT_FALSE(registry.isExist(View::DRAVO_SKY));
  EXPECT_EQ(area->subWindowList(), QList<QMdiSubWindow*>{subWindow});
}

// A view that counts how often it is measured.
class MeasuredView : public QWidget {
 public:
  MeasuredView() { (new QVBoxLayout(this))->addWidget(new QLabel("Some text to lay out")); }
  QSize sizeHint() const override {
    ++measures;
    return QWidget::sizeHint();
  }
  QSize minimumSizeHint() const override {
    ++measures;
    return QWidget::minimumSizeHint();
  }
  mutable int measures = 0;
};

TEST(ViewRegistryMeasures, AViewIsMeasuredOnlyOnceItsSubWindowFirstShows) {
  QMdiArea area;
  area.resize(800, 600);
  area.show();
  Q_ViewCenter registry(&area, nullptr, [](View) -> QWidget* { return new MeasuredView; });
  registry.create(View::DRAVO_SKY);
  registry.create(View::DRAVO_SIG);
  auto* sky = static_cast<MeasuredView*>(registry.get(View::DRAVO_SKY)->widget());
  auto* signal = static_cast<MeasuredView*>(registry.get(View::DRAVO_SIG)->widget());
  area.sizeHint();
  area.minimumSizeHint();
  QCoreApplication::processEvents();
  EXPECT_EQ(sky->measures, 0);
  EXPECT_EQ(signal->measures, 0);

  // Shown through its sub-window: laid out as the sub-window shows, before any event is handled.
  registry.hide(View::DRAVO_SKY, false);
  QMdiSubWindow* skyWindow = registry.get(View::DRAVO_SKY);
  EXPECT_TRUE(sky->isVisible());
  EXPECT_GT(sky->measures, 0);
  EXPECT_EQ(sky->geometry(), skyWindow->contentsRect());
  EXPECT_GE(skyWindow->sizeHint().height(), sky->sizeHint().height());

  // Shown itself: it brings its sub-window along, as a sub-window's view does.
  signal->show();
  EXPECT_TRUE(registry.get(View::DRAVO_SIG)->isVisible());
  EXPECT_TRUE(signal->isVisible());
  EXPECT_EQ(signal->geometry(), registry.get(View::DRAVO_SIG)->contentsRect());
}

// Every view of the table has its window now; a maker without one stands for a class still to come.
TEST_F(ViewRegistry, AMissingWindowClassLeavesTheNumberUnregistered) {
  Q_ViewCenter programViews(area.get(), nullptr, [](View) -> QWidget* { return nullptr; });
  EXPECT_EQ(programViews.get(View::DRAVO_CONVERTKML, true), nullptr);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(ViewRegistry, TheProgramsSkyAndSignalViews) {
  Q_ViewCenter programViews(area.get(), nullptr);
  const struct {
    View number;
    const char* className;
    const char* title;
  } views[] = {{View::DRAVO_SKY, "SkyViewWidget", "Sky View"},
               {View::DRAVO_SKY_2, "SkyViewWidget", "Sky View 2"},
               {View::DRAVO_SIG, "SignalLevelMainWindowClass", "GNSS Signal View"},
               {View::DRAVO_SIG_2, "SignalLevelMainWindowClass", "GNSS Signal View 2"},
               {View::DRAVO_RTCM_Analysis, "QRTCM_Analysis", "RTCM Analysis"},
               {View::DRAVO_IMU, "OutPutPlot", "IMU Output View"},
               {View::DRAVO_NotCalibrated1, "OutPutPlot", "IMU1 Raw Data"},
               {View::DRAVO_NotCalibrated2, "OutPutPlot", "IMU2 Raw Data"}};
  for (const auto& v : views) {
    const QMdiSubWindow* subWindow = programViews.get(v.number, true);
    const QWidget* view = subWindow->widget();
    EXPECT_STREQ(view->metaObject()->className(), v.className);
    EXPECT_EQ(view->windowTitle(), v.title);
    EXPECT_EQ(subWindow->windowTitle(), v.title);
  }
}

// "Preferences" is a dialog in a frame: however it is done, or its frame closed, the frame closes with it, and
// the menu brings both back.
TEST_F(ViewRegistry, ADialogThatIsDoneTakesItsFrameAlong) {
  area->resize(1000, 500);
  area->show();
  Q_ViewCenter programViews(area.get(), nullptr);
  QMdiSubWindow* frame = programViews.get(View::DRAVO_PREFERENCES, true);
  auto* dialog = qobject_cast<QDialog*>(frame->widget());
  ASSERT_NE(dialog, nullptr);
  const struct {
    const char* name;
    std::function<void()> close;
  } ways[] = {
      {"Escape", [&] { QTest::keyClick(dialog, Qt::Key_Escape); }},
      {"OK", [&] { dialog->accept(); }},
      {"Cancel", [&] { dialog->reject(); }},
      {"the dialog's close", [&] { dialog->close(); }},
      {"the frame's close button", [&] { frame->close(); }},
  };
  for (const auto& way : ways) {
    // As Setting > Preferences opens it.
    frame->show();
    dialog->show();
    ASSERT_TRUE(dialog->isVisible()) << way.name;
    const bool pictured = &way == &ways[0];  // the user's case: Escape
    if (pictured) {
      EXPECT_TRUE(saveScreen(area.get(), QStringLiteral("preferences_open")));
    }
    way.close();
    EXPECT_TRUE(programViews.isHide(View::DRAVO_PREFERENCES)) << way.name;
    if (pictured) {
      EXPECT_TRUE(saveScreen(area.get(), QStringLiteral("preferences_after_escape")));
    }
  }
}

// Runs under several screen settings (see the test list): the rectangles follow the pixel ratio.
TEST(ViewRegistryScale, SizesAndPlacesViewsByThePixelRatio) {
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const std::map<double, std::map<int, QRect>> expected = {
      {1.0,
       {{0, {0, 0, 553, 478}},
        {15, {50, 50, 1365, 830}},
        {24, {40, 40, 620, 420}},
        {22, {30, 30, 1200, 615}},
        {25, {100, 100, 680, 270}}}},
      {1.25,
       {{0, {0, 0, 442, 382}},
        {15, {40, 40, 1092, 664}},
        {24, {32, 32, 496, 336}},
        {22, {24, 24, 960, 492}},
        {25, {80, 80, 544, 216}}}},
      {1.5,
       {{0, {0, 0, 368, 318}},
        {15, {33, 33, 910, 553}},
        {24, {26, 26, 413, 280}},
        {22, {20, 20, 800, 410}},
        {25, {66, 66, 453, 180}}}},
  };
  const auto cases = expected.find(ratio);
  ASSERT_NE(cases, expected.end()) << "no expectations for ratio " << ratio;

  QMdiArea area;
  Q_ViewCenter registry(&area, nullptr, makeStub);
  for (const auto& [number, rect] : cases->second) {
    registry.create(viewOf(number));
    EXPECT_EQ(registry.get(viewOf(number))->geometry(), rect) << "view " << number << " at ratio " << ratio;
  }
}

}  // namespace
