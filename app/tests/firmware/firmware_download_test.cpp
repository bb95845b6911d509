// The firmware window against stand-in flashers (shell scripts that record their arguments and print what a
// test needs on cue) on a pseudo-terminal port.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>

#include "firmware_download.h"
#include "firmware_download_info.h"
#include "fw_config_base.h"
#include "child_output.h"
#include "child_program.h"
#include "line_joiner.h"
#include "pseudo_terminal.h"
#include "quart.h"
#include "screens.h"
#include "settings_folder.h"
#include "test_loggers.h"
#include "wait_for.h"

namespace {

using dv::test::PseudoTerminal;
using Status = QFirmwareDownloadInfo::DownloadStatus;

// Long enough to be stopped, bounded so that nothing outlives the test.
constexpr char kSleepLong[] = "sleep 20\n";

class FirmwareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(settings.folder.path()));
    ASSERT_TRUE(QDir().mkpath("logFile"));
    dv::setChildProgramFolder(settings.folder.path());
    ASSERT_FALSE(pty.path.isEmpty());
    uart.setPortName(pty.path);
    ASSERT_TRUE(uart.open());
    window = std::make_unique<QFirmwareDownload>();
    window->setSerialPort(&uart);
    window->setPortName(pty.path);
  }

  void TearDown() override {
    window.reset();
    dv::setChildProgramFolder({});
    loggers.dropTheTestsOwn();
    QDir::setCurrent(previousFolder);
  }

  // A flasher that records its arguments, one a line, and then runs `body`.
  void useStub(const QString& body) {
    ASSERT_TRUE(QDir(settings.folder.path()).mkpath("firmware"));
    const QString path = settings.folder.filePath("firmware/dravo_flash");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2")
                     .arg(settings.folder.filePath("arguments.txt"), body)
                     .toLocal8Bit());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QStringList stubArguments() const {
    QFile file(settings.folder.filePath("arguments.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList items = QString::fromLocal8Bit(file.readAll()).split('\n');
    items.removeLast();
    return items;
  }

  QPushButton* startButton() const { return window->statusView()->findChild<QPushButton*>("pushButton_start"); }
  QString shownText() const {
    return window->statusView()->findChild<QTextEdit*>("textEdit_download_info")->toPlainText();
  }

  // Presses start and waits until the run has handed the port back.
  void runToTheEnd(QSignalSpy& finished) {
    startButton()->click();
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
  }

  // The download log files, and the text of the only one once it holds `expected`.
  QStringList logFiles() const { return QDir("logFile").entryList(QDir::Files); }
  QString logText(const QString& expected) const {
    QString text;
    waitFor([&] {
      spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
      const QStringList files = logFiles();
      if (files.size() != 1) return false;
      QFile file("logFile/" + files.first());
      text = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
      return text.contains(expected);
    });
    return text;
  }

  SettingsFolder settings;
  TestLoggers loggers;
  QString previousFolder;
  PseudoTerminal pty;
  QUart uart;
  std::unique_ptr<QFirmwareDownload> window;
};

// Every module id: its page (none for the ids without one, which leave the last page and mode in place) and the
// mode the window tells it.
TEST_F(FirmwareWindowTest, EachModelIdGetsItsPageOrNoneAndAMissingPageLeavesTheLastOne) {
  EXPECT_FALSE(window->enableShow());
  EXPECT_TRUE(window->showFlashTool());
  EXPECT_TRUE(window->enableShow());
  auto* page = window->findChild<QFWConfigBase*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->downloadMode(), "MCU_Upgrade");
  constexpr int kUnchanged = -1;
  const struct {
    int first;
    int last;
    const char* page;  // none: no page
    int mode;
  } ranges[] = {
      {0, 13, nullptr, kUnchanged},
      {14, 23, "QFWConfig_AG3xxx", QFWConfigBase::AG3352},
      {24, 25, nullptr, kUnchanged},
      {26, 39, "QFWConfig_AG3xxx", QFWConfigBase::AG3335},
      {40, 48, nullptr, kUnchanged},
      {49, 65, "QFWConfig_HDCommon", QFWConfigBase::HD8140},
      {66, 66, "QFWConfig_HD8120", QFWConfigBase::HD8120},
      {67, 67, "QFWConfig_HDCommon", QFWConfigBase::HD8140},
      {68, 78, "QFWConfig_ST8089", kUnchanged},
      {79, 96, "QFWConfig_ST8100", kUnchanged},
      {97, 97, "QFWConfig_ST9100", kUnchanged},
      {98, 98, nullptr, kUnchanged},
      {99, 99, "QFWConfig_GNSSEVB", kUnchanged},
      {100, 101, nullptr, kUnchanged},
      {102, 104, "QFWConfig_KT5030", kUnchanged},
      {105, 105, nullptr, kUnchanged},
  };
  int covered = 0;
  // Each id is reached from a page of the mode HD8120 and from one of the mode AG3335, so that an id which
  // leaves the mode is seen to leave it.
  for (const int before : {66, 26}) {
    for (const auto& range : ranges) {
      for (int id = range.first; id <= range.last; ++id, ++covered) {
        SCOPED_TRACE(::testing::Message() << "id " << id << " after " << before);
        settings.setModel("HXOTHER", dv::module_Info(before));
        ASSERT_TRUE(window->showFlashTool());
        const int modeBefore = window->moduleType();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFWConfigBase* previous = window->findChild<QFWConfigBase*>();
        settings.setModel("HXOTHER", dv::module_Info(id));
        EXPECT_EQ(window->showFlashTool(), range.page != nullptr);
        EXPECT_EQ(window->enableShow(), range.page != nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QFWConfigBase*> pages = window->findChildren<QFWConfigBase*>();
        ASSERT_EQ(pages.size(), 1);
        if (range.page != nullptr) {
          EXPECT_STREQ(pages.first()->metaObject()->className(), range.page);
        } else {
          EXPECT_EQ(pages.first(), previous);
        }
        EXPECT_EQ(window->moduleType(), range.mode == kUnchanged ? modeBefore : range.mode);
      }
    }
  }
  EXPECT_EQ(covered, 2 * 106);
  EXPECT_EQ(window->RemoveModuleTransform("HX2T(BS)"), "HX2TBS");
  EXPECT_FALSE(window->setFirmwareUI(nullptr));
}

TEST_F(FirmwareWindowTest, StartingWithTheWrongStateReleasesTheButtonAndStartsNothing) {
  useStub("echo '[INFO]started'\n");
  startButton()->click();  // no page yet
  EXPECT_FALSE(startButton()->isChecked());
  ASSERT_TRUE(window->showFlashTool());
  uart.close();
  startButton()->click();
  EXPECT_FALSE(startButton()->isChecked());
  EXPECT_TRUE(shownText().endsWith("The serial port is disconnected! connect the serial port first"));
  QTest::qWait(300);
  EXPECT_TRUE(stubArguments().isEmpty());
  EXPECT_FALSE(uart.isOpen());
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
  QTest::qWait(100);
  ASSERT_EQ(logFiles().size(), 1);
  EXPECT_EQ(QFileInfo("logFile/" + logFiles().first()).size(), 0);
}

TEST_F(FirmwareWindowTest, ARunHandsThePortOverShowsWholeLinesLiterallyAndTakesThePortBack) {
  ASSERT_TRUE(window->showFlashTool());
  uart.setRequestToSend(true);
  uart.setDataTerminalReady(false);
  // The success line is cut inside its tag; the info line holds markup and a placeholder.
  useStub("echo '[000.001][INFO] <b>%2</b>'\nprintf '[000.002][SUCC'\nsleep 0.3\n"
          "printf 'ESS] dravo_flash upgrade success\\n'\necho '[ERROR]on stderr' >&2\n");
  QSignalSpy shown(window->statusView(), &QFirmwareDownloadInfo::downloadInfoChanged);
  QSignalSpy finished(window.get(), &QFirmwareDownload::finishedChanged);
  QSignalSpy portErrors(&uart, &QUart::errorOccurred);
  runToTheEnd(finished);

  EXPECT_EQ(stubArguments(), (QStringList{"-R", "1", "-T", "0", "-p", pty.path, "-b", "115200", "-m", "HXEVB00", "-f", ""}));
  QList<QPair<Status, QString>> lines;
  for (const QList<QVariant>& signal : shown) lines.append({signal.at(0).value<Status>(), signal.at(1).toString()});
  const QList<QPair<Status, QString>> expected = {
      {Status::Downloadding, QString(73, '#') + "\r\n HXEVB(00):MCU_Upgrade"},
      {Status::Info, " <b>%2</b>"},
      {Status::Success, " dravo_flash upgrade success"},
      {Status::Error, "on stderr"},
  };
  // The two channels may interleave.
  EXPECT_EQ(lines.size(), expected.size());
  for (const auto& line : expected) EXPECT_TRUE(lines.contains(line)) << line.second.toStdString();
  EXPECT_TRUE(shownText().contains("<b>%2</b>"));

  QTest::qWait(200);  // a second hand-back would show now
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(uart.isOpen());
  EXPECT_TRUE(uart.isRequestToSend());
  EXPECT_FALSE(uart.isDataTerminalReady());
  for (const QList<QVariant>& error : portErrors) EXPECT_NE(error.at(0).value<QUart::SerialPortError>(), QUart::OpenError);
  EXPECT_FALSE(startButton()->isChecked());
  EXPECT_TRUE(window->findChild<QLineEdit*>("lineEdit_firmware_path")->isEnabled());

  // The log's name carries the model and the port made safe; it holds the command line and the raw output.
  ASSERT_EQ(logFiles().size(), 1);
  const QString portPart = pty.path.mid(QStringLiteral("/dev/").size()).replace('/', '_');
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Firmware Download\\]\\[Module#HXEVB\\(00\\)\\]\\[\\d{4}#\\d{6}\\]_") +
                                 QRegularExpression::escape(portPart) + QStringLiteral("\\.log$"))
                  .match(logFiles().first())
                  .hasMatch())
      << logFiles().first().toStdString();
  const QString log = logText("on stderr");
  EXPECT_TRUE(log.startsWith(" -R 1 -T 0 -p " + pty.path + " -b 115200 -m HXEVB00 -f \r\n")) << log.toStdString();
  EXPECT_TRUE(log.contains("[DOWNLOADDING] HXEVB(00):MCU_Upgrade\r\n"));
  EXPECT_TRUE(log.contains("[000.001][INFO] <b>%2</b>\n"));
  EXPECT_TRUE(log.contains("[000.002][SUCC"));
  saveScreen(window.get(), "firmware_window_after_run");
}

