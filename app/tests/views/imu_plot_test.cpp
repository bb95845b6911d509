// The IMU view fed through its intake slot with samples made here, its timers driven by hand.
#include "imu_chart.h"
#include "imu_login_dialog.h"
#include "output_plot.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "screens.h"
#include "wait_bound.h"

namespace {

constexpr double kFullTurn = 2 * 3.14159265358979323846;  // rad

// Sines with known means about which the statistics are checked; stamp = 1000 + index.
LUMO_RBX_SEN_IMU made(int index) {
  LUMO_RBX_SEN_IMU s{};
  s.timestamp = 1000 + static_cast<uint64_t>(index);
  const double phase = kFullTurn * index / 50;
  s.acc_x = static_cast<float>(0.1 * std::sin(phase));
  s.acc_y = static_cast<float>(-0.2 + 0.05 * std::cos(phase));
  s.acc_z = static_cast<float>(1 + 0.01 * std::sin(3 * phase));
  s.gyro_x = static_cast<float>(3 * std::sin(phase));
  s.gyro_y = static_cast<float>(-7.5 + std::cos(phase));
  s.gyro_z = static_cast<float>(0.123456 * index);
  s.temperature = static_cast<float>(36.5 + 0.01 * index);
  return s;
}

class ImuPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(1200, 615);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, dravo_test::kWaitMs));
    view.resetRangeControls();
    view.clearPlots();
  }
  void feed(int from, int to) {
    for (int i = from; i < to; ++i) view.getParseDataHEX(made(i));
    view.timeToRePlot();
  }
  void plotBoth() {
    view.timeToRePlotAcc();
    view.timeToRePlotAng();
  }
  QString text(const char* name) { return view.findChild<QLabel*>(name)->text(); }
  QCustomPlot* plot(const char* name) { return view.findChild<QCustomPlot*>(name); }
  void setWindow(const char* combo, const char* size) {
    auto* box = view.findChild<QComboBox*>(combo);
    box->setCurrentIndex(box->findText(QString::fromLatin1(size)));
  }

  OutPutPlot view;
};

TEST_F(ImuPlot, KeysStartAtOneAndTheWindowKeepsTheNewestSamples) {
  EXPECT_DOUBLE_EQ(plot("widget_Ang")->yAxis2->range().lower, -40);
  feed(0, 250);
  ImuChart* acc = view.accChart();
  EXPECT_EQ(acc->keys().first(), 1);
  EXPECT_EQ(acc->keys().size(), 250);
  plotBoth();
  EXPECT_DOUBLE_EQ(plot("widget_Acc")->xAxis->range().lower, 1);
  EXPECT_DOUBLE_EQ(plot("widget_Acc")->xAxis->range().upper, 3001);
  EXPECT_DOUBLE_EQ(plot("widget_Ang")->yAxis2->range().lower, -41);
  EXPECT_DOUBLE_EQ(plot("widget_Ang")->yAxis2->range().upper, 126);

  const struct {
    const char* accWindow;
    const char* angWindow;
    int feedTo;
    int accFirstKey, angFirstKey;
  } cases[] = {{"100", "3000", 400, 301, 1}, {"300", "500", 1000, 701, 501}, {"3000", "100", 1200, 701, 1101}};
  int fed = 250;
  for (const auto& c : cases) {
    setWindow("comboBox_ACC", c.accWindow);
    setWindow("comboBox_Ang", c.angWindow);
    feed(fed, c.feedTo);
    fed = c.feedTo;
    for (ImuChart* chart : {view.accChart(), view.angChart()}) {
      const int first = chart == acc ? c.accFirstKey : c.angFirstKey;
      EXPECT_EQ(chart->keys().first(), first) << c.accWindow;
      EXPECT_EQ(chart->keys().last(), fed) << c.accWindow;
      EXPECT_EQ(chart->stamps().size(), chart->keys().size());  // stamps go with the retained samples
      EXPECT_EQ(chart->stamps().first(), 1000 + first - 1);
      for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(chart->values(channel).size(), chart->keys().size());
    }
  }
}

// Drains of a 200 Hz module (20 samples each) keep exactly the newest window, also after it shrinks.
TEST_F(ImuPlot, EveryDrainLeavesExactlyTheNewestWindow) {
  constexpr int kPerDrain = 20, kDrains = 40, kShrinkAt = 25;
  setWindow("comboBox_ACC", "300");
  ImuChart* acc = view.accChart();
  for (int drain = 0; drain < kDrains; ++drain) {
    if (drain == kShrinkAt) setWindow("comboBox_ACC", "100");
    feed(drain * kPerDrain, (drain + 1) * kPerDrain);
    const int fed = (drain + 1) * kPerDrain;
    const int kept = std::min(fed, drain < kShrinkAt ? 300 : 100);
    const QVector<double> keys = acc->keys();
    ASSERT_EQ(keys.size(), kept) << "drain " << drain;
    EXPECT_EQ(keys.first(), fed - kept + 1) << "drain " << drain;
    EXPECT_EQ(acc->stamps().size(), kept);
    EXPECT_EQ(acc->stamps().first(), 1000 + fed - kept) << "drain " << drain;
    EXPECT_EQ(acc->values(0).size(), kept);
    EXPECT_EQ(acc->values(0).first(), QString::number(double{made(fed - kept).acc_x}, 'f', 4).toDouble());
  }
}

