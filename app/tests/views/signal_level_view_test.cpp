#include "signal_level_main_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "gnss_systems.h"
#include "screens.h"
#include "signal_form.h"
#include "signal_rules.h"
#include "view_readings.h"
#include "view_tables.h"
#include "wait_bound.h"

namespace {

using view_test::Chart;
using view_test::shownForms;
using view_test::table;

constexpr int kChartCount = SignalLevelMainWindowClass::kChartCount;
// Chart order: GPS, GLONASS, Galileo, BDS, QZSS, NavIC, SBAS.
constexpr int kGpsChart = 0, kGloChart = 1, kGalChart = 2, kBdsChart = 3, kSbasChart = 6;

QLabel* label(const QWidget* parent, const char* name) { return view_test::labelOf(parent, name); }

class SignalViewTest : public ::testing::Test {
 protected:
  void SetUp() override { showWindow(view); }
  static void showWindow(SignalLevelMainWindowClass& window) {
    window.resize(kWidth, kHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, dravo_test::kWaitMs));
  }
  // "number band code" of each shown bar, left to right. Band and code follow a bar when it is painted.
  QStringList bars() {
    QStringList texts;
    for (SignalForm* form : shownForms(view)) {
      form->grab();
      texts << label(form, "PRN_Label")->text() + " " + label(form, "BAND_Label")->text() + " " +
                   label(form, "Code_Label")->text();
    }
    return texts;
  }
  Chart chart(int index) { return view_test::chartOf(view, index); }
  QCheckBox* box(const char* name) { return view.findChild<QCheckBox*>(QString::fromLatin1(name)); }

  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 390;
  SignalLevelMainWindowClass view;
};

TEST_F(SignalViewTest, NewWindowIsCollapsedAndEmpty) {
  EXPECT_EQ(view.windowTitle(), "GNSS Signal View");
  EXPECT_EQ(view.findChildren<SignalForm*>().size(), SignalLevelMainWindowClass::kFormPool);
  EXPECT_TRUE(shownForms(view).isEmpty());
  EXPECT_EQ(view.findChild<QPushButton*>("pushButtonBand")->text(), "...");
  EXPECT_TRUE(label(&view, "label_Code")->isHidden());
  for (int index = 0; index < kChartCount; ++index) EXPECT_TRUE(chart(index).levels.isEmpty()) << index;
}

TEST_F(SignalViewTest, EachShownSignalTakesABarAndAChartEntry) {
  view.updateSatellites(table({{1, 5, 1, 40, 100, 45},
                               {1, 5, 5, 40, 100, 0},  // no level: no bar
                               {1, 5, 6, 40, 100, 38},
                               {1, 40, 1, 20, 200, 30},   // SBAS by number
                               {1, 100, 1, 20, 200, 30},  // in no constellation: never shown
                               {255, 150, 1, 20, 200, 33},
                               {4, 70, 3, 0, 0, 20},
                               {2, 44, 1, 10, 10, 25}}),  // SBAS under its own code
                        true);
  EXPECT_EQ(bars(), (QStringList{"5 L1 C/A", "5 L2 C-L", "40 L1 C/A", "150 B1 I", "70 G2 C/A", "44 L1 C/A"}));
  EXPECT_EQ(chart(kGpsChart).levels, (QVector<double>{45, 38}));
  EXPECT_EQ(chart(kGpsChart).bands, (QStringList{"L1", "L2"}));
  EXPECT_EQ(chart(kSbasChart).levels, (QVector<double>{30, 25}));
  EXPECT_EQ(chart(kBdsChart).bands, (QStringList{"B1"}));
  EXPECT_EQ(chart(kGloChart).bands, (QStringList{"G2"}));
  for (int index = 0; index < kChartCount; ++index) {
    EXPECT_EQ(chart(index).keyRange, QCPRange(-1, 3)) << index;  // one range for all: the longest list + 1
  }
  const SignalForm* glonass = shownForms(view).at(4);
  EXPECT_EQ(label(glonass, "AZI_Label")->text(), "-");
  EXPECT_EQ(label(glonass, "ELE_Label")->text(), "-");

  // SBAS unticked: the GPS-coded SBAS satellite and the SBAS entry go at once; the charts keep theirs.
  box("checkBox_DspSBAS")->click();
  EXPECT_EQ(bars(), (QStringList{"5 L1 C/A", "5 L2 C-L", "150 B1 I", "70 G2 C/A"}));
  EXPECT_EQ(chart(kSbasChart).levels, (QVector<double>{30, 25}));
  box("checkBox_DspGLONASS")->click();
  EXPECT_EQ(bars(), (QStringList{"5 L1 C/A", "5 L2 C-L", "150 B1 I"}));
  EXPECT_EQ(chart(kGloChart).levels, (QVector<double>{20}));
  view.updateSatellites(table({{4, 70, 3, 0, 0, 20}, {1, 40, 1, 20, 200, 30}}), true);
  EXPECT_TRUE(chart(kGloChart).levels.isEmpty());
  EXPECT_TRUE(chart(kSbasChart).levels.isEmpty());
  EXPECT_TRUE(shownForms(view).isEmpty());
}

