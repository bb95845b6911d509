// Recordings replayed through the real main window, started from the connection dialog's File page and driven
// tick by tick through the replay bar's timer slot.
#include <QFileInfo>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

#include "replay_fixture.h"
#include "status_bar_set.h"

namespace dv::test {
namespace {

TEST_F(ReplayTest, EverySpeedAndModeHandsOnTheWholeFileInOrder) {
  for (const QString& file : {kNmeaCapture, kRtcmStream}) {
    const QByteArray bytes = content(file);
    ASSERT_FALSE(bytes.isEmpty());
    for (const bool defaultModeChosen : {true, false}) {
      for (int speed = 0; speed < bar->speedBox()->count(); ++speed) {
        const std::string name = QFileInfo(file).fileName().toStdString() + (defaultModeChosen ? " default " : " analysis ") +
                                 bar->speedBox()->itemText(speed).toStdString();
        startReplay(file, defaultModeChosen, speed);
        ASSERT_TRUE(bar->isPlaying()) << name;
        EXPECT_EQ(window->isDefaultMode(), defaultModeChosen) << name;
        EXPECT_EQ(bar->tickTimer()->interval(), defaultModeChosen ? ReplayBar::kTickMs : 0) << name;
        ASSERT_TRUE(tickToTheEnd(bytes.size())) << name;
        // Past the end the bar ticks at its ordinary pace, not whenever the event loop is idle.
        EXPECT_EQ(bar->tickTimer()->interval(), ReplayBar::kTickMs) << name;
        EXPECT_TRUE(joined() == bytes) << name;
        // Whole chunks of the chosen size but the last; the slider shows the position before each read.
        const int chunkSize = bar->speedBox()->currentData().toInt();
        for (int i = 0; i + 2 < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), chunkSize) << name;
        for (int i = 0; i < chunks.size(); ++i) {
          const qint64 before = std::min<qint64>(qint64{i} * chunkSize, bytes.size());
          EXPECT_EQ(positions[i], before * 100 / bytes.size()) << name << " chunk " << i;
        }
        bar->stopButton()->click();
        EXPECT_FALSE(bar->isPlaying());
        EXPECT_EQ(window->statusBar()->currentMessage(), "Quit Replay.");
        EXPECT_TRUE(action("actionConnect")->isEnabled());
      }
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ReplayTest, TheConsoleShowsEachChunkWholeAndEveryEpochReachesTheStore) {
  const QByteArray bytes = content(kNmeaCapture);
  const QList<nmea_s> epochs = epochsOf(bytes);
  ASSERT_FALSE(epochs.isEmpty());
  startReplay(kNmeaCapture, true, 2);  // "5KB/s"
  ASSERT_TRUE(tickToTheEnd(bytes.size()));
  saveScreen(bar, "replay_bar_playing");
  EXPECT_TRUE(readBack->waitForEpochs(epochs.size())) << readBack->epochs.size() << " of " << epochs.size();
  EXPECT_EQ(epochKeys(readBack->epochs), epochKeys(epochs));
  // The bar goes on ticking with empty chunks meanwhile.
  QList<int> sent;
  for (const QByteArray& chunk : chunks) {
    if (!chunk.isEmpty()) sent << chunk.size();
  }
  // Laid out chunk by chunk, as slowly as a busy machine makes it.
  ASSERT_TRUE(waitForSteps([&] { return shownChunks().size() >= sent.size(); }, [&] { return shownChunks().size(); }));
  QList<int> shown;
  for (const ShownChunk& chunk : shownChunks()) {
    EXPECT_EQ(chunk.io, "File");
    shown << chunk.size;
  }
  EXPECT_EQ(shown, sent);
  EXPECT_EQ(window->droppedConsoleChunks(), 0u);
}

TEST_F(ReplayTest, TheAnalysisModeReadsEveryEpochBackInOneListAfterTheEnd) {
  const QByteArray bytes = content(kNmeaCapture);
  const QList<nmea_s> epochs = epochsOf(bytes);
  startReplay(kNmeaCapture, false, 6);  // "Max"
  EXPECT_TRUE(window->findChild<statusBarSet*>()->progressBar()->isVisibleTo(window.get()));
  EXPECT_EQ(window->statusBar()->currentMessage(), "Specialized Analysis Mode.");
  ASSERT_TRUE(tickToTheEnd(bytes.size()));
  // Further empty chunks tell the store nothing new.
  for (int i = 0; i < 5; ++i) bar->onTick();
  // The store holds the catch-up back until the parser is idle and every epoch is written, whenever that is on
  // a busy machine: the read-back is one list however slowly it comes.
  EXPECT_TRUE(readBack->waitForEpochs(epochs.size())) << readBack->epochs.size() << " of " << epochs.size();
  EXPECT_EQ(readBack->deliveries, QList<int>{epochs.size()});
  EXPECT_EQ(epochKeys(readBack->epochs), epochKeys(epochs));
  EXPECT_EQ(window->findChild<statusBarSet*>()->progressBar()->value(), 100);
  // The analysis layout hides the console, which then gets neither text nor rows.
  EXPECT_TRUE(shownChunks().isEmpty());
  EXPECT_EQ(window->deliveredRows(), 0u);
}

// Reading back is off during an analysis replay until its end: a replay after one quit before its end still
// reads every epoch back.
TEST_F(ReplayTest, AReplayAfterAnAnalysisReplayQuitBeforeItsEndReadsEveryEpochBack) {
  const QByteArray bytes = content(kNmeaCapture);
  const QList<nmea_s> epochs = epochsOf(bytes);
  startReplay(kNmeaCapture, false, 2);  // "5KB/s"
  bar->onTick();
  bar->stopButton()->click();
  startReplay(kNmeaCapture, true, 6);  // "Max"
  ASSERT_TRUE(tickToTheEnd(bytes.size()));
  EXPECT_TRUE(readBack->waitForEpochs(epochs.size())) << readBack->epochs.size() << " of " << epochs.size();
  EXPECT_EQ(epochKeys(readBack->epochs), epochKeys(epochs));
}

TEST_F(ReplayTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheWindowIdle) {
  startReplay(folder.filePath("missing.log"), true, 2);
  EXPECT_EQ(messages, QStringList{"Warning: Failed to open the replay file."});
  EXPECT_FALSE(bar->isPlaying());
  EXPECT_FALSE(bar->tickTimer()->isActive());
  EXPECT_TRUE(action("actionConnect")->isEnabled());
  EXPECT_TRUE(action("actionDeviceInfo")->isEnabled());
  EXPECT_TRUE(bar->playButton()->isEnabled());
}

TEST_F(ReplayTest, AnEmptyFileEndsAtOnce) {
  startReplay(writeFile("empty.log", {}), false, 6);
  ASSERT_TRUE(bar->isPlaying());
  bar->onTick();
  EXPECT_EQ(chunks, QList<QByteArray>{QByteArray()});
  EXPECT_EQ(bar->slider()->value(), 100);
}

TEST_F(ReplayTest, ReleasingTheSliderClearsTheViewsAndTheAnalysisModeAndBackRestoreTheViews) {
  action("actionDavovo")->trigger();  // the console
  ASSERT_TRUE(console()->isVisible());
  startReplay(kNmeaCapture, false, 2);
  EXPECT_FALSE(console()->isVisible());  // the analysis layout has no console
  bar->stopButton()->click();
  startReplay(kNmeaCapture, true, 2);
  EXPECT_TRUE(console()->isVisible());
  bar->onTick();
  ASSERT_TRUE(waitUntil([&] { return !shownChunks().isEmpty(); }));
  bar->onSliderPressed();
  bar->onSliderReleased();
  EXPECT_TRUE(waitUntil([&] { return shownChunks().isEmpty(); }));
}

}  // namespace
}  // namespace dv::test