TEST_F(ImuPlot, StatisticsUseTheRetainedValuesRoundedAsShown) {
  setWindow("comboBox_Ang", "100");
  feed(0, 130);
  plotBoth();
  // The newest 100 gyro Z values, rounded to 4 decimals, with n - 1.
  QVector<double> z;
  for (int i = 30; i < 130; ++i) z << QString::number(static_cast<double>(made(i).gyro_z), 'f', 4).toDouble();
  double mean = 0;
  for (double v : z) mean += v;
  mean /= z.size();
  double squares = 0;
  for (double v : z) squares += (v - mean) * (v - mean);
  EXPECT_EQ(text("label_ZAngAvg"), QString::number(mean, 'f', 4));
  EXPECT_EQ(text("label_StdevGYOZ"), QString::number(std::sqrt(squares / (z.size() - 1)), 'f', 4));
  EXPECT_EQ(text("label_ZAngMin"), QString::number(z.first(), 'f', 4));
  EXPECT_EQ(text("label_TMax"), "37.79");
  EXPECT_EQ(text("label_TMin"), "36.80");
  EXPECT_EQ(text("label_XAccMin"), "-0.0998");  // the acceleration window still holds all 130
  EXPECT_EQ(text("label_ZAccMax"), "1.0100");
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("imu-view")));
}

TEST_F(ImuPlot, CorruptValuesLeaveTheAxesAndTheOtherFiguresFinite) {
  feed(0, 10);
  LUMO_RBX_SEN_IMU bad = made(10);
  bad.acc_x = NAN;
  bad.gyro_x = INFINITY;
  bad.temperature = -INFINITY;
  view.getParseDataHEX(bad);
  view.timeToRePlot();
  plotBoth();
  for (QCustomPlot* p : {plot("widget_Acc"), plot("widget_Ang")}) {
    for (QCPAxis* axis : {p->xAxis, p->yAxis, p->yAxis2}) {
      EXPECT_TRUE(std::isfinite(axis->range().lower) && std::isfinite(axis->range().upper));
    }
  }
  EXPECT_EQ(text("label_TMin"), "36.50");
  double highest = -1e9;
  for (int i = 0; i < 10; ++i) highest = std::max(highest, static_cast<double>(made(i).gyro_x));
  EXPECT_EQ(text("label_XAngMax"), QString::number(highest, 'f', 4));
}

TEST_F(ImuPlot, ClearKeepsTheCountClearPlotsRestartsIt) {
  feed(0, 20);
  plotBoth();
  view.OnClearActionAcc();
  EXPECT_EQ(text("label_StdevACCX"), "0.0000");
  EXPECT_TRUE(plot("widget_Acc")->graph(0)->data()->isEmpty());
  EXPECT_EQ(view.angChart()->keys().size(), 20);
  feed(20, 21);
  EXPECT_EQ(view.accChart()->keys(), QVector<double>{21});
  view.OnClearActionAng();
  EXPECT_EQ(text("label_TAvg"), "0.00");

  view.getParseDataHEX(made(99));  // waits in the intake across the restart
  view.clearPlots();
  view.timeToRePlot();
  EXPECT_EQ(view.accChart()->keys(), QVector<double>{1});
  EXPECT_EQ(view.angChart()->stamps(), QVector<qint64>{1099});
}

TEST_F(ImuPlot, TheRangeControlsShowAfterACodeAndSetTheValueAxes) {
  auto* gyroMax = view.findChild<QDoubleSpinBox*>("doubleSpinBoxGYOYRMax");
  auto* accMin = view.findChild<QDoubleSpinBox*>("doubleSpinBoxACCYRMin");
  EXPECT_TRUE(gyroMax->isHidden());
  emit view.loginDialog()->validationIMU();
  EXPECT_FALSE(gyroMax->isHidden());
  EXPECT_FALSE(view.findChild<QLabel*>("labelACCYR")->isHidden());
  gyroMax->setValue(20);
  accMin->setValue(2);  // the larger of the two boxes is the upper bound
  view.findChild<QDoubleSpinBox*>("doubleSpinBoxACCYRMax")->setValue(-1.5);
  feed(0, 5);
  plotBoth();
  EXPECT_DOUBLE_EQ(plot("widget_Ang")->yAxis->range().upper, 20);
  EXPECT_DOUBLE_EQ(plot("widget_Acc")->yAxis->range().lower, -1.5);
  EXPECT_DOUBLE_EQ(plot("widget_Acc")->yAxis->range().upper, 2);
  view.resetRangeControls();
  EXPECT_TRUE(gyroMax->isHidden());
  EXPECT_DOUBLE_EQ(gyroMax->value(), 310);
  EXPECT_DOUBLE_EQ(accMin->value(), -6.1);
}

