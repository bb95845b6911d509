#include "signal_form.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

#include "gnss_systems.h"
#include "screens.h"
#include "view_tables.h"
#include "wait_bound.h"

namespace {

using view_test::value;

struct Geometry {
  int height;
  int scale;
  qint64 level;
  BarGeometry expected;
};

TEST(SignalBarGeometry, PixelsPerLevelAndTop) {
  constexpr qint64 kHuge = std::numeric_limits<qint64>::max();
  const Geometry cases[] = {
      {200, 50, 45, {4, 20, 28, 32}},
      {200, 57, 57, {3, 29, 37, 41}},
      // Lower than the scale: no whole pixel per level, the bar starts below the label.
      {40, 50, 45, {0, 40, 48, 52}},
      // A scale of 0 or less counts as 1.
      {30, 0, 2, {30, -30, -22, -18}},
      {30, -4, 1, {30, 0, 8, 12}},
      // Far above the scale the top is held where nothing shows any more; nothing overflows.
      {200, 1, kHuge, {200, -1012, -1004, -1000}},
      {200, 50, -kHuge, {4, 200, 208, 212}},
  };
  for (const Geometry& c : cases) {
    const BarGeometry got = barGeometry(c.height, c.scale, c.level);
    EXPECT_EQ(got.k, c.expected.k) << c.height << "/" << c.scale << "/" << c.level;
    EXPECT_EQ(got.top, c.expected.top) << c.height << "/" << c.scale << "/" << c.level;
    EXPECT_EQ(got.numberBaseline, c.expected.numberBaseline);
    EXPECT_EQ(got.imageTop, c.expected.imageTop);
  }
}

signal_bar_s bar(int system, int satellite, int key, qint64 level, bool used = true, bool nmea = true) {
  signal_bar_s b;
  b.sys_id = system;
  b.sat_id = satellite;
  b.sig_id = key;
  b.used = used;
  b.nmeaSignalIds = nmea;
  b.elevation = value(45);
  b.azimuth = value(270);
  b.snr = value(level);
  return b;
}

class SignalFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.resize(kWidth, kHeight);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, dravo_test::kWaitMs));
  }
  QLabel* label(const char* name) { return form.findChild<QLabel*>(QString::fromLatin1(name)); }
  void show(const signal_bar_s& data, int scale) {
    form.levelScale = scale;
    form.setData(data);
    picture = form.grab().toImage();
  }
  // A point of the picture `below` pixels under the bar image's top, in the middle of the bar.
  QPoint barPoint(qint64 level, int scale, int below) {
    QLabel* display = label("display_Label");
    const BarGeometry g = barGeometry(display->height(), scale, level);
    return display->geometry().topLeft() + QPoint(kBarColumn, g.imageTop + below);
  }

  static constexpr int kWidth = 37;
  static constexpr int kHeight = 309;
  static constexpr int kBarColumn = 12;
  SignalForm form;
  QImage picture;
};

struct BarImage {
  int system;
  int satellite;
  const char* resource;
};

TEST_F(SignalFormTest, EachConstellationDrawsItsBarImage) {
  const BarImage cases[] = {
      {gnss::kGps, 5, ":/images/longUSA.jpg"},        {gnss::kGps, 40, ":/images/longSBAS.jpg"},
      {gnss::kSbas, 40, ":/images/longSBAS.jpg"},     {gnss::kGlonass, 70, ":/images/longRussia.jpg"},
      {gnss::kGalileo, 11, ":/images/longEurope.jpg"}, {gnss::kBds, 30, ":/images/longChina.jpg"},
      {gnss::kQzss, 2, ":/images/longJapan.jpg"},     {gnss::kNavic, 3, ":/images/longIndia.jpg"},
      {gnss::kCombined, 150, ":/images/longChina.jpg"},
  };
  constexpr int kScale = 50, kLevel = 45, kBelow = 20;
  for (const BarImage& c : cases) {
    show(bar(c.system, c.satellite, 1, kLevel), kScale);
    const QImage image(QString::fromLatin1(c.resource));
    ASSERT_FALSE(image.isNull()) << c.resource;
    EXPECT_EQ(picture.pixelColor(barPoint(kLevel, kScale, kBelow)), image.pixelColor(kBarColumn, kBelow))
        << c.resource;
  }
  view_test::settle();
  saveScreen(&form, QStringLiteral("signal-bar"));
}

