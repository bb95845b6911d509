// A plot whose first queued replot was dropped against one that kept it.
#include "queued_replot.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "wait_bound.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

void showPlot(QCustomPlot& plot) {
  plot.resize(kWidth, kHeight);
  plot.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot, dravo_test::kWaitMs));
}

TEST(QueuedReplot, ADroppedPlotDrawsAtItsFirstShowAndTakesQueuedReplotsAfter) {
  QCustomPlot dropped;
  QCustomPlot kept;
  dropQueuedReplot(&dropped);
  for (QCustomPlot* plot : {&dropped, &kept}) {
    plot->addGraph()->setData({0, 1, 2}, {3, 1, 2});
    plot->rescaleAxes();
  }
  QSignalSpy replots(&dropped, &QCustomPlot::afterReplot);
  QCoreApplication::processEvents();
  EXPECT_EQ(replots.count(), 0);

  showPlot(dropped);
  showPlot(kept);
  EXPECT_GE(replots.count(), 1);
  EXPECT_EQ(dropped.grab().toImage(), kept.grab().toImage());

  // The queue is open again: a queued replot of new data comes through.
  for (QCustomPlot* plot : {&dropped, &kept}) {
    plot->graph(0)->addData(3, 5);
    plot->rescaleAxes();
    plot->replot(QCustomPlot::rpQueuedReplot);
  }
  QSignalSpy keptReplots(&kept, &QCustomPlot::afterReplot);
  const int before = replots.count();
  EXPECT_TRUE(QTest::qWaitFor([&] { return replots.count() > before && !keptReplots.isEmpty(); }, dravo_test::kWaitMs));
  EXPECT_EQ(dropped.grab().toImage(), kept.grab().toImage());
}

}  // namespace