TEST_F(ImuPlot, APausedChartKeepsItsCurvesAndOffersItsMenu) {
  feed(0, 50);
  plotBoth();
  auto* pause = view.findChild<QPushButton*>("pushButton_PC");
  QCustomPlot* accPlot = plot("widget_Acc");
  const QPoint middle = accPlot->rect().center();

  QTest::mousePress(accPlot, Qt::RightButton, {}, middle);  // running: no menu
  EXPECT_FALSE(view.accChart()->menu->isVisible());
  pause->click();
  EXPECT_EQ(pause->text(), "Running Chart");
  EXPECT_EQ(accPlot->selectionRectMode(), QCP::srmZoom);
  feed(50, 80);
  QTest::qWait(3 * ImuChart::kPlotIntervalMs);
  EXPECT_EQ(accPlot->graph(0)->data()->size(), 50);  // paused: the curves stay
  EXPECT_EQ(view.accChart()->keys().last(), 80);     // while the intake goes on
  pause->click();
  EXPECT_EQ(pause->text(), "Pause Chart");
  EXPECT_EQ(accPlot->selectionRectMode(), QCP::srmNone);
  pause->click();

  QTest::mousePress(accPlot, Qt::RightButton, {}, middle);
  EXPECT_TRUE(view.accChart()->menu->isVisible());
  EXPECT_EQ(accPlot->selectionRectMode(), QCP::srmNone);
  view.accChart()->menu->hide();
  EXPECT_EQ(accPlot->selectionRectMode(), QCP::srmZoom);
}

TEST_F(ImuPlot, TheComparisonTooltipListsTheVisibleGraphsAtTheMarkedSample) {
  setWindow("comboBox_Ang", "100");  // a few pixels per sample
  feed(0, 100);
  plotBoth();
  view.findChild<QPushButton*>("pushButton_PCA")->click();
  QCustomPlot* angPlot = plot("widget_Ang");
  view.findChild<QCheckBox*>("checkBox_rY")->click();  // hidden: no row
  const int x = qRound(angPlot->xAxis->coordToPixel(40));
  const QPoint at(x, angPlot->rect().center().y());
  QTest::mouseMove(angPlot, at);
  QMouseEvent move(QEvent::MouseMove, at, angPlot->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  view.angMoveMouseEvent(&move);
  ASSERT_TRUE(view.angChart()->tracer->visible());
  EXPECT_DOUBLE_EQ(view.angChart()->tracer->position->key(), 40);  // the marker and the rows agree (no lag)
  const QString tip = QToolTip::text();
  EXPECT_TRUE(tip.startsWith("<h4>Comparison</h4> <table><tr><</tr> <tr><td><font color=#00aaff>&nbsp;GYO_X &nbsp;"));
  EXPECT_TRUE(tip.contains("Unix:&nbsp;1039</font>"));
  EXPECT_TRUE(tip.contains("UTC:&nbsp;00:00:01.039 </font>"));
  EXPECT_FALSE(tip.contains("GYO_Y"));
  EXPECT_TRUE(tip.contains(QStringLiteral("V:&nbsp;%1</font>").arg(double(made(39).temperature), 0, 'f', 2)));
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("imu-view-paused")));

  view.angChart()->comparisonAction->setChecked(false);
  view.angMoveMouseEvent(&move);
  EXPECT_FALSE(view.angChart()->tracer->visible());
}

TEST_F(ImuPlot, TheRecordBoxTogglesAndGetsEverySample) {
  auto* box = view.findChild<QGroupBox*>("groupBox_RecordLog");
  EXPECT_TRUE(box->isHidden());
  view.findChild<QAction*>("actionRecord_Log")->trigger();
  EXPECT_FALSE(box->isHidden());
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("imu-view-record-log")));
  view.findChild<QAction*>("actionRecord_Log")->trigger();
  EXPECT_TRUE(box->isHidden());
}

// Charts fed and plotted before the view was ever shown look, once it is, as those of a view shown all along.
TEST(ImuPlotFirstShow, ChartsFedWhileHiddenShowAsThoseFedWhileShown) {
  constexpr int kSamples = 130;
  OutPutPlot hidden;
  OutPutPlot shown;
  for (OutPutPlot* view : {&hidden, &shown}) view->resize(1200, 615);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown, dravo_test::kWaitMs));
  for (OutPutPlot* view : {&hidden, &shown}) {
    view->resetRangeControls();
    view->clearPlots();
    for (int i = 0; i < kSamples; ++i) view->getParseDataHEX(made(i));
    view->timeToRePlot();
    view->timeToRePlotAcc();
    view->timeToRePlotAng();
  }
  hidden.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, dravo_test::kWaitMs));
  QCoreApplication::processEvents();
  for (const char* name : {"widget_Acc", "widget_Ang"}) {
    EXPECT_EQ(hidden.findChild<QCustomPlot*>(name)->grab().toImage(), shown.findChild<QCustomPlot*>(name)->grab().toImage())
        << name;
  }
}

}  // namespace
