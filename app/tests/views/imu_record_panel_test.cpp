// The record panel of the IMU views, writing into a temporary folder.
#include "imu_record_lines.h"
#include "log_to_file_dialog.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "settings_folder.h"

namespace {

LUMO_RBX_SEN_IMU sample(uint64_t stamp, float value) {
  LUMO_RBX_SEN_IMU s{};
  s.timestamp = stamp;
  s.temperature = 36.5f;
  s.gyro_x = value;
  s.gyro_y = -0.5f;
  s.gyro_z = 2;
  s.acc_z = 1;
  return s;
}

QStringList fileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

TEST(ImuRecordLines, HeaderAndDataLinesAsTheFileHoldsThem) {
  const QStringList header =
      imuRecordHeaderLines(QDateTime(QDate(2025, 1, 7), QTime(15, 30, 12)), ImuRecordHeaderTexts{});
  ASSERT_EQ(header.size(), kImuRecordHeaderLines);
  const int lengths[kImuRecordHeaderLines] = {70, 72, -1, 50, 46, 74, 75, 46, 74, 46, 46, 74, 71};
  for (int i = 0; i < kImuRecordHeaderLines; ++i) {
    if (lengths[i] >= 0) {
      EXPECT_EQ(header[i].size(), lengths[i]) << "line " << i + 1;
    }
  }
  EXPECT_TRUE(header[0].startsWith("% IMU   measurement data file"));
  EXPECT_TRUE(header[2].startsWith("% Tue, January 7, 2025 03:30:12 PM "));
  EXPECT_TRUE(header[7].startsWith("% Data rate:  Hz "));
  EXPECT_EQ(header[12], "% Timestamp(IMU), Gyo_X, Gyo_Y, Gyo_Z, ACC_X, ACC_Y, ACC_Z, Temperature");

  EXPECT_EQ(imuRecordDataLine(sample(500, 0.01234f)), "500, 0.0123, -0.5000, 2.0000, 0.0000, 0.0000, 1.0000, 36.50");
  EXPECT_TRUE(imuRecordDataLine(sample(UINT64_MAX, 0)).startsWith("18446744073709551615, "));
  EXPECT_EQ(defaultImuRecordName(QDateTime(QDate(2025, 1, 7), QTime(15, 30, 12))), "IMU_0107_153012.csv");
}

class RecordPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings(LogToFileDialog::folderSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Elevation"), settings.folder.path());
    panel = std::make_unique<LogToFileDialog>();
    panel->stopRecording();
    name = panel->findChild<QLineEdit*>("lineEditLogFile");
    folder = panel->findChild<QLineEdit*>("lineEditFP");
    startPause = panel->findChild<QPushButton*>("pushButtonStartPause");
  }
  void feed(uint64_t from, uint64_t to) {
    for (uint64_t stamp = from; stamp < to; ++stamp) panel->getParseData(sample(stamp, 0));
  }
  QString path() const { return settings.folder.filePath(name->text()); }
  QStringList stampsIn(const QStringList& lines) const {
    QStringList stamps;
    for (const QString& line : lines) {
      if (!line.startsWith('%')) stamps << line.section(QLatin1Char(','), 0, 0);
    }
    return stamps;
  }

  SettingsFolder settings;
  std::unique_ptr<LogToFileDialog> panel;
  QLineEdit* name = nullptr;
  QLineEdit* folder = nullptr;
  QPushButton* startPause = nullptr;
};

TEST_F(RecordPanel, PauseAndStartContinueOneFileStopMakesANewOne) {
  EXPECT_EQ(folder->text(), settings.folder.path());
  EXPECT_TRUE(name->text().isEmpty());
  feed(1, 3);  // idle: never written
  startPause->click();
  EXPECT_EQ(startPause->text(), "Pause");
  EXPECT_TRUE(name->isReadOnly());
  EXPECT_EQ(name->text(), name->placeholderText());
  const QString first = path();
  feed(10, 13);
  startPause->click();  // Pause writes the batch
  EXPECT_EQ(startPause->text(), "Start");
  feed(20, 22);
  startPause->click();
  feed(30, 32);
  panel->timeToRePlotIMU();
  QStringList lines = fileLines(first);
  ASSERT_GE(lines.size(), kImuRecordHeaderLines);
  EXPECT_EQ(lines.mid(0, 1), QStringList{"% IMU   measurement data file                                         "});
  EXPECT_EQ(stampsIn(lines), (QStringList{"10", "11", "12", "30", "31"}));

  QTest::qWait(1100);  // the next default name is made at Stop, to the second
  panel->stopRecording();
  EXPECT_TRUE(name->text().isEmpty());
  EXPECT_EQ(startPause->text(), "Start");
  startPause->click();
  const QString second = path();
  ASSERT_NE(second, first);
  feed(40, 41);
  panel->stopRecording();
  EXPECT_EQ(fileLines(second).size(), kImuRecordHeaderLines + 1);
}

TEST_F(RecordPanel, ANameChangedWhileIdleGetsItsOwnHeader) {
  name->setText(QStringLiteral("a.csv"));
  startPause->click();
  feed(1, 2);
  startPause->click();
  name->setText(QStringLiteral("b.csv"));
  startPause->click();
  feed(2, 3);
  startPause->click();
  name->setText(QStringLiteral("a.csv"));  // an existing file is appended to, with a header again
  startPause->click();
  feed(3, 4);
  startPause->click();
  const QStringList a = fileLines(settings.folder.filePath("a.csv"));
  EXPECT_EQ(a.size(), 2 * (kImuRecordHeaderLines + 1));
  EXPECT_EQ(stampsIn(a), (QStringList{"1", "3"}));
  EXPECT_EQ(fileLines(settings.folder.filePath("b.csv")).size(), kImuRecordHeaderLines + 1);
}

// Every failure: one warning for the batch, back to Idle, nothing reported as written.
TEST_F(RecordPanel, FailuresWarnOncePerBatchAndStop) {
  const struct {
    const char* folder;
    const char* name;
    const char* warning;
  } cases[] = {{"", "x.csv", "Full path cannot be empty!"},
               {"/nonexistent/folder", "x.csv", "Open file failed!"},
               {"/dev", "full", "Open file failed!"}};
  for (const auto& c : cases) {
    folder->setText(QString::fromLatin1(c.folder));
    name->setText(QString::fromLatin1(c.name));
    MessageBoxRecord box;
    {
      ModalAnswer answer = box.answerNext();
      startPause->click();
      feed(1, 5);
      panel->timeToRePlotIMU();
      EXPECT_EQ(answer.answered, 1) << c.folder;
    }
    EXPECT_EQ(box.text, c.warning) << c.folder;
    EXPECT_EQ(startPause->text(), "Start") << c.folder;
    EXPECT_FALSE(name->isReadOnly()) << c.folder;
    panel->timeToRePlotIMU();  // nothing left buffered: no second warning
  }
}

}  // namespace
