#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QRegularExpression>
#include <QTextEdit>

#include "firmware_download_info.h"
#include "screens.h"
#include "wait_bound.h"

namespace {

using Status = QFirmwareDownloadInfo::DownloadStatus;

struct Shown {
  Status status;
  QString text;
};

class StatusViewTest : public ::testing::Test {
 protected:
  StatusViewTest() { view.clearData(); }

  QTextEdit* text() const { return view.findChild<QTextEdit*>("textEdit_download_info"); }
  QProgressBar* bar() const { return view.findChild<QProgressBar*>("progressBar"); }
  QLabel* label(const char* name) const { return view.findChild<QLabel*>(name); }
  QPushButton* button() const { return view.findChild<QPushButton*>("pushButton_start"); }

  QList<Shown> shownSince(const QSignalSpy& spy) const {
    QList<Shown> shown;
    for (const QList<QVariant>& signal : spy) shown.append({signal.at(0).value<Status>(), signal.at(1).toString()});
    return shown;
  }

  QFirmwareDownloadInfo view;
};

TEST_F(StatusViewTest, TaggedLinesAreShownWithTheirIconAndColourAndTheRestIsDropped) {
  const struct {
    const char* legend;
    QString input;
    QList<Shown> shown;
  } cases[] = {
      {"ready", "[READY]Ready", {{Status::Ready, "Ready"}}},
      {"flasher line with its time prefix", "[000.012][INFO] Enter flash tool \n", {{Status::Info, " Enter flash tool "}}},
      {"info then error", "[INFO]a\n[ERROR]b", {{Status::Info, "a"}, {Status::Error, "b"}}},
      {"two tags on one line, in tag order", "x[ERROR]e[INFO]i", {{Status::Info, "i"}, {Status::Error, "e[INFO]i"}}},
      {"warning with a blank before the tag", "[000.100] [WARN] Get boot ver failed,err: 0x5\n",
       {{Status::Warning, " Get boot ver failed,err: 0x5"}}},
      {"success and fail", "[SUCCESS] ok\n[FAIL] no,ret:[-1]\n", {{Status::Success, " ok"}, {Status::Fail, " no,ret:[-1]"}}},
      {"debug and untagged lines", "[DEBUG] x\n[001.000] debug mode\nnew_argv[0]:dravo_flash\n", {}},
      {"tags are case-sensitive", "[info] x", {}},
      {"start line carries a separator line", "[DOWNLOADDING] HXEVB(00):MCU_Upgrade",
       {{Status::Downloadding, QString(73, '#') + "\r\n HXEVB(00):MCU_Upgrade"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    view.clearData();
    QSignalSpy spy(&view, &QFirmwareDownloadInfo::downloadInfoChanged);
    view.append(row.input);
    const QList<Shown> shown = shownSince(spy);
    ASSERT_EQ(shown.size(), row.shown.size());
    for (int index = 0; index < shown.size(); ++index) {
      EXPECT_EQ(shown[index].status, row.shown[index].status);
      EXPECT_EQ(shown[index].text, row.shown[index].text);
    }
    EXPECT_EQ(text()->document()->blockCount(), std::max(1, static_cast<int>(row.shown.size())));
  }
}

TEST_F(StatusViewTest, EachLineFollowsTheTemplateWithItsIconColourAndTime) {
  const struct {
    QString input;
    const char* icon;
    const char* colour;
  } cases[] = {
      {"[READY]Ready", "uEA6B-get-started.svg", "#404142"},
      {"[DOWNLOADDING]d", "uEA3A-download -blue.svg", "#12a6ff"},
      {"[INFO]i", "uEA32-breakpoint -darkblue.svg", "#0000c7"},
      {"[WARN]w", "uEA1D-warning - yellow.svg", "#ff8000"},
      {"[ERROR]e", "uEA1C-error - orange.svg", "#ff6600"},
      {"[SUCCESS]s", "uEA0F-check - red.svg", "#92bd6c"},
      {"[FAIL]f", "uEA1C-error - red.svg", "#e40d0a"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.input.toStdString());
    view.clearData();
    view.append(row.input);
    const QString html = text()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral(":/images/firmware/images/") + row.icon));
    EXPECT_TRUE(html.contains(row.colour));
    EXPECT_TRUE(QIcon(QStringLiteral(":/images/firmware/images/") + row.icon).pixmap(15, 15).isNull() == false);
    const QString plain = text()->toPlainText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\x{FFFC} \\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] ")).match(plain).hasMatch())
        << plain.toStdString();
    EXPECT_TRUE(plain.endsWith(row.input.mid(row.input.indexOf(']') + 1)));
  }
}

TEST_F(StatusViewTest, TheChildsTextShowsLiterallyNeverAsMarkupOrPlaceholders) {
  QSignalSpy spy(&view, &QFirmwareDownloadInfo::downloadInfoChanged);
  view.append("[INFO]<b>%3</b> & %1 %2\n");
  EXPECT_TRUE(text()->toPlainText().endsWith("<b>%3</b> & %1 %2"));
  EXPECT_TRUE(text()->toHtml().contains("#0000c7"));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(1).toString(), "<b>%3</b> & %1 %2");
}

