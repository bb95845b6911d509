// A day of 1 Hz epochs, made by looping the ZED-F9P capture's epochs with shifted times, as a whole file:
// one point per epoch and signal, the Status line per epoch, TotalAverage as the sum of the counts, the side
// panel's statistics, the same arrays after a round of y modes, and pictures of each mode.
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>
#include <map>

#include "log_plot_fixture.h"
#include "looped_day.h"
#include "screens.h"

namespace logplot_test {
namespace {

// What the test expects of each signal curve: per epoch the number of its signals and the mean of their
// valid levels.
struct Expected {
  std::map<int, std::vector<std::pair<int, double>>> pointsByCurve;  // curve -> (count, mean) per epoch present
  std::vector<double> totals;                                        // per epoch, the sum of the counts
};

Expected expectedOf(const QList<nmea_s>& day) {
  Expected expected;
  for (const nmea_s& epoch : day) {
    std::map<int, std::pair<int, std::pair<double, int>>> curves;  // curve -> (count, (sum, valid))
    for (const sig_satinfo_s& element : epoch.sat_tables[0]) {
      for (auto sat = element.sats.cbegin(); sat != element.sats.cend(); ++sat) {
        for (auto sig = sat->sigs.cbegin(); sig != sat->sigs.cend(); ++sig) {
          const int curve = logplot::curveOf(element.sys_id, sig.key());
          if (sat.key() == 0 || curve == logplot::kNoCurve) continue;
          if (sig->elevation.value < -1 || sig->snr.value < -1) continue;
          auto& entry = curves[curve];
          ++entry.first;
          if (sig->snr.valid) {
            entry.second.first += static_cast<double>(sig->snr.value);
            ++entry.second.second;
          }
        }
      }
    }
    double total = 0;
    for (const auto& [curve, entry] : curves) {
      const double mean = entry.second.second == 0 ? std::nan("") : entry.second.first / entry.second.second;
      expected.pointsByCurve[curve].emplace_back(entry.first, mean);
      total += entry.first;
    }
    expected.totals.push_back(total);
  }
  return expected;
}

constexpr double kGap = -1e300;

QVector<double> withoutGaps(QVector<double> array) {
  std::replace_if(array.begin(), array.end(), [](double v) { return std::isnan(v); }, kGap);
  return array;
}

class DayTest : public LogPlotTest {
 protected:
  // The graphs' arrays with gaps made comparable.
  QVector<QVector<double>> drawn() const {
    QVector<QVector<double>> arrays = window->keysOfGraphs() + window->valuesOfGraphs();
    for (QVector<double>& array : arrays) array = withoutGaps(array);
    return arrays;
  }
};

TEST_F(DayTest, ADayOfEpochsDrawsEveryEpochOnce) {
  const QList<nmea_s> day = loopedDay(view_test::zedF9pEpochs());
  const Expected expected = expectedOf(day);
  ASSERT_GE(expected.pointsByCurve.size(), 8u);  // the capture's signals

  window->analysisMode = true;
  window->setAnalysisMode(false);
  window->resize(1308, 680);
  window->show();
  window->setEpochList(day, 0);

  EXPECT_EQ(keys(logplot::kStatusGraph).size(), kDaySeconds);
  for (const auto& [curve, points] : expected.pointsByCurve) {
    ASSERT_EQ(static_cast<std::size_t>(keys(curve).size()), points.size()) << curve;
    double sum = 0, low = INFINITY, high = -INFINITY;
    int valid = 0;
    QVector<double> means;
    for (const auto& point : points) {
      const double mean = point.second;
      means.append(std::isnan(mean) ? kGap : mean);
      if (std::isnan(mean)) continue;
      sum += mean;
      low = std::min(low, mean);
      high = std::max(high, mean);
      ++valid;
    }
    EXPECT_TRUE(withoutGaps(values(curve)) == means) << curve;
    const QString number = QString::number(curve);
    if (valid == 0) {  // a curve of gaps alone is no data
      EXPECT_EQ(widget<QLabel>(("label_AVG_" + number).toLatin1())->text(), "-");
      EXPECT_TRUE(widget<QLabel>(("label_CNo_" + number).toLatin1())->isHidden());
      continue;
    }
    EXPECT_EQ(widget<QLabel>(("label_AVG_" + number).toLatin1())->text(), QString::number(sum / valid, 'f', 2));
    EXPECT_EQ(widget<QLabel>(("label_MAX_" + number).toLatin1())->text(), QString::number(high, 'f', 2));
    EXPECT_EQ(widget<QLabel>(("label_MIN_" + number).toLatin1())->text(), QString::number(low, 'f', 2));
    EXPECT_FALSE(widget<QLabel>(("label_CNo_" + number).toLatin1())->isHidden());
  }
  const auto cn0 = drawn();

  window->setSidePanelVisible(true);
  const std::pair<const char*, const char*> modes[] = {{"radioButton_CNo", "log_plot_day_cno"},
                                                       {"radioButton_View", "log_plot_day_view"},
                                                       {"radioButton_Used", "log_plot_day_used"},
                                                       {"radioButton_FBCEP", "log_plot_day_fbcep"}};
  for (const auto& [mode, picture] : modes) {
    widget<QRadioButton>(mode)->click();
    window->plot()->replot();
    EXPECT_TRUE(saveScreen(window.get(), QString::fromLatin1(picture)));
    if (QByteArray(mode) == "radioButton_View") {
      QVector<double> totals(expected.totals.begin(), expected.totals.end());
      EXPECT_EQ(values(logplot::kTotalGraph), totals);
    }
  }
  auto* tabs = widget<QTabWidget>("tabWidget");
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(saveScreen(window.get(), QStringLiteral("log_plot_day_signals")));
  tabs->setCurrentIndex(0);
  widget<QRadioButton>("radioButton_CNo")->click();
  EXPECT_TRUE(drawn() == cn0);
}

}  // namespace
}  // namespace logplot_test
