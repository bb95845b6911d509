#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <limits>

#include "deviation_figures.h"
#include "deviation_form.h"
#include "deviation_map.h"
#include "map_scale.h"
#include "screens.h"
#include "wait_bound.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// A point `east` and `north` metres from (latitude, longitude) in degrees, through the ellipsoid's meridian and
// prime-vertical radii of curvature: the small offsets of the tests stay well inside a millimetre.
struct Place {
  double latitude, longitude;
};
Place offset(Place from, double east, double north) {
  constexpr double a = 6378137.0, e2 = 0.0066943799901413165;
  const double s = std::sin(from.latitude * kDegree);
  const double w = std::sqrt(1 - e2 * s * s);
  const double meridian = a * (1 - e2) / (w * w * w);
  const double primeVertical = a / w;
  return {from.latitude + north / meridian / kDegree,
          from.longitude + east / (primeVertical * std::cos(from.latitude * kDegree)) / kDegree};
}

// East of 180° a receiver reports west longitudes.
nmea_s fixAt(Place place, int quality, double altitude = 20) {
  nmea_s epoch;
  epoch.gnss_quality = quality;
  epoch.latitude = {true, false, place.latitude};
  epoch.longitude = {true, false, place.longitude > 180 ? place.longitude - 360 : place.longitude};
  epoch.altitude = {true, false, altitude};
  return epoch;
}

const Place kReference{31.5, 121.25};

TEST(CepFigures, IndexesIntoTheSortedDistances) {
  struct Case {
    int n, index50, index95;
  };
  for (const Case& c : {Case{3, 1, 2}, Case{20, 10, 19}, Case{100, 50, 95}, Case{7, 3, 6}}) {
    QVector<double> ascending;
    for (int i = 0; i < c.n; ++i) ascending.append(i);
    const std::optional<CepFigures> cep = cepFromSorted(ascending);
    ASSERT_TRUE(cep.has_value()) << c.n;
    EXPECT_EQ(cep->cep50, c.index50) << c.n;
    EXPECT_EQ(cep->cep95, c.index95) << c.n;
  }
  EXPECT_FALSE(cepFromSorted({1, 2}).has_value());
  EXPECT_FALSE(cepFromSorted({}).has_value());
  EXPECT_EQ(cepLabel(50, 2), "CEP50 2.00m");
  EXPECT_EQ(cepLabel(95, 12.345678), "CEP95 12.35m");
}

TEST(DeviationLegend, CountsEachQualityInItsColour) {
  EXPECT_EQ(deviationLegend({3, 0, 0, 1, 0, 0}, 4),
            "N=4 Q=<span style=\"color:rgb(255, 0, 0);\">1:3(75.0%) </span>"
            "<span style=\"color:rgb(0, 128, 0);\">4:1(25.0%) </span>");
  EXPECT_EQ(deviationLegend({0, 1, 1, 0, 1, 0}, 3),
            "N=3 Q=<span style=\"color:rgb(0, 0, 255);\">2:1(33.3%) </span>"
            "<span style=\"color:rgb(0, 128, 128);\">3:1(33.3%) </span>"
            "<span style=\"color:rgb(255, 170, 0);\">5:1(33.3%) </span>");
  EXPECT_EQ(deviationLegend({0, 0, 0, 0, 0, 2}, 2), "N=2 Q=<span style=\"color:rgb(128, 128, 128);\">6:2(100.0%) </span>");
  EXPECT_EQ(deviationLegend(QVector<int>(6, 0), 0), "N=0 Q=");
}

TEST(ScaleBar, LabelsTheStepInTheUnitOfItsSize) {
  const struct {
    double step;
    const char* label;
  } cases[] = {{0.001, "1 mm"}, {0.005, "5 mm"}, {0.01, "1 cm"}, {0.5, "50 cm"}, {1, "1 m"},
               {10, "10 m"},    {500, "500 m"}, {1000, "1 km"}, {500000, "500 km"}};
  for (const auto& c : cases) EXPECT_EQ(scaleBarLabel(c.step), c.label) << c.step;
}

class DeviationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.resize(499, 415);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, dravo_test::kWaitMs));
  }
  Deviation_Map* map() { return form.map(); }
  QAction* clearAction() {
    for (QAction* action : map()->findChildren<QAction*>()) {
      if (action->text() == "Clear") return action;
    }
    return nullptr;
  }
  QLabel* legendLabel() { return form.findChild<QLabel*>("label_1"); }
  // The legend is shown by the one-second refresh.
  bool legendShows(const QString& text) {
    return QTest::qWaitFor([&] { return legendLabel()->text() == text; }, dravo_test::kWaitMs);
  }
  // Types the user's point on the setup tab and returns to the track, which hands it to the map.
  void chooseReference(int mode, const QString& latitude, const QString& longitude, const QString& altitude) {
    auto* tabs = form.findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentIndex(1);
    form.findChild<QComboBox*>("comboBox_RPoint")->setCurrentIndex(mode);
    for (const auto& [name, text] : {std::pair{"lineEdit_lat", latitude}, std::pair{"lineEdit_long", longitude},
                                      std::pair{"lineEdit_alt", altitude}}) {
      auto* field = form.findChild<QLineEdit*>(name);
      field->clear();
      QTest::keyClicks(field, text);
    }
    tabs->setCurrentIndex(0);
  }
  void cepOn() { form.findChild<QPushButton*>("pushButton_Cal")->setChecked(true); }
  // Fixes at 1, 2, ... n metres from the reference, in every direction round it.
  void ringOfFixes(int n, Place centre = kReference) {
    for (int i = 1; i <= n; ++i) {
      const double bearing = i * 2.399963;  // golden angle: no two fixes in one direction
      form.addEpoch(fixAt(offset(centre, i * std::sin(bearing), i * std::cos(bearing)), 1 + i % 6));
    }
  }
  Deviation_Form form;
};

TEST_F(DeviationTest, UserModeCepIndexesTheSortedDistancesFromThePoint) {
  chooseReference(1, "31.5", "121.25", "10");
  cepOn();
  ringOfFixes(3);
  map()->replot();
  EXPECT_NEAR(map()->cep().cep50, 2, 1e-4);
  EXPECT_NEAR(map()->cep().cep95, 3, 1e-4);
  EXPECT_EQ(map()->cepText(0), "CEP50 2.00m");
  EXPECT_EQ(map()->cepText(1), "CEP95 3.00m");
  EXPECT_TRUE(map()->cepShown());

  // After a clear the map forgets the point until the user sets it again; a new point with no new fix then
  // moves the figures at the next replot.
  form.clearData();
  chooseReference(1, "31.5", "121.25", "");
  const Place moved = offset(kReference, 100, 0);
  ringOfFixes(20, moved);
  map()->replot();
  EXPECT_GT(map()->cep().cep50, 80);  // measured from the old point
  chooseReference(1, QString::number(moved.latitude, 'f', 10), QString::number(moved.longitude, 'f', 10), "0");
  map()->replot();
  EXPECT_NEAR(map()->cep().cep50, 11, 1e-3);
  EXPECT_NEAR(map()->cep().cep95, 20, 1e-3);
}

// Wherever the fixes lie, the user's point measures them alike: about the date line, where longitudes jump by a
// full turn, as about an ordinary place.
TEST_F(DeviationTest, UserModeCepMeasuresAlikeEverywhere) {
  cepOn();
  for (const Place centre : {kReference, Place{0.5, 180 - 5e-5}, Place{-0.5, -180 + 5e-5}}) {
    form.clearData();
    chooseReference(1, QString::number(centre.latitude, 'f', 10), QString::number(centre.longitude, 'f', 10), "0");
    ringOfFixes(20, centre);
    map()->replot();
    EXPECT_NEAR(map()->cep().cep50, 11, 1e-3) << centre.latitude << " " << centre.longitude;
    EXPECT_NEAR(map()->cep().cep95, 20, 1e-3) << centre.latitude << " " << centre.longitude;
  }
}