TEST_F(FirmwareWindowTest, StoppingTheFlasherShowsExitAndHandsThePortBackOnce) {
  ASSERT_TRUE(window->showFlashTool());
  uart.setDataTerminalReady(true);
  useStub(QStringLiteral("echo '[INFO]writing'\n") + kSleepLong);
  QSignalSpy finished(window.get(), &QFirmwareDownload::finishedChanged);
  QSignalSpy portErrors(&uart, &QUart::errorOccurred);
  startButton()->click();
  ASSERT_TRUE(waitFor([&] { return shownText().contains("writing"); }));
  EXPECT_FALSE(uart.isOpen());
  startButton()->click();  // stop
  ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
  QTest::qWait(200);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(shownText().count("Exit"), 1);
  EXPECT_TRUE(uart.isOpen());
  EXPECT_TRUE(uart.isDataTerminalReady());
  EXPECT_FALSE(uart.isRequestToSend());
  for (const QList<QVariant>& error : portErrors) EXPECT_NE(error.at(0).value<QUart::SerialPortError>(), QUart::OpenError);
  EXPECT_TRUE(logText("[ERROR]Exit\r\n").contains("[ERROR]Exit\r\n"));
}

TEST_F(FirmwareWindowTest, AFlasherThatCannotStartEndsTheRunAndHandsThePortBackOnce) {
  ASSERT_TRUE(window->showFlashTool());
  QSignalSpy finished(window.get(), &QFirmwareDownload::finishedChanged);
  runToTheEnd(finished);
  QTest::qWait(200);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(shownText().endsWith("FailedToStart"));
  EXPECT_FALSE(startButton()->isChecked());
  EXPECT_TRUE(window->findChild<QLineEdit*>("lineEdit_firmware_path")->isEnabled());
  EXPECT_TRUE(uart.isOpen());
}

