#include "instrument_panel_dialog.h"

#include <QSvgRenderer>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

#include "instrument_angles.h"
#include "screens.h"
#include "wait_bound.h"

namespace {

TEST(InstrumentAngles, TurnByTheFacesScalesTruncatedTowardZero) {
  struct Case {
    double speed, altitude, heading;
    int speedAngle, knotsAngle, longPointer, shortPointer, card;
  };
  const Case cases[] = {
      {0, 0, 0, -42, -42, -90, 0, 0},
      {240, 0, 0, 222, 100, -90, 0, 0},
      {100, 12345.6, 0, 68, 17, -5, 44, 0},
      {0.9, -500, 0, -41, -41, -108, -1, 0},
      {0, 0, 359.96, -42, -42, -90, 0, -359},
      {20, 1000, 90.5, -20, -30, -54, 3, -90},
  };
  for (const Case& c : cases) {
    const InstrumentAngles a = instrumentAngles(c.speed, c.altitude, c.heading);
    EXPECT_EQ(a.speedAngle, c.speedAngle) << c.speed;
    EXPECT_EQ(a.knotsAngle, c.knotsAngle) << c.speed;
    EXPECT_EQ(a.longPointerAngle, c.longPointer) << c.altitude;
    EXPECT_EQ(a.shortPointerAngle, c.shortPointer) << c.altitude;
    EXPECT_EQ(a.headingAngle, c.card) << c.heading;
  }
}

TEST(InstrumentAngles, ValuesBeyondAnAngleLeaveTheNeedlesAtRest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = 1e300;
  for (const double value : {nan, huge, -huge}) {
    const InstrumentAngles a = instrumentAngles(value, value, value);
    const InstrumentAngles rest;
    EXPECT_EQ(a.speedAngle, rest.speedAngle);
    EXPECT_EQ(a.knotsAngle, rest.knotsAngle);
    EXPECT_EQ(a.longPointerAngle, rest.longPointerAngle);
    EXPECT_EQ(a.shortPointerAngle, rest.shortPointerAngle);
    EXPECT_EQ(a.headingAngle, rest.headingAngle);
  }
}

TEST(InstrumentPanel, ImagesHaveTheSizesTheDrawingExpects) {
  using Image = InstrumentPanelDialog::Image;
  const struct {
    Image image;
    QSize size;
  } images[] = {{Image::SpeedFace, {200, 200}},    {Image::SpeedHub, {36, 36}},     {Image::SpeedNeedle, {200, 200}},
                {Image::AltitudeFace, {200, 200}}, {Image::AltitudeHub, {36, 36}},  {Image::LongPointer, {200, 200}},
                {Image::ShortPointer, {200, 200}}, {Image::HeadingCard, {200, 200}}, {Image::Car, {54, 54}}};
  for (const auto& entry : images) {
    QSvgRenderer renderer(InstrumentPanelDialog::imagePath(entry.image));
    ASSERT_TRUE(renderer.isValid()) << entry.image;
    EXPECT_EQ(renderer.defaultSize(), entry.size) << entry.image;
  }
}

// The images are read at a dashboard's first paint: data given while it was hidden is drawn, once it is shown, as
// on a dashboard that was on the screen when the data came.
TEST(InstrumentPanel, DataGivenWhileHiddenIsDrawnAtTheFirstShow) {
  InstrumentPanelDialog onScreen, hidden;
  for (InstrumentPanelDialog* panel : {&onScreen, &hidden}) panel->resize(1000, 235);
  onScreen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&onScreen, dravo_test::kWaitMs));
  for (InstrumentPanelDialog* panel : {&onScreen, &hidden}) panel->setData(100, 12345.6, 45);
  hidden.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, dravo_test::kWaitMs));
  EXPECT_EQ(hidden.grab().toImage(), onScreen.grab().toImage());
}

class InstrumentPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.resize(1000, 235);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, dravo_test::kWaitMs));
  }
  InstrumentPanelDialog panel;
};

TEST_F(InstrumentPanelTest, TextsFollowTheDataAndAResetReturnsToRest) {
  EXPECT_EQ(panel.valueTexts(), (QStringList{"0.0", "0.0", "0", "0.0°"}));
  panel.setData(240, 0, 359.96);
  EXPECT_EQ(panel.valueTexts(), (QStringList{"240.0", "129.6", "0", "360.0°"}));
  panel.setData(100, 12345.6, 45);
  EXPECT_EQ(panel.valueTexts(), (QStringList{"100.0", "54.0", "12346", "45.0°"}));
  EXPECT_EQ(panel.angles().longPointerAngle, -5);
  EXPECT_TRUE(saveScreen(&panel, QStringLiteral("dashboard")));
  panel.setData(std::numeric_limits<double>::quiet_NaN(), 1, 1);
  EXPECT_EQ(panel.valueTexts().first(), "");
  panel.resetNeedles();
  EXPECT_EQ(panel.valueTexts(), (QStringList{"0.0", "0.0", "0", "0.0°"}));
  EXPECT_EQ(panel.angles().speedAngle, -42);
  EXPECT_EQ(panel.angles().longPointerAngle, -90);
}

TEST_F(InstrumentPanelTest, TheNeedleTurnsOntoTheFacesMarks) {
  // The km/h needle's tip, 40 units from the pivot, lies on the 9-o'clock side at rest minus 42 degrees (lower
  // left) and on the top at 120 km/h; the panel is 235 pixels high, so a unit is 1.175 pixels.
  const double unit = 235 / 200.0;
  const auto dark = [&](QPointF unitsFromPivot) {
    const QImage image = panel.grab().toImage();
    const QPoint at = ((QPointF(100, 100) + unitsFromPivot) * unit).toPoint();
    return qGray(image.pixel(at)) < 128;
  };
  const QPointF top(0, -40), lowerLeft(-40 * 0.743, 40 * 0.669);
  panel.setData(0, 0, 0);
  EXPECT_TRUE(dark(lowerLeft));
  EXPECT_FALSE(dark(top));
  panel.setData(120, 0, 0);
  EXPECT_TRUE(dark(top));
  EXPECT_FALSE(dark(lowerLeft));
}

}  // namespace
