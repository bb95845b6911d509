// Epoch intake: which curve, used count and band each signal feeds, the thresholds, the percentiles, the
// numbering of epochs and the live window of 100.
#include <QSignalSpy>
#include <cmath>

#include "log_plot_fixture.h"

namespace logplot_test {
namespace {

// Curves that hold samples after one epoch.
std::vector<int> curvesWithSamples(const logPlot_MainWindow& window) {
  std::vector<int> curves;
  for (int c = 0; c < logplot::kSignalCurves; ++c) {
    if (!window.signalSeries()[static_cast<std::size_t>(c)].empty()) curves.push_back(c);
  }
  return curves;
}

struct RouteCase {
  const char* what;
  Signal signal;
  std::vector<int> curves;
  int band;  // -1: none
};

class RouteTest : public LogPlotTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTest, ASignalFeedsItsCurveAndBand) {
  const RouteCase& c = GetParam();
  window->setEpochList({epochAt(0, true, table({c.signal}))}, 0);
  EXPECT_EQ(curvesWithSamples(*window), c.curves) << c.what;
  for (int band = 0; band < logplot::kBands; ++band) {
    EXPECT_EQ(window->bandPercentiles()[static_cast<std::size_t>(band * logplot::kPercentiles)].size(),
              band == c.band ? 1u : 0u)
        << c.what << " band " << band;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RouteTest,
    ::testing::Values(RouteCase{"GPS L1C/A", {kGps, 12, 1, 30, 40, 45}, {1}, 0},
                      RouteCase{"an SBAS number outside the groups counts as GPS", {kGps, 37, 5, 30, 40, 45}, {5}, 1},
                      RouteCase{"WAAS", {kGps, 44, 1, 30, 40, 45}, {52}, 0},
                      RouteCase{"GAGAN", {kGps, 45, 1, 30, 40, 45}, {57}, 0},
                      RouteCase{"QZSS in a GPS table", {kGps, 195, 1, 30, 40, 45}, {36}, 0},
                      RouteCase{"QZSS L1C(D) in a GPS table: band only", {kGps, 195, 2, 30, 40, 45}, {}, 0},
                      RouteCase{"GPS without signal id", {kGps, 3, 0, 30, 40, 45}, {0}, -1},
                      RouteCase{"GLONASS G2C/A", {kGlonass, 70, 3, 30, 40, 45}, {12}, 1},
                      RouteCase{"BDS B2Q", {kBds, 5, 12, 30, 40, 45}, {34}, 1},
                      RouteCase{"BDS id beyond the table", {kBds, 5, 13, 30, 40, 45}, {}, -1},
                      RouteCase{"a system bit of no curve", {kSbasRtcm, 33, 1, 30, 40, 45}, {}, -1},
                      RouteCase{"satellite number 0", {kGps, 0, 1, 30, 40, 45}, {}, -1}));

TEST_F(LogPlotTest, UsedCountsCountSatellitesOnceByTheirSystem) {
  const nmea_s epoch = epochAt(0, true,
                               table({{kGps, 5, 1, 30, 40, 45, true},
                                      {kGps, 5, 5, 30, 40, 42, true},
                                      {kGps, 7, 1, 30, 40, 41, false},
                                      {kGps, 44, 1, 30, 40, 38, true},
                                      {kGps, 195, 1, 30, 40, 39, true},
                                      {kGlonass, 70, 1, 30, 40, 44, false}}));
  window->setEpochList({epoch}, 0);
  const auto used = [&](int slot) {
    std::vector<int> result;
    for (const logplot::UsedSample& s : window->usedCounts()[static_cast<std::size_t>(slot)]) {
      result.push_back(s.usedCount);
    }
    return result;
  };
  EXPECT_EQ(used(0), std::vector<int>{1});  // satellite 5 on two signals
  EXPECT_EQ(used(6), std::vector<int>{1});  // WAAS
  EXPECT_EQ(used(4), std::vector<int>{1});  // QZSS in the GPS table
  EXPECT_EQ(used(1), std::vector<int>{});   // GLONASS without used satellites
  EXPECT_EQ(counts(*window, 1), (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(counts(*window, 5), (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_DOUBLE_EQ(window->signalSeries()[1][0].meanCn0, 43.0);

  window->clearAllData();
  window->setEpochList({epochAt(0, true, table({{kGps, 5, 1, 30, 40, 45, true}}))}, 0);
  EXPECT_EQ(used(6), std::vector<int>{0});  // a GPS table always gives its SBAS count
}

TEST_F(LogPlotTest, ThresholdsLetEqualValuesPass) {
  setThresholds(10, 30);
  window->setEpochList({epochAt(0, true,
                                table({{kGps, 1, 1, 10, 40, 30}, {kGps, 2, 1, 9, 40, 40}, {kGps, 3, 1, 50, 40, 29}}))},
                       0);
  EXPECT_EQ(counts(*window, 1), (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_DOUBLE_EQ(window->signalSeries()[1][0].meanCn0, 30.0);
}

TEST_F(LogPlotTest, BandPercentilesComeFromValidLevelsOnly) {
  std::initializer_list<Signal> ten = {{kGps, 1, 1, 30, 0, 41}, {kGps, 2, 1, 30, 0, 33}, {kGps, 3, 1, 30, 0, 45},
                                       {kGps, 4, 1, 30, 0, 38}, {kGps, 5, 1, 30, 0, 30}, {kGps, 6, 1, 30, 0, 47},
                                       {kGps, 7, 1, 30, 0, 36}, {kGps, 8, 1, 30, 0, 42}, {kGps, 9, 1, 30, 0, 39},
                                       {kGps, 10, 1, 30, 0, 35}};
  QVector<sig_satinfo_s> invalid = table({{kGps, 1, 1, 30, 0, 40}, {kGps, 2, 1, 30, 0, 0}});
  invalid[0].sats[2].sigs[1].snr.valid = false;
  window->setEpochList({epochAt(0, true, table(ten)), epochAt(1, true, invalid)}, 0);
  const auto levels = [&](int epoch) {
    std::vector<int> result;
    for (int k = 0; k < logplot::kPercentiles; ++k) {
      for (const logplot::CepSample& s : window->bandPercentiles()[static_cast<std::size_t>(k)]) {
        if (s.epoch == epoch) result.push_back(s.value);
      }
    }
    return result;
  };
  EXPECT_EQ(levels(1), (std::vector<int>{38, 39, 45, 45}));  // the 5th, 6th, 9th and 9th of 10
  EXPECT_EQ(levels(2), (std::vector<int>{40, 40, 40, 40}));
  EXPECT_EQ(counts(*window, 1).back(), (std::pair<int, int>{2, 2}));  // the invalid level still counts
}

TEST_F(LogPlotTest, AGroupWithoutValidLevelsHasNoMean) {
  QVector<sig_satinfo_s> satellites = table({{kGps, 1, 1, 30, 0, 0}});
  satellites[0].sats[1].sigs[1].snr.valid = false;
  window->setEpochList({epochAt(0, true, satellites)}, 0);
  ASSERT_EQ(window->signalSeries()[1].size(), 1u);
  EXPECT_TRUE(std::isnan(window->signalSeries()[1][0].meanCn0));
  EXPECT_EQ(window->meanCn0({}), 0.0);
}

TEST_F(LogPlotTest, EpochsAreNumberedFromOneAndTimedInUtc) {
  window->computeSeries();
  EXPECT_EQ(window->epochsComputed(), 0);
  nmea_s undated = epochAt(0, false, {});
  undated.nmea_date = QDate();
  window->setEpochList({epochAt(3600, true, {}), undated}, 0);
  EXPECT_EQ(window->epochsComputed(), 2);
  EXPECT_EQ(window->epochTimes().at(1), QDateTime(QDate(2024, 3, 1), QTime(1, 0), Qt::UTC).toSecsSinceEpoch());
  EXPECT_EQ(window->epochTimes().at(2), 0.0);
  EXPECT_EQ(window->fixStatus().at(1), 1.0);
  EXPECT_EQ(window->fixStatus().at(2), 0.0);
  window->clearAllData();
  window->setEpochList({epochAt(0, true, {})}, 0);
  EXPECT_EQ(window->fixStatus().begin()->first, 1.0);
}

TEST_F(LogPlotTest, ALiveStreamKeepsTheLast100SamplesOfACurve) {
  const QVector<sig_satinfo_s> satellites = table({{kGps, 1, 1, 30, 0, 40}});
  for (int second = 0; second < 101; ++second) window->appendEpoch(epochAt(second, true, satellites), 0);
  window->computeSeries();
  EXPECT_EQ(window->queuedEpochs(), 0);
  ASSERT_EQ(window->signalSeries()[1].size(), 100u);
  EXPECT_EQ(window->signalSeries()[1].front().epoch, 2);

  QList<nmea_s> batch;
  for (int second = 0; second < 150; ++second) batch.append(epochAt(second, true, satellites));
  window->setEpochList(batch, 0);
  EXPECT_EQ(window->signalSeries()[1].size(), 250u);  // a whole file keeps every sample
}

TEST_F(LogPlotTest, ABatchDropsQueuedEpochsAndStopsTheTimers) {
  QSignalSpy progress(window.get(), &logPlot_MainWindow::sigprogressBar);
  window->startTimers();
  window->appendEpoch(epochAt(0, true, {}), 0);
  window->setEpochList({}, 0);
  EXPECT_EQ(window->queuedEpochs(), 0);
  EXPECT_EQ(window->epochsComputed(), 0);
  ASSERT_EQ(progress.size(), 2);
  EXPECT_FALSE(progress[0][0].toBool());
  EXPECT_TRUE(progress[1][0].toBool());
  for (QTimer* timer : window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_FALSE(timer->isActive());
  }
}

TEST_F(LogPlotTest, ResetSeriesWaitsWhileTheMainWindowFeeds) {
  QSignalSpy created(window.get(), &logPlot_MainWindow::sigSQLCreate);
  window->setEpochList({epochAt(0, true, table({{kGps, 1, 1, 30, 0, 40}}))}, 0);
  window->sourceActive = true;
  window->resetSeries();
  EXPECT_EQ(created.size(), 0);
  EXPECT_EQ(window->signalSeries()[1].size(), 1u);
  window->sourceActive = false;
  window->resetSeries();
  EXPECT_EQ(created.size(), 1);
  EXPECT_TRUE(window->signalSeries()[1].empty());
  EXPECT_EQ(window->epochsComputed(), 1);  // the numbering goes on
}

}  // namespace
}  // namespace logplot_test
