// Drawing: the live window of 100 epochs, a whole file's history, the lines of each y mode, the statistics
// in the side panel and the curve check boxes.
#include <QRadioButton>
#include <QSignalSpy>
#include <cmath>

#include "log_plot_fixture.h"

namespace logplot_test {
namespace {

QVector<double> range(int first, int last) {
  QVector<double> result;
  for (int k = first; k <= last; ++k) result.append(k);
  return result;
}

TEST_F(LogPlotTest, ALiveStreamShowsItsLast100Epochs) {
  const QVector<sig_satinfo_s> satellites = table({{kGps, 1, 1, 30, 0, 40, true}, {kGps, 2, 1, 30, 0, 44, true}});
  for (int second = 0; second < 150; ++second) {
    feedLive(epochAt(second, second % 2 == 0, satellites));
    if (second % 10 == 0) redraw();
  }
  redraw();
  EXPECT_EQ(window->fixStatus().begin()->first, 51.0);
  EXPECT_EQ(window->epochTimes().size(), 100u);
  EXPECT_EQ(keys(1), range(51, 150));
  EXPECT_EQ(keys(logplot::kStatusGraph), range(51, 150));
  EXPECT_EQ(keys(logplot::kTotalGraph), range(51, 150));
  EXPECT_EQ(window->plot()->xAxis->range().lower, 51.0);
  EXPECT_EQ(window->plot()->xAxis->range().upper, 150.0);
  for (const logplot::UsedSample& s : window->usedCounts()[0]) EXPECT_GE(s.epoch, 51);
  // Memory stays bounded however long the stream runs.
  for (const auto& series : window->usedCounts()) EXPECT_LE(series.size(), 100u);
  for (const auto& series : window->bandPercentiles()) EXPECT_LE(series.size(), 100u);
  for (const auto& series : window->signalSeries()) EXPECT_LE(series.size(), 100u);
}

TEST_F(LogPlotTest, AWholeFileRedrawsWithoutDuplicates) {
  QList<nmea_s> batch;
  for (int second = 0; second < 20; ++second) batch.append(epochAt(second, true, table({{kGps, 1, 1, 30, 0, 40}})));
  window->analysisMode = true;
  window->setEpochList(batch, 0);
  const QVector<double> first = keys(1);
  redraw();
  redraw();
  EXPECT_EQ(keys(1), first);
  EXPECT_EQ(first, range(1, 20));
  EXPECT_EQ(graph(1)->data()->size(), 20);
}

// Band percentiles left from a file while a long live stream runs: keys far apart still give each epoch once.
TEST_F(LogPlotTest, OldKeysFarBehindTheLiveOnesStayInOrder) {
  window->analysisMode = true;
  window->setAnalysisMode(false);
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 40}}))}, 0);
  widget<QRadioButton>("radioButton_FBCEP")->click();
  window->analysisMode = false;
  for (int second = 1; second <= 3000; ++second) window->appendEpoch(epochAt(second, true, {}), 0);
  window->computeSeries();
  redraw();
  redraw();  // the total gathers the lines of the previous redraw
  EXPECT_EQ(keys(logplot::kTotalGraph), QVector<double>{1} + range(2902, 3001));
  EXPECT_EQ(keys(0), QVector<double>{1});
}

struct ModeCase {
  const char* button;
  double threshold;
  const char* label;
  bool totalVisible;
  bool thresholdVisible;
};