TEST_F(SignalViewTest, ScaleFollowsTheHighestLevel) {
  struct ScaleCase {
    qint64 highest;
    int scale;
  };
  for (const ScaleCase c : {ScaleCase{45, 50}, ScaleCase{57, 57}, ScaleCase{75, 75}}) {
    view.updateSatellites(table({{8, 11, 1, 10, 10, 12}, {8, 12, 1, 10, 10, c.highest}}), true);
    for (const SignalForm* form : shownForms(view)) EXPECT_EQ(form->levelScale, c.scale) << c.highest;
  }
  // A level above 60 reaches the top of its chart; the axis is never rescaled.
  auto* plot = view.findChild<QCustomPlot*>("customPlotGAL");
  EXPECT_EQ(plot->yAxis->range(), QCPRange(0, 60));
  EXPECT_EQ(chart(kGalChart).levels, (QVector<double>{12, 75}));
}

TEST_F(SignalViewTest, AtMostFiveHundredSignalsAreShown) {
  QVector<sig_satinfo_s> many{sig_satinfo_s{gnss::kGalileo, {}}};
  constexpr int kSatellites = 60, kKeys = 10;
  for (int sat = 1; sat <= kSatellites; ++sat) {
    for (int key = 0; key < kKeys; ++key) many[0].sats[sat].sigs[key].snr = view_test::value(20 + key);
  }
  view.updateSatellites(many, true);
  const QVector<SignalForm*> shown = shownForms(view);
  ASSERT_EQ(shown.size(), SignalLevelMainWindowClass::kFormPool);
  EXPECT_EQ(label(shown.last(), "PRN_Label")->text(), "50");  // the first 500 in walk order
  EXPECT_EQ(chart(kGalChart).levels.size(), SignalLevelMainWindowClass::kFormPool);
  EXPECT_EQ(chart(kGalChart).keyRange, QCPRange(-1, 501));
}

// Tables no producer should send: nothing is indexed out of range and what can be shown is.
TEST_F(SignalViewTest, UnusualTablesAreShownWithoutFault) {
  view.updateSatellites(table({{-1, 5, 1, 10, 10, 30},            // unknown talker
                               {3, 5, 1, 10, 10, 30},             // not a system code
                               {255, 999, 1, 10, 10, 30},         // in no range
                               {32, 20, -1, -20, 10, 30},         // negative key, elevation below 0
                               {32, 20, 16, 200, 10, 40},         // key past the NMEA table
                               {32, 21, 2, 10, 10, -5},           // negative level: a bar without a picture
                               {32, 22, 3, 10, 10, 1000000000000}}),  // far above 60
                        true);
  // A bar without a picture is never painted, so its band and code stay blank.
  EXPECT_EQ(bars(), (QStringList{"20 - -", "20 - -", "21    ", "22 B1 C"}));
  EXPECT_EQ(chart(kBdsChart).levels, (QVector<double>{30, 40, 1e12}));
  EXPECT_EQ(chart(kBdsChart).bands, (QStringList{"-", "-", "B1"}));
  EXPECT_EQ(label(shownForms(view).at(1), "ELE_Label")->text(), "200");

  view.updateSatellites(table({{8, 11, 40, 10, 10, 30}, {8, 11, -3, 10, 10, 31}}), false);  // past the MSM table
  EXPECT_EQ(bars(), (QStringList{"11 - -", "11 - -"}));
}

TEST_F(SignalViewTest, RtcmSignalKeysUseTheMsmLabels) {
  view.updateSatellites(table({{1, 5, 1, 0, 0, 44},   // MSM id 2
                               {1, 5, 14, 0, 0, 40},  // id 15
                               {8, 11, 21, 0, 0, 39},
                               {32, 20, 0, 0, 0, 35},  // id 1: a code the library does not know
                               {2, 40, 22, 0, 0, 30}}),
                        false);
  EXPECT_EQ(bars(), (QStringList{"5 L1 C/A", "5 L2 L2C(M)", "11 E5a I", "20 1 1", "40 L5 Q"}));
  EXPECT_EQ(chart(kGalChart).bands, (QStringList{"E5a"}));
  EXPECT_EQ(chart(kSbasChart).bands, (QStringList{"L5"}));
}

