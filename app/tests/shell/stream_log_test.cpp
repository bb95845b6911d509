#include "stream_log.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "wait_for.h"

namespace {

constexpr std::uint64_t kMiB = 1 << 20;
const StreamLogKind kRaw{"", true, false, "createSpdlog error "};
const StreamLogKind kNmea{"NMEA_", true, false, "createSpdlogNMEA error "};
const StreamLogKind kRtcmToNmea{"RTCM2NMEA_", false, true, "createSpdlog error "};

TEST(StreamLog, FileNamesCarryModelTimeAndPortMadeSafe) {
  const QDateTime at(QDate(2024, 12, 11), QTime(14, 30, 15));
  const struct {
    const StreamLogKind& kind;
    QString model, port, expected;
  } cases[] = {
      {kRaw, "HX1T(03)", "COM5", "./logFile/HX1T(03)-1211_143015_COM5.log"},
      {kNmea, "HX1T(03)", "COM5", "./logFile/NMEA_HX1T(03)-1211_143015_COM5.log"},
      {kRaw, "", "COM5", "./logFile/CommonModule_1211_143015_COM5.log"},
      {kNmea, "", "COM5", "./logFile/NMEA_CommonModule_1211_143015_COM5.log"},
      {kRtcmToNmea, "", "COM5", "./logFile/RTCM2NMEA_CommonModule-1211_143015_COM5.log"},
      {kRaw, "HX8T(AA)", "/dev/ttyUSB0", "./logFile/HX8T(AA)-1211_143015_ttyUSB0.log"},
      {kRaw, "HX8T(AA)", "/dev/pts/3", "./logFile/HX8T(AA)-1211_143015_pts_3.log"},
      {kRaw, "../../etc/x", "/tmp/../p", "./logFile/.._.._etc_x-1211_143015__tmp_.._p.log"},
      {kRaw, "..", "..", "./logFile/CommonModule_1211_143015__.log"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(streamLogFileName(c.kind, c.model, c.port, at), c.expected) << c.expected.toStdString();
  }
}

TEST(StreamLog, SizeLimitCountsGigabytesBelowOneHundred) {
  const struct {
    const char* text;
    std::uint64_t bytes;
  } cases[] = {
      {"100 MB  ", 100 * kMiB},  {"3 GB", 3072 * kMiB}, {"2 GB", 2048 * kMiB},
      {"4 GB", 4096 * kMiB},     {"99 MB", 99 * 1024 * kMiB}, {"many", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(maxLogFileBytes(c.text), c.bytes) << c.text;
}

class StreamLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
  }
  void TearDown() override {
    spdlog::drop(kName.toStdString());
    QDir::setCurrent(previous);
  }
  StreamLogSettings settingsWith(const QMap<QString, QVariant>& values) {
    QSettings file(folder.filePath("Config.ini"), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) file.setValue(it.key(), it.value());
    file.sync();
    return readStreamLogSettings(file);
  }
  // The file's content once the logger's queue has been written.
  QByteArray written(const QString& path, int size) {
    spdlog::get(kName.toStdString())->flush();
    QByteArray content;
    waitFor([&] {
      QFile file(path);
      content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      return content.size() >= size;
    });
    return content;
  }

  const QString kName = QStringLiteral("stream_log_test");
  QTemporaryDir folder;
  QString previous;
};

TEST_F(StreamLoggerTest, RecordsAreTheBytesAsReceived) {
  const StreamLogSettings settings = settingsWith({});
  EXPECT_TRUE(settings.rotateBySize);
  EXPECT_EQ(settings.maxFileBytes, 2048 * kMiB);
  EXPECT_FALSE(settings.addTimestamp);
  ASSERT_TRUE(createStreamLogger(kName, "./logFile/raw.log", kRaw, settings));
  const QByteArray bytes("$GPGGA,1*00\r\n\0\xff", 15);
  writeStreamRecord(kName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  writeStreamRecord(kName, "AB", 2);
  EXPECT_EQ(written("logFile/raw.log", 17), bytes + "AB");
}

TEST_F(StreamLoggerTest, TimestampsOnlyWhereTheKindTakesThem) {
  const StreamLogSettings settings = settingsWith({{"AddTimestamp", true}});
  ASSERT_TRUE(createStreamLogger(kName, "./logFile/stamped.log", kRaw, settings));
  writeStreamRecord(kName, "X\n", 2);
  EXPECT_TRUE(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\]X\n$")
                  .match(QString::fromLatin1(written("logFile/stamped.log", 16)))
                  .hasMatch());

  // A second connection replaces the logger of the same name.
  ASSERT_TRUE(createStreamLogger(kName, "./logFile/plain.log", kRtcmToNmea, settings));
  writeStreamRecord(kName, "Y\n", 2);
  EXPECT_EQ(written("logFile/plain.log", 2), QByteArray("Y\n"));
}

TEST_F(StreamLoggerTest, DailyFilesChangeAtTheConfiguredTime) {
  const StreamLogSettings settings =
      settingsWith({{"LogType", false}, {"DailyTime", QDateTime::fromString("23:30", "hh:mm")}});
  EXPECT_FALSE(settings.rotateBySize);
  EXPECT_EQ(settings.dailyHour, 23);
  EXPECT_EQ(settings.dailyMinute, 30);
  ASSERT_TRUE(createStreamLogger(kName, "./logFile/daily.log", kRaw, settings));
  // The library names the day's file after its date.
  EXPECT_EQ(QDir("logFile").entryList({"daily_*.log"}, QDir::Files).size(), 1);
}

TEST_F(StreamLoggerTest, ARefusedLoggerSaysWhyAndIsNotMade) {
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previousHandler = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
  const bool made = createStreamLogger(kName, "./logFile/none.log", kNmea, settingsWith({{"MAXLog", "0 GB"}}));
  qInstallMessageHandler(previousHandler);
  EXPECT_FALSE(made);
  EXPECT_EQ(spdlog::get(kName.toStdString()), nullptr);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().startsWith("createSpdlogNMEA error ")) << messages.first().toStdString();
}

}  // namespace