class ModeTest : public LogPlotTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, EachModeDrawsItsThresholdAndLabel) {
  const ModeCase& c = GetParam();
  window->analysisMode = true;
  window->setAnalysisMode(false);  // FBCEP is offered in the analysis mode only
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 40, true}})),
                        epochAt(1, false, table({{kGps, 1, 1, 30, 0, 42, true}}))},
                       0);
  widget<QRadioButton>(c.button)->click();
  EXPECT_EQ(values(logplot::kThresholdGraph), QVector<double>(2, c.threshold)) << c.button;
  EXPECT_EQ(window->plot()->yAxis->label(), QString::fromLatin1(c.label));
  EXPECT_EQ(graph(logplot::kTotalGraph)->visible(), c.totalVisible);
  EXPECT_EQ(graph(logplot::kThresholdGraph)->visible(), c.thresholdVisible);
  EXPECT_EQ(values(logplot::kStatusGraph), (QVector<double>{1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest,
                         ::testing::Values(ModeCase{"radioButton_CNo", 35.0, "C/No(dB-Hz)", false, true},
                                           ModeCase{"radioButton_View", 4.0, "SVs", true, true},
                                           ModeCase{"radioButton_Used", 4.0, "SUs", false, true},
                                           ModeCase{"radioButton_FBCEP", 1.0, "CEP(dB-Hz)", false, false}));

TEST_F(LogPlotTest, ViewModeTotalIsTheSumOfTheCounts) {
  window->analysisMode = true;
  window->setEpochList({epochAt(0, true,
                                table({{kGps, 1, 1, 30, 0, 40}, {kGps, 2, 1, 30, 0, 40}, {kGps, 2, 7, 30, 0, 40},
                                       {kGlonass, 70, 1, 30, 0, 40}})),
                        epochAt(1, true, table({{kGlonass, 70, 1, 30, 0, 40}}))},
                       0);
  widget<QRadioButton>("radioButton_View")->click();
  EXPECT_EQ(keys(logplot::kTotalGraph), (QVector<double>{1, 2}));
  EXPECT_EQ(values(logplot::kTotalGraph), (QVector<double>{4, 1}));  // GPS L1 2 + L5-I 1 + G1C/A 1
  EXPECT_FALSE(widget<QCheckBox>("checkBox_GrandMean")->isHidden());
}

TEST_F(LogPlotTest, UsedModeNamesTheFirstCurvesAfterTheSystems) {
  window->analysisMode = true;
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 40, true}, {kGlonass, 70, 1, 30, 0, 40, true}}))},
                       0);
  widget<QRadioButton>("radioButton_Used")->click();
  const QStringList names = {"GPS  ", "GLO  ", "GAL  ", "BDS  ", "QZS  ", "NIC  ", "SBAS  "};
  for (int k = 0; k < names.size(); ++k) EXPECT_EQ(graph(k)->name(), names[k]);
  EXPECT_EQ(widget<QCheckBox>("checkBox_GPALL")->text(), "GPS  ");
  EXPECT_EQ(widget<QLabel>("label_CNo_1")->text(), "GLO  ");
  EXPECT_EQ(values(0), QVector<double>{1});
  EXPECT_EQ(values(6), QVector<double>{0});
  EXPECT_TRUE(widget<QGroupBox>("groupBox_GPS")->isHidden());
  EXPECT_FALSE(widget<QGroupBox>("groupBox_SystemID")->isHidden());

  widget<QRadioButton>("radioButton_CNo")->click();
  EXPECT_EQ(widget<QCheckBox>("checkBox_GPALL")->text(), "ALL  ");
  EXPECT_EQ(graph(0)->name(), "GPS:ALL  ");
  EXPECT_EQ(widget<QCheckBox>("checkBox_GPALL")->parentWidget()->objectName(), "groupBox_GPS");
}

TEST_F(LogPlotTest, SwitchingModesAndBackGivesTheSameArrays) {
  window->analysisMode = true;
  QList<nmea_s> batch;
  for (int second = 0; second < 30; ++second) {
    batch.append(epochAt(second, true, table({{kGps, 1, 1, 30, 0, 40 + second % 5, true}, {kGps, 3, 5, 30, 0, 35}})));
  }
  window->setEpochList(batch, 0);
  const auto snapshot = [&] { return std::make_pair(window->keysOfGraphs(), window->valuesOfGraphs()); };
  const auto cn0 = snapshot();
  for (const char* mode : {"radioButton_View", "radioButton_Used", "radioButton_CNo"}) {
    widget<QRadioButton>(mode)->click();
  }
  EXPECT_EQ(snapshot(), cn0);
}

TEST_F(LogPlotTest, SidePanelShowsEachCurvesStatistics) {
  QVector<sig_satinfo_s> gap = table({{kGps, 1, 2, 30, 0, 0}});
  gap[0].sats[1].sigs[2].snr.valid = false;
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 40}, {kGps, 1, 2, 30, 0, 0}})),
                        epochAt(1, true, table({{kGps, 1, 1, 30, 0, 44}})), epochAt(2, true, gap)},
                       0);
  EXPECT_EQ(widget<QLabel>("label_CNo_1")->text(), "GPS:L1/A  ");
  EXPECT_EQ(widget<QLabel>("label_AVG_1")->text(), "42.00");
  EXPECT_EQ(widget<QLabel>("label_MAX_1")->text(), "44.00");
  EXPECT_EQ(widget<QLabel>("label_MIN_1")->text(), "40.00");
  // Curve 2 holds 0 and a gap: a mean of 0, and a largest value of 0, so its box stays off.
  EXPECT_EQ(widget<QLabel>("label_AVG_2")->text(), "0.00");
  EXPECT_EQ(widget<QLabel>("label_MIN_2")->text(), "0");
  EXPECT_FALSE(widget<QCheckBox>("checkBox_GPSL1PY")->isEnabled());
  // A curve without any value reads "-".
  EXPECT_EQ(widget<QLabel>("label_AVG_5")->text(), "-");
  EXPECT_TRUE(std::isnan(window->statistics()[5].mean));
  // A curve of a gap and 40 has data.
  EXPECT_TRUE(widget<QCheckBox>("checkBox_GPSL1CA")->isEnabled());
  EXPECT_TRUE(widget<QCheckBox>("checkBox_GPSL1CA")->isChecked());
}

