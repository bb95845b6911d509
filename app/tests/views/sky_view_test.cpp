#include "sky_view_widget.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "gnss_systems.h"
#include "screens.h"
#include "sky_map.h"
#include "view_readings.h"
#include "view_tables.h"
#include "wait_bound.h"

namespace {

using view_test::kNoAngle;
using view_test::Plotted;
using view_test::table;

TEST(SkyGeometry, RadiusAndSpokeLabels) {
  EXPECT_EQ(skyRadius(300, 200), 80);
  EXPECT_EQ(skyRadius(200, 301), 80);
  struct Spoke {
    int degrees;
    QPoint end;
    QPoint label;
  };
  const Spoke spokes[] = {
      {0, {0, -80}, {0, -90}},     {30, {40, -69}, {52, -81}},   {90, {80, 0}, {90, 0}},
      {180, {0, 80}, {0, 90}},     {210, {-39, 69}, {-51, 81}}, {270, {-80, 0}, {-90, 0}},
      {300, {-69, -40}, {-81, -52}},
  };
  for (const Spoke& s : spokes) {
    EXPECT_EQ(spokeEnd(s.degrees, 80), s.end) << s.degrees;
    EXPECT_EQ(spokeLabelPoint(s.degrees, s.end), s.label) << s.degrees;
  }
  EXPECT_EQ(ringLabelPoint(80), QPoint(56, -56));
  EXPECT_EQ(ringLabelPoint(80 * skyRingTable.value("10")), QPoint(50, -50));
  EXPECT_EQ(skyRingTable.keys(), (QStringList{"0", "10", "30", "60"}));
}

TEST(SkyGeometry, SatellitePlaces) {
  struct Place {
    int azimuth;
    int elevation;
    QPointF expected;
  };
  const Place places[] = {
      {123, 90, {0, 0}},     // the zenith is the centre
      {90, 0, {80, 0}},      // on the horizon, to the right
      {180, 0, {0, 80}},     // below the centre
      {0, 45, {0, -40}},
      {0, -9, {0, -88}},     // below the horizon: outside the outer ring
      {0, 99, {0, 8}},       // past the zenith: on the far side
  };
  for (const Place& p : places) {
    const QPointF got = satellitePoint(p.azimuth, p.elevation, 80);
    EXPECT_NEAR(got.x(), p.expected.x(), 1e-9) << p.azimuth << "/" << p.elevation;
    EXPECT_NEAR(got.y(), p.expected.y(), 1e-9) << p.azimuth << "/" << p.elevation;
  }
  EXPECT_EQ(badgeCorner({0, 0}), QPoint(-8, -8));
  EXPECT_EQ(badgeCorner({20.7, -3.2}), QPoint(12, -11));
  EXPECT_EQ(numberCentre({20.7, -3.2}), QPoint(20, 9));
  // Impossible angles stay far off the screen without overflowing.
  const QPointF far = satellitePoint(0, std::numeric_limits<int>::min(), 80);
  EXPECT_EQ(badgeCorner(far).y(), -1000000);
}

class SkyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(kWidth, kHeight);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, dravo_test::kWaitMs));
    map = view.findChild<SkyMap*>();
    ASSERT_NE(map, nullptr);
  }
  std::vector<Plotted> plotted() const { return view_test::plottedOf(view); }
  QCheckBox* box(const char* name) { return view.findChild<QCheckBox*>(QString::fromLatin1(name)); }
  // The counts of GPS, BDS, GLONASS, Galileo, QZSS, NavIC and SBAS as the boxes show them.
  QStringList counts() {
    QStringList texts;
    for (const char* name : kBoxes) texts << box(name)->text();
    return texts;
  }

  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;
  static constexpr const char* kBoxes[] = {"checkBox_DspGPS",  "checkBox_DspBDS",   "checkBox_DspGLONASS",
                                           "checkBox_DspGALILEO", "checkBox_DspQZSS", "checkBox_DspNAVIC",
                                           "checkBox_DspSBAS"};
  SkyViewWidget view;
  SkyMap* map = nullptr;
};

struct PlotCase {
  const char* legend;
  QVector<sig_satinfo_s> satellites;
  std::vector<Plotted> expected;
  QStringList counts;  // GPS, BDS, GLONASS, Galileo, QZSS, NavIC, SBAS
};

TEST_F(SkyViewTest, PlotsEachSatelliteOnceUnderItsConstellation) {
  const PlotCase cases[] = {
      {"a satellite stands where its lowest signal with both angles says",
       table({{1, 5, 1, 20, kNoAngle, 40}, {1, 5, 3, 21, 100, 41}, {1, 5, 6, 30, 200, 42}}),
       {{1, 5, 100, 21}},
       {" 1", " 0", " 0", " 0", " 0", " 0", " 0"}},
      {"GPS numbers of SBAS and QZSS satellites move to their constellation",
       table({{1, 40, 1, 10, 10, 0}, {1, 195, 1, 20, 20, 0}, {1, 32, 1, 30, 30, 0}, {1, 65, 1, 40, 40, 0}}),
       {{1, 32, 30, 30}, {1, 65, 40, 40}, {2, 40, 10, 10}, {16, 195, 20, 20}},
       {" 2", " 0", " 0", " 0", " 1", " 0", " 1"}},
      {"the combined talker's satellites are placed by number",
       table({{255, 5, 1, 10, 10, 0}, {255, 70, 1, 20, 20, 0}, {255, 150, 1, 30, 30, 0}, {255, 310, 1, 40, 40, 0},
              {255, 100, 1, 50, 50, 0}}),
       {{1, 5, 10, 10}, {4, 70, 20, 20}, {8, 310, 40, 40}, {32, 150, 30, 30}},
       {" 1", " 1", " 1", " 1", " 0", " 0", " 0"}},
      {"unknown systems and signals without both angles are left out",
       table({{-1, 5, 1, 10, 10, 0}, {3, 5, 1, 10, 10, 0}, {1, 7, 1, 10, kNoAngle, 30}, {1, 8, 1, kNoAngle, 5, 30},
              {64, 3, 5, 11, 12, 0}}),
       {{64, 3, 12, 11}},
       {" 0", " 0", " 0", " 0", " 0", " 1", " 0"}},
      {"elevations outside 0 to 90 are plotted as given",
       table({{4, 70, 1, -5, 10, 0}, {8, 11, 1, 95, 20, 0}}),
       {{4, 70, 10, -5}, {8, 11, 20, 95}},
       {" 0", " 0", " 1", " 1", " 0", " 0", " 0"}},
      {"an empty table clears the plot", {}, {}, {" 0", " 0", " 0", " 0", " 0", " 0", " 0"}},
  };
  for (const PlotCase& c : cases) {
    view.updateSatellites(c.satellites);
    EXPECT_EQ(plotted(), c.expected) << c.legend;
    EXPECT_EQ(counts(), c.counts) << c.legend;
  }
}