TEST_F(FirmwareWindowTest, WithoutALogFileTheRunGoesOn) {
  ASSERT_TRUE(QDir("logFile").removeRecursively());
  QFile blocker("logFile");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  ASSERT_TRUE(window->showFlashTool());
  EXPECT_TRUE(shownText().endsWith("Cannot create the download log file"));
  useStub("echo '[SUCCESS] dravo_flash upgrade success'\n");
  QSignalSpy finished(window.get(), &QFirmwareDownload::finishedChanged);
  runToTheEnd(finished);
  EXPECT_TRUE(shownText().endsWith("dravo_flash upgrade success"));
  EXPECT_TRUE(uart.isOpen());
}

TEST(ChildOutput, EveryLineShowsOnceWhateverTheChannelsAndTheBytesInIt) {
  QFirmwareDownloadInfo view;
  QSignalSpy shown(&view, &QFirmwareDownloadInfo::downloadInfoChanged);
  ChildOutput output;
  output.show(&view, QProcess::StandardOutput, QByteArray("[INFO]a\0b\n[SUC", 14));
  output.show(&view, QProcess::StandardError, "[ERR");
  output.show(&view, QProcess::StandardOutput, "CESS] ok\n[FAIL] cut");
  output.show(&view, QProcess::StandardError, "OR] e\n");
  output.showRest(&view);
  QStringList texts;
  for (const QList<QVariant>& signal : shown) texts << signal.at(1).toString();
  EXPECT_EQ(texts, (QStringList{QString::fromUtf8("a\0b", 3), " ok", " e", " cut"}));
}

TEST(LineJoiner, HandsOnOnlyWholeLinesWhateverTheChunks) {
  const struct {
    const char* legend;
    QList<QByteArray> chunks;
    QList<QByteArray> handedOn;  // after each chunk
    QByteArray rest;
  } cases[] = {
      {"whole lines", {"a\nb\n"}, {"a\nb\n"}, ""},
      {"cut inside a tag", {"[SUCC", "ESS] ok\n"}, {"", "[SUCCESS] ok\n"}, ""},
      {"cut after a line end", {"a\n[FA", "IL] x\nb"}, {"a\n", "[FAIL] x\n"}, "b"},
      {"no line end at all", {"receive ACK"}, {""}, "receive ACK"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    LineJoiner joiner;
    for (int index = 0; index < row.chunks.size(); ++index) EXPECT_EQ(joiner.take(row.chunks[index]), row.handedOn[index]);
    EXPECT_EQ(joiner.flush(), row.rest);
    EXPECT_EQ(joiner.flush(), QByteArray());
  }
  LineJoiner endless;
  const QByteArray flood(LineJoiner::kMaxKeptBytes + 1, 'x');
  EXPECT_EQ(endless.take(flood), flood);
}

}  // namespace