TEST_F(SignalFormTest, UnusedSatelliteBarIsFaded) {
  constexpr int kScale = 50, kLevel = 45, kBelow = 20;
  show(bar(gnss::kGlonass, 70, 1, kLevel, false), kScale);
  const QColor ground = picture.pixelColor(barPoint(kLevel, kScale, -kBelow));  // above the bar and its number
  const QColor art = QImage(QStringLiteral(":/images/longRussia.jpg")).pixelColor(kBarColumn, kBelow);
  const QColor drawn = picture.pixelColor(barPoint(kLevel, kScale, kBelow));
  constexpr double kOpacity = 0.3;
  constexpr int kRounding = 2;
  EXPECT_NEAR(drawn.red(), kOpacity * art.red() + (1 - kOpacity) * ground.red(), kRounding);
  EXPECT_NEAR(drawn.green(), kOpacity * art.green() + (1 - kOpacity) * ground.green(), kRounding);
  EXPECT_NEAR(drawn.blue(), kOpacity * art.blue() + (1 - kOpacity) * ground.blue(), kRounding);
  EXPECT_NE(drawn, art);
}

TEST_F(SignalFormTest, NoConstellationOrNoLevelDrawsNoBar) {
  constexpr int kScale = 50, kLevel = 45, kBelow = 20;
  for (const signal_bar_s& data : {bar(gnss::kGps, 100, 1, kLevel), bar(-1, 5, 1, kLevel), bar(gnss::kGps, 5, 1, 0),
                                   bar(gnss::kGps, 5, 1, -7)}) {
    show(data, kScale);
    const QColor ground = picture.pixelColor(barPoint(kLevel, kScale, -kBelow));
    EXPECT_EQ(picture.pixelColor(barPoint(kLevel, kScale, kBelow)), ground)
        << data.sys_id << "/" << data.sat_id << "/" << data.snr.value;
  }
  EXPECT_EQ(label("BAND_Label")->text(), "-");  // from the last bar that was drawn: no constellation
}

TEST_F(SignalFormTest, TextsOfASignal) {
  signal_bar_s data = bar(gnss::kGps, 0, 1, 30);
  data.azimuth = value(0);
  data.elevation = value(-3);
  show(data, 50);
  EXPECT_EQ(label("PRN_Label")->text(), "0");
  EXPECT_EQ(label("AZI_Label")->text(), "-");
  EXPECT_EQ(label("ELE_Label")->text(), "-");
  EXPECT_EQ(label("BAND_Label")->text(), "L1");
  EXPECT_EQ(label("Code_Label")->text(), "C/A");

  // A GPS-code satellite numbered 40 is SBAS: the GPS rows with NMEA ids, the SBAS rows with MSM indexes.
  show(bar(gnss::kGps, 40, 14, 30, true, false), 50);
  EXPECT_EQ(label("BAND_Label")->text(), "15");
  EXPECT_EQ(label("Code_Label")->text(), "15");
  show(bar(gnss::kGps, 40, 5, 30), 50);
  EXPECT_EQ(label("BAND_Label")->text(), "L2");
  EXPECT_EQ(label("Code_Label")->text(), "C-M");
  EXPECT_EQ(label("AZI_Label")->text(), "270");
  EXPECT_EQ(label("ELE_Label")->text(), "45");
}

TEST_F(SignalFormTest, DetailsHiddenLeaveBarAndBand) {
  form.hideDetails = true;
  show(bar(gnss::kGps, 5, 1, 30), 50);
  const char* const details[] = {"Code_Label", "PRN_Label", "AZI_Label", "ELE_Label"};
  for (const char* name : details) EXPECT_TRUE(label(name)->isHidden()) << name;
  EXPECT_FALSE(label("BAND_Label")->isHidden());
  form.hideDetails = false;
  show(bar(gnss::kGps, 5, 1, 30), 50);
  for (const char* name : details) EXPECT_FALSE(label(name)->isHidden()) << name;
}

TEST_F(SignalFormTest, ScaleRaisedToFiftyAndClearBlanksTheTexts) {
  show(bar(gnss::kGps, 5, 1, 30), 20);
  EXPECT_EQ(form.levelScale, SignalForm::kMinLevelScale);
  form.clear();
  for (const char* name : {"BAND_Label", "PRN_Label", "AZI_Label", "ELE_Label"}) {
    EXPECT_EQ(label(name)->text(), " ") << name;
  }
}

}  // namespace
