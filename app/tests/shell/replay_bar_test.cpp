#include "replay_bar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "screens.h"

namespace {

// What the bar said, in order: "data:<size>", "sig:<n>", "stop", "start", "slider:<n>".
class ReplayBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&bar, &ReplayBar::sendData2Parser, [this](const QByteArray& data) {
      said << QStringLiteral("data:%1").arg(data.size());
      read += data;
    });
    QObject::connect(&bar, &ReplayBar::dravologsignals, [this](int sig) { said << QStringLiteral("sig:%1").arg(sig); });
    QObject::connect(&bar, &ReplayBar::StopReplay, [this] { said << "stop"; });
    QObject::connect(&bar, &ReplayBar::StartReplay, [this] { said << "start"; });
    QObject::connect(&bar, &ReplayBar::sliderChanged, [this](int s) { said << QStringLiteral("slider:%1").arg(s); });
  }

  QString file(const QByteArray& content) {
    QFile out(folder.filePath("replay.log"));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return out.fileName();
  }
  // Opens a replay as the main window does after an accepted dialog.
  void start(const QString& path) {
    bar.setPlaying(true);
    ASSERT_TRUE(bar.openFile(path));
    said.clear();
  }
  int tick() {
    bar.onTick();
    return bar.slider()->value();
  }
  void release(int value) {
    bar.slider()->setValue(value);
    bar.onSliderReleased();
  }

  QTemporaryDir folder;
  ReplayBar bar;
  QStringList said;
  QByteArray read;
};

TEST_F(ReplayBarTest, ReadsChunksOfTheChosenSizeAndShowsThePositionBeforeEachRead) {
  EXPECT_EQ(bar.speedBox()->currentText(), "5KB/s");
  EXPECT_EQ(bar.tickTimer()->interval(), ReplayBar::kTickMs);
  QByteArray content(12000, 'x');
  start(file(content));
  EXPECT_TRUE(bar.tickTimer()->isActive());
  QList<int> positions;
  for (int i = 0; i < 5; ++i) positions << tick();
  EXPECT_EQ(positions, (QList<int>{0, 42, 85, 100, 100}));
  EXPECT_EQ(said, (QStringList{"data:5120", "data:5120", "data:1760", "data:0", "data:0"}));
  EXPECT_EQ(read, content);

  // The fast tick fires on every idle pass while the box still decides the chunk size.
  bar.setMaxSpeed(true);
  EXPECT_EQ(bar.tickTimer()->interval(), 0);
  bar.setMaxSpeed(false);
  EXPECT_EQ(bar.tickTimer()->interval(), ReplayBar::kTickMs);
  saveScreen(&bar, "replay_bar");
}

TEST_F(ReplayBarTest, EverySpeedItemReadsItsBytesPerTick) {
  const QList<uint> expected{512, 1024, 5120, 10240, 51200, 102400, 204800};
  ASSERT_EQ(bar.speedBox()->count(), expected.size());
  const QByteArray content(300000, 'y');
  for (int i = 0; i < expected.size(); ++i) {
    start(file(content));
    bar.speedBox()->setCurrentIndex(i);
    bar.onTick();
    EXPECT_EQ(said, QStringList{QStringLiteral("data:%1").arg(expected[i])}) << bar.speedBox()->currentText().toStdString();
  }
}

TEST_F(ReplayBarTest, AnEmptyFileShowsItsEndAndEmitsEmptyChunks) {
  start(file({}));
  EXPECT_EQ(tick(), ReplayBar::kSliderEnd);
  EXPECT_EQ(said, QStringList{"data:0"});
}

TEST_F(ReplayBarTest, PlayPauseResumeAndStopSayWhatHappenedInOrder) {
  // Play with no file asks for one and starts nothing.
  bar.playButton()->click();
  EXPECT_EQ(said, (QStringList{"start", "sig:4"}));
  EXPECT_FALSE(bar.tickTimer()->isActive());
  bar.setPlaying(false);  // the dialog was cancelled
  EXPECT_FALSE(bar.isPlaying());

  start(file(QByteArray(20000, 'z')));
  bar.playButton()->click();
  EXPECT_FALSE(bar.tickTimer()->isActive());
  bar.playButton()->click();
  EXPECT_TRUE(bar.tickTimer()->isActive());
  bar.stopButton()->click();
  EXPECT_EQ(said, (QStringList{"sig:2", "sig:1", "sig:3", "stop"}));
  EXPECT_FALSE(bar.tickTimer()->isActive());
  EXPECT_EQ(bar.slider()->value(), 0);
  EXPECT_FALSE(bar.isPlaying());
  said.clear();
  bar.onTick();
  EXPECT_TRUE(said.isEmpty());  // the file is closed
}

TEST_F(ReplayBarTest, ReleasingTheSliderSeeksAndRunsEvenWhenPaused) {
  QByteArray content(1000000, 0);
  for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  start(file(content));
  bar.playButton()->click();  // paused
  said.clear();
  bar.onSliderPressed();
  EXPECT_FALSE(bar.tickTimer()->isActive());
  release(50);
  EXPECT_TRUE(bar.tickTimer()->isActive());
  bar.onTick();
  EXPECT_EQ(said, (QStringList{"slider:0", "slider:1", "data:5120"}));
  EXPECT_EQ(read, content.mid(500000, 5120));

  // At 100 the position stays where it was.
  read.clear();
  release(100);
  bar.onTick();
  EXPECT_EQ(read, content.mid(505120, 5120));
}

TEST_F(ReplayBarTest, AFileCutShortDuringTheReplayIsNeverReadPastItsEnd) {
  const QString path = file(QByteArray(20000, 'a'));
  start(path);
  bar.onTick();
  bar.onTick();
  ASSERT_TRUE(QFile::resize(path, 4000));
  // The position now lies beyond the end: the slider stays at its end and nothing more is read.
  EXPECT_EQ(tick(), ReplayBar::kSliderEnd);
  EXPECT_EQ(said.last(), "data:0");
  EXPECT_EQ(read.size(), 10240);
  release(50);
  bar.onTick();
  EXPECT_EQ(read.size(), 10240 + 2000);
}

TEST_F(ReplayBarTest, ATickWaitsWhileTheReaderHasNoRoom) {
  bool room = false;
  bar.setRoomGate([&room] { return room; });
  bar.setMaxSpeed(true);
  start(file(QByteArray(6000, 'b')));
  bar.onTick();
  bar.onTick();
  EXPECT_TRUE(said.isEmpty());
  EXPECT_GT(bar.tickTimer()->interval(), 0);  // asked again shortly, not on every idle pass
  room = true;
  bar.onTick();
  bar.onTick();
  EXPECT_EQ(said, (QStringList{"data:5120", "data:880"}));
  EXPECT_EQ(bar.tickTimer()->interval(), 0);
}

TEST_F(ReplayBarTest, ChildWidgetsAreDisabledAndEnabledAtEveryDepth) {
  setChildWidgetsDisabled(&bar, true);
  EXPECT_FALSE(bar.playButton()->isEnabled());
  EXPECT_FALSE(bar.slider()->isEnabled());
  setChildWidgetsDisabled(&bar, false);
  bar.setControlsEnabled(false);
  EXPECT_TRUE(bar.playButton()->isEnabled());
  EXPECT_FALSE(bar.speedBox()->isEnabled());
  EXPECT_FALSE(bar.slider()->isEnabled());
}

}  // namespace