TEST_F(SkyViewTest, BoxesChooseWhatTheNextUpdatePlots) {
  const QVector<sig_satinfo_s> sats = table({{1, 5, 1, 10, 10, 0}, {1, 40, 1, 20, 20, 0}, {4, 70, 1, 30, 30, 0}});
  box("checkBox_DspSBAS")->click();  // unchecks
  EXPECT_EQ(map->satellites.size(), 0);  // nothing changes before the next update
  view.updateSatellites(sats);
  EXPECT_EQ(plotted(), (std::vector<Plotted>{{1, 5, 10, 10}, {4, 70, 30, 30}}));
  EXPECT_EQ(counts().last(), " 0");

  for (const char* name : kBoxes) {
    if (box(name)->isChecked()) box(name)->click();
  }
  view.updateSatellites(sats);
  EXPECT_TRUE(plotted().empty());
  EXPECT_EQ(counts(), (QStringList{" 0", " 0", " 0", " 0", " 0", " 0", " 0"}));
  box("checkBox_DspGPS")->click();
  EXPECT_TRUE(plotted().empty());
  view.updateSatellites(sats);
  EXPECT_EQ(plotted(), (std::vector<Plotted>{{1, 5, 10, 10}}));
}

// The badges are read when a map is first drawn: a view given satellites while hidden shows, once shown, the
// picture of a view that was on the screen when they came.
TEST_F(SkyViewTest, SatellitesGivenWhileHiddenAreDrawnAtTheFirstShow) {
  const QVector<sig_satinfo_s> sats =
      table({{16, 195, 1, 45, 90, 40}, {32, 20, 1, 60, 225, 40}, {8, 11, 1, 20, 330, 40}});
  SkyViewWidget hidden;
  hidden.resize(kWidth, kHeight);
  for (SkyViewWidget* fed : {&view, &hidden}) fed->updateSatellites(sats);
  hidden.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, dravo_test::kWaitMs));
  view_test::settle();
  EXPECT_EQ(hidden.grab().toImage(), view.grab().toImage());
}

TEST_F(SkyViewTest, BadgeDrawnAtTheSatellitesPlace) {
  struct Badge {
    int system;
    int satellite;
    int azimuth;
    int elevation;
    const char* resource;
  };
  const Badge badges[] = {
      {16, 195, 90, 45, ":/images/DM_JAPAN_Cycle.png"},
      {32, 20, 225, 60, ":/images/DM_China_Cycle.png"},
      {8, 11, 330, 20, ":/images/DM_Europe_Cycle.png"},
  };
  QVector<sig_satinfo_s> sats;
  for (const Badge& b : badges) sats += table({{b.system, b.satellite, 1, b.elevation, b.azimuth, 40}});
  view.updateSatellites(sats);
  view_test::settle();  // the counts widen the boxes, which narrows the plot
  const QImage picture = map->grab().toImage();
  saveScreen(&view, QStringLiteral("sky-view-badges"));
  const int radius = skyRadius(map->width(), map->height());
  constexpr int kHalf = SkyMap::kBadgeSize / 2;
  for (const Badge& b : badges) {
    const QImage badge = QImage(QString::fromLatin1(b.resource))
                             .scaled(SkyMap::kBadgeSize, SkyMap::kBadgeSize, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    const QPoint centre = map->rect().center() + badgeCorner(satellitePoint(b.azimuth, b.elevation, radius)) +
                          QPoint(kHalf, kHalf);
    EXPECT_EQ(picture.pixelColor(centre), badge.pixelColor(kHalf, kHalf)) << b.resource;
  }
}

// The ZED-F9P capture reports GPS (numbers up to 32), GLONASS, Galileo and BeiDou under their own codes.
TEST_F(SkyViewTest, CaptureEpochs) {
  const QVector<nmea_s> epochs = view_test::zedF9pEpochs();
  ASSERT_EQ(epochs.size(), 28);
  for (const nmea_s& epoch : epochs) {
    QMap<int, QString> counts;
    const std::vector<Plotted> expected = view_test::expectedPlot(epoch.sat_tables[0], &counts);
    ASSERT_GE(expected.size(), 30u);
    view.updateSatellites(epoch.sat_tables[0]);
    EXPECT_EQ(plotted(), expected) << epoch.utc_time.toString().toStdString();
    EXPECT_EQ(view_test::countsOf(view), counts);
  }
  view_test::settle();
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("sky-view")));
}

}  // namespace