// The map keeps every fix until it is cleared, and a flood of them brings thousands a second: each costs the
// program's heap no more than its four single-precision numbers, in blocks that fill one after the other.
TEST_F(DeviationTest, AFloodOfFixesCostsAFewBytesEach) {
  constexpr int kFixes = 100000;
  constexpr std::size_t kBytesPerFix = 4 * sizeof(float);
  constexpr std::size_t kPartBlocks = kDeviationQualityCount * DeviationFixes::kBlockFixes * kBytesPerFix;
  constexpr std::size_t kBound = kFixes * kBytesPerFix + kPartBlocks;
  const std::size_t before = mallinfo2().uordblks;
  ringOfFixes(kFixes);
  const std::size_t after = mallinfo2().uordblks;
  ASSERT_EQ(map()->fixCount(), kFixes);
  EXPECT_LE(map()->heldBytes(), kBound);
  // An allocator that keeps no such count (a sanitizer's) reports 0 both times.
  EXPECT_LE(after - std::min(after, before), kBound);
}

TEST_F(DeviationTest, AverageModeMeasuresFromTheMeanOfTheFixes) {
  cepOn();
  // Four fixes on a square about the centre, at 5 m, and four at 2 m: the mean is the centre.
  const Place centre{-12.25, -77.5};
  for (const double r : {5.0, 2.0}) {
    for (const auto& [e, n] : {std::pair{r, 0.0}, {-r, 0.0}, {0.0, r}, {0.0, -r}}) {
      form.addEpoch(fixAt(offset(centre, e, n), 4, 100 + r));
    }
  }
  map()->replot();
  EXPECT_NEAR(map()->cep().cep50, 5, 1e-3);  // index 4 of 2, 2, 2, 2, 5, 5, 5, 5
  EXPECT_NEAR(map()->cep().cep95, 5, 1e-3);
  // After a clear the circles wait for a CEP of the new data, even with the same number of fixes.
  form.clearData();
  EXPECT_FALSE(map()->cepShown());
  for (int i = 0; i < 8; ++i) form.addEpoch(fixAt(offset(centre, 0, i % 2 == 0 ? 1 : -1), 4));
  map()->replot();
  EXPECT_TRUE(map()->cepShown());
  EXPECT_NEAR(map()->cep().cep50, 1, 1e-3);
}

TEST_F(DeviationTest, CepOverAnEmptyOrSmallMapShowsNothing) {
  cepOn();
  map()->replot();
  EXPECT_FALSE(map()->cepShown());
  ringOfFixes(2);
  map()->replot();
  EXPECT_FALSE(map()->cepShown());
  ringOfFixes(1);
  map()->replot();
  EXPECT_TRUE(map()->cepShown());
  form.findChild<QPushButton*>("pushButton_Cal")->setChecked(false);
  EXPECT_FALSE(map()->cepShown());
}

TEST_F(DeviationTest, FixesArePlacedFromTheFirstAndCountedByQuality) {
  form.addEpoch(fixAt(kReference, 1));
  form.addEpoch(fixAt(offset(kReference, 0, 10), 1));
  form.addEpoch(fixAt(offset(kReference, -3, 4), 1));
  form.addEpoch(fixAt(offset(kReference, 0, 1), 4));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const nmea_s& ignored : {fixAt(kReference, 0), fixAt(kReference, 7), fixAt(kReference, -1),
                                fixAt({nan, 121.25}, 1), fixAt(kReference, 1, nan)}) {
    form.addEpoch(ignored);
  }
  map()->replot();
  const deviation_series_s& sps = map()->seriesOf(0);
  ASSERT_EQ(sps.fixes.size(), 3);
  EXPECT_NEAR(sps.fixes.east(0), 0, 1e-6);
  EXPECT_NEAR(sps.fixes.north(0), 0, 1e-6);
  EXPECT_NEAR(sps.fixes.east(1), 0, 1e-3);
  EXPECT_NEAR(sps.fixes.north(1), 10, 1e-3);
  EXPECT_NEAR(sps.fixes.east(2), -3, 1e-3);
  EXPECT_NEAR(sps.fixes.north(2), 4, 1e-3);
  EXPECT_EQ(map()->seriesOf(3).fixes.size(), 1);
  EXPECT_EQ(form.fixCount(), 4);
  EXPECT_TRUE(legendShows(deviationLegend({3, 0, 0, 1, 0, 0}, 4))) << legendLabel()->text().toStdString();
}

