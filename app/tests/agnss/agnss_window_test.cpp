// The assistance window with stand-in helpers on a pseudo-terminal port, its files from a local FTP server.
#include <signal.h>

#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

#include "agnss_base_widget.h"
#include "agnss_fixture.h"
#include "firmware_download_info.h"
#include "modal_answer.h"
#include "pseudo_terminal.h"
#include "quart.h"
#include "screens.h"

namespace {

using namespace dv::test;

class AgnssWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server.port, 0);
    pointAt("127.0.0.1", server.port);
    uart.setPortName(pty.path);
    ASSERT_TRUE(uart.open()) << whyClosed();
    QObject::connect(&uart, &QUart::errorOccurred, [this](QUart::SerialPortError error) { portErrors << error; });
  }

  void openWindow(bool online) {
    window = std::make_unique<AGNSS_BaseWidget>(nullptr, &uart, online);
    window->setRestartMeasurement([this] { ++measurements; });
    window->show();
  }
  void useHelper(const QString& body) {
    writeHelper(helperPathIn(folder), arguments(), body);
  }
  QString arguments() const { return folder.filePath("arguments.txt"); }
  QPushButton* startButton() const { return window->statusView()->findChild<QPushButton*>("pushButton_start"); }
  QString shownText() const { return window->statusView()->findChild<QTextEdit*>()->toPlainText(); }
  QStringList shownLines() const { return shownText().split('\n'); }
  // A port that could not be taken back says why only through its error text: no signal comes while it is closed.
  std::string whyClosed() const { return uart.errorString().toStdString(); }
  // Presses start; returns when the run is over and the control released.
  bool run() {
    startButton()->click();
    return waitFor([&] { return !startButton()->isChecked(); });
  }

  SettingsFolder settings{"HX2T(BS)", dv::module_Info(31)};
  MessageCapture capture;
  FtpServer server{kEpoOffline + kEpoOnline};
  QTemporaryDir folder;
  ChildProgramFolder programs{folder.path()};
  PseudoTerminal pty;
  QUart uart;
  QList<QUart::SerialPortError> portErrors;
  int measurements = 0;
  std::unique_ptr<AGNSS_BaseWidget> window;
};

TEST_F(AgnssWindowTest, AnOfflineRunGivesTheHelperThePortAndTheFilesAndShowsItsLines) {
  openWindow(false);
  ASSERT_TRUE(window->isSupported());
  useHelper("echo '[INFO]<b>%2</b> & more'\nprintf '[SUC'\nsleep 0.3\nprintf 'CESS] assisted\\n'\n"
            "echo '[ERROR]on stderr' >&2\n");
  ASSERT_TRUE(run());
  EXPECT_EQ(recordedArguments(arguments()),
            (QStringList{"-m", "HX2TBS", "-p", pty.path, "-o", "offline", "-b", "115200", "-f" + epoPaths(kEpoOffline)}));
  const QStringList lines = shownLines();
  EXPECT_EQ(lines.filter("<b>%2</b> & more").size(), 1);
  EXPECT_EQ(lines.filter("assisted").size(), 1);
  EXPECT_EQ(lines.filter("on stderr").size(), 1);
  EXPECT_TRUE(uart.isOpen()) << whyClosed();
  EXPECT_FALSE(portErrors.contains(QUart::OpenError));
  EXPECT_EQ(measurements, 0);
  EXPECT_TRUE(saveScreen(window.get(), "agnss_offline_window"));
}