TEST_F(SignalViewTest, HiddenWindowKeepsItsBarsAndEmptiesItsCharts) {
  view.updateSatellites(table({{8, 11, 1, 10, 10, 30}}), true);
  view.hide();
  view.updateSatellites(table({{8, 12, 1, 10, 10, 31}, {8, 13, 1, 10, 10, 32}}), true);
  EXPECT_EQ(shownForms(view).size(), 1);
  EXPECT_EQ(label(shownForms(view).at(0), "PRN_Label")->text(), "11");
  EXPECT_TRUE(chart(kGalChart).levels.isEmpty());
  EXPECT_EQ(chart(kGalChart).keyRange, QCPRange(-1, 1));
  showWindow(view);
  view.updateSatellites(table({{8, 12, 1, 10, 10, 31}, {8, 13, 1, 10, 10, 32}}), true);
  EXPECT_EQ(bars(), (QStringList{"12 E5a E5a", "13 E5a E5a"}));

  // The shell's clear-all: an empty table hides every bar and leaves seven empty charts.
  view.updateSatellites({}, true);
  EXPECT_TRUE(shownForms(view).isEmpty());
  for (int index = 0; index < kChartCount; ++index) EXPECT_EQ(chart(index).keyRange, QCPRange(-1, 1)) << index;
}

// A window first shown after an epoch reached it readies its bars then, and shows the next epoch as a window
// shown all along does.
TEST_F(SignalViewTest, AWindowFirstShownLateShowsTheNextEpochAsOneShownAllAlong) {
  const QVector<sig_satinfo_s> sats = table({{1, 5, 1, 40, 100, 45}, {8, 11, 1, 10, 10, 30}, {4, 70, 3, 0, 0, 20}});
  SignalLevelMainWindowClass late;
  late.updateSatellites(sats, true);
  showWindow(late);
  EXPECT_EQ(late.findChildren<SignalForm*>().size(), SignalLevelMainWindowClass::kFormPool);
  EXPECT_TRUE(shownForms(late).isEmpty());  // the epoch came while it was hidden

  for (SignalLevelMainWindowClass* window : {&view, &late}) window->updateSatellites(sats, true);
  EXPECT_EQ(view_test::barsOf(late).numbers, (QStringList{"5", "11", "70"}));
  EXPECT_EQ(view_test::barsOf(late), view_test::barsOf(view));
  for (int index = 0; index < kChartCount; ++index) {
    EXPECT_EQ(view_test::chartOf(late, index).bands, chart(index).bands) << index;
  }
  view_test::settle();
  const auto row = [](const SignalLevelMainWindowClass& window) {
    return window.findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"))->grab().toImage();
  };
  EXPECT_EQ(row(late), row(view));
}

TEST_F(SignalViewTest, BandButtonExpandsOneWindowOnly) {
  SignalLevelMainWindowClass second;
  showWindow(second);
  const QVector<sig_satinfo_s> sats = table({{1, 5, 1, 40, 100, 45}});
  view.updateSatellites(sats, true);
  second.updateSatellites(sats, true);
  auto* button = view.findChild<QPushButton*>("pushButtonBand");
  button->click();
  EXPECT_EQ(button->text(), "Band");
  EXPECT_FALSE(button->font().bold());
  for (const char* caption : {"label_Code", "label_PRN", "label_Azim", "label_Elev"}) {
    EXPECT_FALSE(label(&view, caption)->isHidden()) << caption;
    EXPECT_TRUE(label(&second, caption)->isHidden()) << caption;
  }
  EXPECT_FALSE(label(shownForms(view).at(0), "Code_Label")->isHidden());
  EXPECT_TRUE(label(shownForms(second).at(0), "Code_Label")->isHidden());
  button->click();
  EXPECT_EQ(button->text(), "...");
  EXPECT_TRUE(button->font().bold());
  EXPECT_TRUE(label(shownForms(view).at(0), "Code_Label")->isHidden());
}

// The ZED-F9P capture: GPS (numbers up to 32), GLONASS, Galileo and BeiDou under their own codes, NMEA ids.
TEST_F(SignalViewTest, CaptureEpochs) {
  const QVector<nmea_s> epochs = view_test::zedF9pEpochs();
  ASSERT_EQ(epochs.size(), 28);
  for (const nmea_s& epoch : epochs) {
    QMap<int, Chart> charts;
    const view_test::BarTexts expected = view_test::expectedBars(epoch.sat_tables[0], &charts);
    ASSERT_GE(expected.numbers.size(), 20);
    view.updateSatellites(epoch.sat_tables[0], true);
    EXPECT_EQ(view_test::barsOf(view), expected) << epoch.utc_time.toString().toStdString();
    view_test::expectChartsShow(view, charts);
  }
  view_test::settle();
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("signal-view-horizontal")));
  view.findChild<QPushButton*>("pushButtonBand")->click();
  view_test::settle();
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("signal-view-horizontal-expanded")));
  view.findChild<QTabWidget*>()->setCurrentIndex(1);
  view_test::settle();
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("signal-view-vertical")));
}

}  // namespace