TEST_F(StatusViewTest, ProgressMovesTheBarOnlyWhenItsWholePercentChanges) {
  QSignalSpy spy(&view, &QFirmwareDownloadInfo::downloadInfoChanged);
  view.append("[001.000][INFO] Download firmware\n");
  spy.clear();
  const struct {
    QString input;
    int value;
    QString format;
  } steps[] = {
      {"[PROGRESS] 45.67%\r\n", 45, " Download firmware:45%"},
      {"[PROGRESS] 45.99%\r\n", 45, " Download firmware:45%"},
      {"[PROGRESS] 100.00%\n", 100, " Download firmware:100%"},
      {"[PROGRESS] none%\n", 0, " Download firmware:0%"},
      // Numbers no percentage can be: held to the bar's range.
      {"[PROGRESS] 4" + QString(400, '0') + "4.67%\n", 100, " Download firmware:100%"},
      {"[PROGRESS] -2147483649%\n", 0, " Download firmware:0%"},
      {"[PROGRESS] 1e10%\n", 100, " Download firmware:100%"},
      {"[PROGRESS] nan%\n", 0, " Download firmware:0%"},
      {"[PROGRESS] -inf%\n", 0, " Download firmware:0%"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.input.toStdString());
    view.append(step.input);
    EXPECT_EQ(bar()->value(), step.value);
    EXPECT_EQ(bar()->format(), step.format);
  }
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(text()->document()->blockCount(), 1);
}

TEST_F(StatusViewTest, SpeedShowsTheTextAfterItsTagAsItIs) {
  view.append("[002.000][SPEED] 4096 Bytes/10241 Bytes    88.5 KBps\n");
  EXPECT_EQ(label("label_speed")->text(), " 4096 Bytes/10241 Bytes    88.5 KBps");
  EXPECT_EQ(text()->toPlainText(), QString());
}

TEST_F(StatusViewTest, ClearDataResetsAllButThePortName) {
  view.setPortName("/dev/pts/3");
  view.setDownloadRate("921600");
  EXPECT_EQ(label("label_downloadrate")->text(), "Download Baudrate:921600");
  view.append("[INFO]x\n[PROGRESS] 50%\n[SPEED] 1 Bytes/2 Bytes    0 KBps\n");
  view.clearData();
  EXPECT_EQ(text()->toPlainText(), QString());
  EXPECT_EQ(bar()->value(), 0);
  EXPECT_EQ(bar()->format(), QString());
  EXPECT_EQ(label("label_speed")->text(), "0 Bytes/0 Bytes 0 KiB/s");
  EXPECT_EQ(label("label_downloadrate")->text(), QString());
  EXPECT_EQ(label("label_downloadtime")->text(), "0 s");
  EXPECT_EQ(label("label_portname")->text(), "/dev/pts/3");
  // After a clear, progress starts from the empty info text.
  view.append("[PROGRESS] 7%\n");
  EXPECT_EQ(bar()->format(), ":7%");
}

TEST_F(StatusViewTest, TheButtonReportsUserClicksButNotTheOwnersChanges) {
  QSignalSpy starts(&view, &QFirmwareDownloadInfo::startChanged);
  view.changedStartStatus(false);
  view.changedStartStatus(true);
  EXPECT_TRUE(button()->isChecked());
  EXPECT_EQ(starts.count(), 0);
  button()->click();
  button()->click();
  ASSERT_EQ(starts.count(), 2);
  EXPECT_FALSE(starts.at(0).at(0).toBool());
  EXPECT_TRUE(starts.at(1).at(0).toBool());
}

TEST_F(StatusViewTest, AssistanceModeHidesTheLabelsAndTheTimeRunsOnlyWhileStarted) {
  view.show();
  view.setAgnssMode();
  for (const char* name : {"label_speed", "label_portname", "label_downloadrate", "label_downloadtime"}) {
    EXPECT_TRUE(label(name)->isHidden()) << name;
  }
  EXPECT_FALSE(bar()->isHidden());
  EXPECT_FALSE(button()->isHidden());
  button()->click();
  const QRegularExpression elapsed(QStringLiteral("^Download Time:[1-9]\\d* s$"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return elapsed.match(label("label_downloadtime")->text()).hasMatch(); },
                              dravo_test::kWaitMs));
  button()->click();
  const QString frozen = label("label_downloadtime")->text();
  QTest::qWait(QFirmwareDownloadInfo::kTimerIntervalMs + 200);
  EXPECT_EQ(label("label_downloadtime")->text(), frozen);
}

TEST_F(StatusViewTest, PictureOfARun) {
  view.resize(687, 596);
  view.setPortName("/dev/ttyUSB0");
  view.setDownloadRate("921600");
  view.append("[READY]Ready");
  view.append("[DOWNLOADDING] HXEVB(00):MCU_Upgrade");
  view.append("[000.001][INFO] Enter flash tool \n[000.200] [WARN] Get boot ver failed,err: 0x5\n"
              "[000.300][INFO] Download firmware\n[000.900][PROGRESS] 62.50%\r\n"
              "[000.901][SPEED] 6400 Bytes/10241 Bytes    70.3 KBps\n[001.000][ERROR] write error\n"
              "[001.100][SUCCESS] dravo_flash upgrade success\n[001.200][FAIL] dravo_flash upgrade fail,ret:[-1]\n");
  EXPECT_TRUE(saveScreen(&view, "firmware_status_view"));
}

}  // namespace