TEST_F(LogPlotTest, ARescaleLeavesAMarginOfTwoPercent) {
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 20}})),
                        epochAt(1, true, table({{kGps, 1, 1, 30, 0, 50}}))},
                       0);
  for (const char* box : {"checkBox_BlackLine"}) widget<QCheckBox>(box)->click();  // the 35 line off
  window->applyCurveVisibility();
  EXPECT_NEAR(window->plot()->yAxis->range().lower, 19.4, 1e-9);
  EXPECT_NEAR(window->plot()->yAxis->range().upper, 50.6, 1e-9);
  EXPECT_EQ(window->plot()->yAxis2->range(), QCPRange(-0.99, 1.99));
}

// Redraws that find no span to show (no epoch yet, or only the flat Threshold line of epochs without
// satellites) keep the y range: a margin added each time would widen it without end.
TEST_F(LogPlotTest, RedrawsWithoutASpanKeepTheYRange) {
  constexpr int kRedraws = 100;
  for (const bool epochsWithoutSatellites : {false, true}) {
    SCOPED_TRACE(epochsWithoutSatellites);
    window = std::make_unique<logPlot_MainWindow>();
    if (epochsWithoutSatellites) feedLive(epochAt(0, true, {}));
    redraw();
    const QCPRange first = window->plot()->yAxis->range();
    for (int second = 1; second < kRedraws; ++second) {
      if (epochsWithoutSatellites) feedLive(epochAt(second, true, {}));
      redraw();
    }
    EXPECT_EQ(window->plot()->yAxis->range(), first);
    if (epochsWithoutSatellites) {
      EXPECT_TRUE(first.contains(35.0)) << first.lower << " " << first.upper;
    }
  }
}

TEST_F(LogPlotTest, CheckBoxesShowAndHideCurvesAndRows) {
  const QVector<sig_satinfo_s> satellites = table({{kGps, 1, 1, 30, 0, 40}, {kGps, 2, 5, 30, 0, 44}});
  window->setEpochList({epochAt(0, true, satellites)}, 0);
  auto* box = widget<QCheckBox>("checkBox_GPSL1CA");
  ASSERT_TRUE(box->isChecked());
  EXPECT_EQ(widget<QLabel>("label_C_2")->styleSheet(), "background-color: #483d8b");

  box->click();
  EXPECT_FALSE(graph(1)->visible());
  EXPECT_TRUE(widget<QLabel>("label_AVG_1")->isHidden());
  EXPECT_TRUE(widget<QLabel>("label_C_2")->isHidden());
  EXPECT_EQ(widget<QLabel>("label_C_2")->styleSheet(), "background-color: #FFFFFF");
  // The refresh keeps a curve the user switched off switched off while it has data.
  redraw();
  window->setEpochList({epochAt(1, true, satellites)}, 0);
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(graph(1)->visible());

  box->click();
  EXPECT_TRUE(graph(1)->visible());
  EXPECT_FALSE(widget<QLabel>("label_CNo_1")->isHidden());

  // "Enable" switches every curve with data, and only those; off, it switches all off.
  auto* all = widget<QCheckBox>("checkBox_ALL");
  all->click();
  for (QCheckBox* b : {box, widget<QCheckBox>("checkBox_GPSL2CM")}) EXPECT_FALSE(b->isChecked());
  all->click();
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(widget<QCheckBox>("checkBox_GPSL2CM")->isChecked());
  EXPECT_FALSE(widget<QCheckBox>("checkBox_GPSL1M")->isChecked());
  EXPECT_EQ(widget<QCheckBox>("checkBox_GPSL1M")->styleSheet(), "color: rgb(170, 170, 170)");

  // The line boxes touch their lines only.
  widget<QCheckBox>("checkBox_Status")->click();
  EXPECT_FALSE(graph(logplot::kStatusGraph)->visible());
  EXPECT_TRUE(graph(1)->visible());
}

TEST_F(LogPlotTest, ClearingEmptiesGraphsRowsAndBoxes) {
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 40}}))}, 0);
  window->clearDataOrigin();
  EXPECT_EQ(graph(1)->data()->size(), 0);
  EXPECT_FALSE(widget<QCheckBox>("checkBox_GPSL1CA")->isChecked());
  EXPECT_TRUE(widget<QLabel>("label_CNo_1")->isHidden());
  EXPECT_EQ(widget<QLabel>("label_C_2")->styleSheet(), "background-color: #FFFFFF");
  EXPECT_TRUE(window->fixStatus().empty());
}

TEST_F(LogPlotTest, TimersFollowTheSource) {
  QSignalSpy timer(window.get(), &logPlot_MainWindow::signalTimer);
  const auto active = [&] {
    int running = 0;
    for (QTimer* t : window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) running += t->isActive();
    return running;
  };
  window->sourceActive = false;
  window->startTimers();
  EXPECT_EQ(active(), 1);  // only the redraw
  window->sourceActive = true;
  window->startTimers();
  EXPECT_EQ(active(), 2);
  window->stopTimers();
  EXPECT_EQ(active(), 0);
  ASSERT_EQ(timer.size(), 3);
  EXPECT_FALSE(timer[2][0].toBool());
}

}  // namespace
}  // namespace logplot_test
