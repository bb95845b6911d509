// A whole recording read back at once: drawn as its epochs are when handed over as a list, and, when the
// read-back could not hold all of it, with a note of how much of it the window shows.
#include <QLabel>
#include <cmath>

#include "log_plot_fixture.h"
#include "screens.h"

namespace logplot_test {
namespace {

// The graphs' arrays with the gaps made comparable.
QVector<QVector<double>> drawnArrays(const logPlot_MainWindow& window) {
  QVector<QVector<double>> arrays = window.keysOfGraphs() + window.valuesOfGraphs();
  for (QVector<double>& array : arrays) std::replace_if(array.begin(), array.end(), [](double v) { return std::isnan(v); }, -1e300);
  return arrays;
}

TEST_F(LogPlotTest, ARecordingDrawsAsItsEpochsDoAndSaysWhenItWasCutShort) {
  EpochRecording recording;
  for (const nmea_s& epoch : view_test::zedF9pEpochs()) recording.append(epoch);
  ASSERT_GT(recording.size(), 10);
  window->analysisMode = true;
  window->setAnalysisMode(false);
  window->setEpochRecording(recording, 0);
  EXPECT_EQ(keys(logplot::kStatusGraph).size(), recording.size());
  EXPECT_EQ(window->recordingNote(), nullptr);

  logPlot_MainWindow listed;
  listed.analysisMode = true;
  listed.setAnalysisMode(false);
  listed.setEpochList(recording.toList(), 0);
  EXPECT_TRUE(drawnArrays(*window) == drawnArrays(listed));

  EpochRecording cut = recording;
  constexpr int kShown = 10;
  cut.truncate(kShown);
  cut.setEpochsLeftOut(recording.size() - kShown);
  window->clearAllData();
  window->resize(1308, 680);
  window->show();
  window->setEpochRecording(cut, 0);
  EXPECT_EQ(keys(logplot::kStatusGraph).size(), kShown);
  ASSERT_NE(window->recordingNote(), nullptr);
  EXPECT_TRUE(window->recordingNote()->isVisibleTo(window.get()));
  EXPECT_EQ(window->recordingNote()->text(),
            QStringLiteral("Showing the first 10 of %1 epochs: the recording is larger than one read-back may hold "
                           "(DataBase/ReadBackLimitMB).")
                .arg(recording.size()));
  EXPECT_TRUE(saveScreen(window.get(), QStringLiteral("log_plot_recording_cut_short")));
  window->clearAllData();
  EXPECT_FALSE(window->recordingNote()->isVisibleTo(window.get()));
}

}  // namespace
}  // namespace logplot_test