TEST_F(DeviationTest, ClearFromTheMenuEmptiesPlotCountsAndLegend) {
  ringOfFixes(12);
  ASSERT_TRUE(legendShows(form.legend()));
  ASSERT_NE(clearAction(), nullptr);
  clearAction()->trigger();
  EXPECT_EQ(legendLabel()->text(), "");
  EXPECT_EQ(form.fixCount(), 0);
  EXPECT_EQ(map()->fixCount(), 0);
  for (int q = 0; q < kDeviationQualityCount; ++q) EXPECT_TRUE(map()->seriesOf(q).fixes.isEmpty());
  // The next fix is the new origin.
  form.addEpoch(fixAt(offset(kReference, 50, 50), 2));
  map()->replot();
  EXPECT_NEAR(map()->seriesOf(1).fixes.east(0), 0, 1e-6);
  EXPECT_TRUE(legendShows(deviationLegend({0, 1, 0, 0, 0, 0}, 1))) << legendLabel()->text().toStdString();
}

// A refresh paints only the fixes that came since the one before, onto what it painted then; the map shows the
// picture a map given every fix at once shows. A new view of the plot paints them all again.
TEST_F(DeviationTest, ARefreshPaintsOnlyTheNewFixes) {
  // On a grid 2.5 m apart, so that no two discs touch and the order of painting cannot show.
  const auto fix = [](int i) { return fixAt(offset(kReference, 2.5 * (i % 10), 2.5 * (i / 10)), 1 + i % 6); };
  constexpr int kFirst = 50, kAll = 60;
  for (int i = 0; i < kFirst; ++i) form.addEpoch(fix(i));
  map()->replot();
  EXPECT_EQ(map()->fixesPaintedByLastReplot(), kFirst);
  for (int i = kFirst; i < kAll; ++i) form.addEpoch(fix(i));
  map()->replot();
  EXPECT_EQ(map()->fixesPaintedByLastReplot(), kAll - kFirst);
  map()->replot();
  EXPECT_EQ(map()->fixesPaintedByLastReplot(), 0);

  Deviation_Form whole;
  whole.resize(form.size());
  whole.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole, dravo_test::kWaitMs));
  for (int i = 0; i < kAll; ++i) whole.addEpoch(fix(i));
  whole.map()->replot();
  map()->replot();
  EXPECT_TRUE(map()->grab().toImage() == whole.map()->grab().toImage());

  map()->xAxis->setRange(-10, 30);
  map()->replot();
  EXPECT_EQ(map()->fixesPaintedByLastReplot(), kAll);
  clearAction()->trigger();  // replots the empty map
  EXPECT_EQ(map()->fixesPaintedByLastReplot(), 0);
  form.addEpoch(fix(0));
  map()->replot();
  EXPECT_EQ(map()->fixesPaintedByLastReplot(), 1);
}

TEST_F(DeviationTest, ReferenceFieldsAcceptOnlyCoordinatesInRange) {
  const struct {
    const char* field;
    const char* typed;
    const char* kept;
  } cases[] = {{"lineEdit_lat", "90.5", "90"},          {"lineEdit_lat", "-89.1234567890", "-89.1234567890"},
               {"lineEdit_long", "180.1", "180"},       {"lineEdit_long", "+179.5", "+179.5"},
               {"lineEdit_long", "1a", "1"},            {"lineEdit_alt", "-1234567890.5", "-1234567890.5"}};
  form.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
  for (const auto& c : cases) {
    auto* field = form.findChild<QLineEdit*>(c.field);
    field->clear();
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.field << " " << c.typed;
  }
}

TEST_F(DeviationTest, APointAtTheFieldsLimitsGivesFiniteFigures) {
  cepOn();
  chooseReference(1, "-90", "180", "-9999999999.9999999999");
  const Place nearPole{-89.9999, 179.9999};
  for (int i = 0; i < 5; ++i) form.addEpoch(fixAt(offset(nearPole, i, -i), 1));
  map()->replot();
  ASSERT_TRUE(map()->cepShown());
  EXPECT_TRUE(std::isfinite(map()->cep().cep50));
  EXPECT_NEAR(map()->cep().cep95, 11.1, 0.2);  // the fixes lie about 11 m from the pole
  EXPECT_FALSE(map()->cepText(1).contains("nan"));
}