TEST_F(AgnssWindowTest, OnlineTheRestartChoiceAndTheBoxesShapeTheItems) {
  const struct {
    const char* legend;
    const char* restart;
    bool timeBox;
    bool positionBox;
    bool withRestart;  // "-s…" and "-u…"
    int measurements;
  } cases[] = {
      {"cold with both boxes", "Cold", true, true, true, 1},
      {"cold without the time box", "Cold", false, true, false, 1},
      {"none with the time box", "None", true, false, true, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    measurements = 0;
    openWindow(true);
    useHelper("echo '[SUCCESS] done'\n");
    window->findChild<QComboBox*>("comboBox_restart")->setCurrentText(row.restart);
    window->findChild<QGroupBox*>("groupBox_utc")->setChecked(row.timeBox);
    window->findChild<QGroupBox*>("groupBox_postion")->setChecked(row.positionBox);
    ASSERT_TRUE(run());
    const QStringList items = recordedArguments(arguments());
    ASSERT_GE(items.size(), 9);
    EXPECT_EQ(items.mid(0, 9), (QStringList{"-m", "HX2TBS", "-p", pty.path, "-o", "online", "-b", "115200",
                                            "-f" + epoPaths(kEpoOnline)}));
    QStringList rest = items.mid(9);
    if (row.withRestart) {
      ASSERT_GE(rest.size(), 2);
      EXPECT_EQ(rest.takeFirst(), "-s" + QString(row.restart).toLower());
      EXPECT_TRUE(rest.takeFirst().startsWith("-u0,"));
    }
    if (row.positionBox) {
      ASSERT_EQ(rest.size(), 1);
      EXPECT_EQ(rest.takeFirst(), "-l,,,0");
    }
    EXPECT_TRUE(rest.isEmpty());
    EXPECT_EQ(measurements, row.measurements);
    EXPECT_TRUE(waitFor([&] { return uart.isOpen(); })) << whyClosed();
  }
}

TEST_F(AgnssWindowTest, AStoppedOrMissingHelperShowsItsErrorsAndReopensThePortOnce) {
  const struct {
    const char* legend;
    bool missing;
    QStringList errorLines;
  } cases[] = {
      {"stopped", false, {"Crashed", "CrashExit"}},
      {"missing", true, {"FailedToStart", "Cannot start the assistance helper: " + folder.filePath("nv_agnss/zagnss")}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    openWindow(false);
    portErrors.clear();
    if (row.missing) {
      QFile::remove(helperPathIn(folder));
      ASSERT_TRUE(run());
    } else {
      useHelper("echo '[INFO]assisting'\nexec sleep 20\n");
      startButton()->click();
      ASSERT_TRUE(waitFor([&] { return shownText().contains("assisting"); }));
      EXPECT_FALSE(uart.isOpen());
      startButton()->click();  // stop
      ASSERT_TRUE(waitFor([&] { return uart.isOpen(); })) << whyClosed();
    }
    QTest::qWait(200);  // nothing follows the errors
    QStringList shown = shownLines();
    const QStringList last = shown.mid(shown.size() - row.errorLines.size());
    for (int index = 0; index < row.errorLines.size(); ++index) {
      EXPECT_TRUE(last.value(index).endsWith("] " + row.errorLines[index])) << last.value(index).toStdString();
    }
    EXPECT_TRUE(window->statusView()->findChild<QTextEdit*>()->toHtml().contains("#ff6600"));
    EXPECT_FALSE(startButton()->isChecked());
    EXPECT_TRUE(uart.isOpen()) << whyClosed();
    EXPECT_FALSE(portErrors.contains(QUart::OpenError));
  }
  EXPECT_TRUE(capture.messages.join('\n').contains("Cannot start the assistance helper: " +
                                                   folder.filePath("nv_agnss/zagnss")));
}

TEST_F(AgnssWindowTest, NothingStartsWithoutAnOpenPortOrWithoutTheFiles) {
  openWindow(false);
  useHelper("echo started\n");
  uart.close();
  ASSERT_TRUE(run());
  EXPECT_TRUE(shownText().endsWith("The serial port is disconnected! connect the serial port first"));
  ASSERT_TRUE(uart.open());

  // A server without the files: the box, the control released, the port left open, no helper.
  pointAt("127.0.0.1", server.port, "wrong password");
  openWindow(false);
  useHelper("echo started\n");
  MessageBoxRecord box;
  const ModalAnswer answer = box.answerNext();
  ASSERT_TRUE(run());
  EXPECT_EQ(box.title, "Information");
  EXPECT_EQ(box.text, "Cannot get ephemeris file!");
  EXPECT_TRUE(uart.isOpen());
  QTest::qWait(200);
  EXPECT_FALSE(QFile::exists(arguments()));
}

TEST_F(AgnssWindowTest, ClosingTheWindowEndsTheHelperOrTheFetchAndLeavesThePortOpen) {
  openWindow(false);
  useHelper(QStringLiteral("echo $$ > '%1'\necho '[INFO]assisting'\nexec sleep 20\n").arg(folder.filePath("pid")));
  startButton()->click();
  ASSERT_TRUE(waitFor([&] { return shownText().contains("assisting"); }));
  window.reset();
  EXPECT_TRUE(uart.isOpen());
  QFile pidFile(folder.filePath("pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t helper = pidFile.readAll().trimmed().toInt();
  EXPECT_TRUE(waitFor([&] { return ::kill(helper, 0) != 0; }));

  // Closed while waiting on a server that never answers.
  StalledServer stalled;
  pointAt("127.0.0.1", stalled.port(), kFtpPassword, 60000);
  openWindow(false);
  QTimer::singleShot(300, [this] { window.reset(); });
  startButton()->click();
  EXPECT_TRUE(waitFor([&] { return window == nullptr; }));
  EXPECT_TRUE(uart.isOpen());
}

TEST(AgnssWindow, OnlyTheEphemerisFamiliesAreSupported) {
  const struct {
    int id;
    bool supported;
  } cases[] = {{14, true}, {23, true}, {24, false}, {25, false}, {26, true}, {39, true}, {40, false},
               {48, false}, {49, true}, {65, true}, {66, false}, {99, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.id);
    SettingsFolder settings("HXANY", dv::module_Info(row.id));
    AGNSS_BaseWidget window(nullptr, nullptr, true);
    EXPECT_EQ(window.isSupported(), row.supported);
  }
}

}  // namespace