TEST_F(DeviationTest, ADayOfFixesZoomsAlongTheGridTableAndTheScaleFollows) {
  constexpr int kDay = 86400;
  for (int i = 0; i < kDay; ++i) {
    const double angle = i * 0.001;
    form.addEpoch(fixAt(offset(kReference, 3 * std::sin(angle) * (i % 7) / 7, 3 * std::cos(angle) * (i % 5) / 5),
                        1 + i % 6));
  }
  map()->replot();
  auto* scale = form.findChild<Map_Scale*>("widget_dis_scale");
  EXPECT_EQ(scale->step(), 10);
  const QPoint centre(map()->width() / 2, map()->height() / 2);
  const auto wheel = [&](QPoint at, int delta) {
    QWheelEvent event(at, map()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(map(), &event);
    map()->replot();
  };
  // Zooming in far enough that the grid lines part by more than 60 pixels walks down the table, one step per
  // wheel event.
  QVector<double> steps;
  for (int i = 0; i < 40 && map()->tickStep() > 0.001; ++i) {
    wheel(centre, 120 * 4);
    if (steps.isEmpty() || steps.last() != map()->tickStep()) steps.append(map()->tickStep());
  }
  const QVector<double>& table = Deviation_Map::tickSteps();
  ASSERT_GE(steps.size(), 3);
  for (int i = 1; i < steps.size(); ++i) EXPECT_EQ(table.indexOf(steps[i]), table.indexOf(steps[i - 1]) - 1);
  map()->replot();
  EXPECT_NEAR(scale->step(), map()->tickStep(), map()->tickStep() * 1e-6);
  EXPECT_GT(scale->barPixels(), 0);
  // A wheel event at the edge is no zoom.
  const double step = map()->tickStep();
  const QCPRange range = map()->xAxis->range();
  wheel(QPoint(5, centre.y()), -120 * 4);
  EXPECT_EQ(map()->tickStep(), step);
  EXPECT_EQ(map()->xAxis->range(), range);
  // Out again the other way.
  for (int i = 0; i < 10; ++i) wheel(centre, -120 * 4);
  EXPECT_GT(map()->tickStep(), step);

  ASSERT_TRUE(legendShows(form.legend()));
  clearAction()->trigger();
  EXPECT_EQ(map()->fixCount(), 0);
  EXPECT_EQ(form.fixCount(), 0);
  EXPECT_EQ(legendLabel()->text(), "");
}

TEST_F(DeviationTest, AShownMapKeepsItsMetresPerPixelOnResize) {
  Deviation_Map hidden;
  hidden.resize(300, 300);
  hidden.resize(600, 300);
  EXPECT_EQ(hidden.xAxis->range(), QCPRange(-30, 30));
  map()->xAxis->setRange(0, 40);
  const int width = map()->width();
  form.resize(form.width() + width, form.height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return map()->width() == 2 * width; }, dravo_test::kWaitMs)) << map()->width();
  EXPECT_NEAR(map()->xAxis->range().lower, -20, 1e-9);
  EXPECT_NEAR(map()->xAxis->range().upper, 60, 1e-9);
}

TEST_F(DeviationTest, PictureWithTheCepCircles) {
  form.resize(800, 600);
  cepOn();
  for (int i = 0; i < 400; ++i) {
    const double bearing = i * 2.399963, r = 25.0 * i * i / (400.0 * 400.0);  // CEP50 6 m, CEP95 23 m
    form.addEpoch(fixAt(offset(kReference, r * std::sin(bearing), r * std::cos(bearing)), 1 + (i / 40) % 6));
  }
  ASSERT_TRUE(legendShows(form.legend()));
  map()->replot();
  EXPECT_TRUE(map()->cepShown());
  map()->replot();  // the circles drawn after the last replot appear at the next
  QApplication::processEvents();  // the legend's new width
  EXPECT_TRUE(saveScreen(&form, QStringLiteral("deviation-map")));
}

}  // namespace
