// The real main window, connected to a pseudo-terminal the test holds, opens the assistance windows from its
// menu: the files come from a local FTP server, the port goes to a stand-in helper and comes back.
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>

#include "agnss_base_widget.h"
#include "agnss_fixture.h"
#include "connection_fixture.h"
#include "firmware_download_info.h"
#include "pseudo_terminal.h"
#include "quart.h"

namespace {

using namespace dv::test;

class AgnssEndToEndTest : public ConnectionTest {
 protected:
  ChildProgramFolder programs{folder.path()};

  void connectAs(const QString& model) {
    ASSERT_NE(server.port, 0);
    pointAt("127.0.0.1", server.port);
    openWindow(onePort(module.path));
    connectWith(model);
    uart = window->findChild<QUart*>();
    ASSERT_TRUE(uart->isOpen());
  }

  // Connected as a model of the EPO family, whose first words the console shows.
  void connectAsTheModuleSpeaks() {
    connectAs("HX2T(BS)");
    ASSERT_TRUE(module.send("$GPTXT,01,01,02,hello*00\r\n"));
    ASSERT_TRUE(waitFor([&] { return !shownChunks().isEmpty(); }));
  }

  // The assistance window the action opens, with a stand-in helper.
  AGNSS_BaseWidget* open(const char* actionName) {
    action(actionName)->trigger();
    const QList<AGNSS_BaseWidget*> windows = window->findChildren<AGNSS_BaseWidget*>();
    if (windows.isEmpty()) return nullptr;
    AGNSS_BaseWidget* agnss = windows.last();
    writeHelper(helperPathIn(folder), folder.filePath("arguments.txt"),
                "echo '[INFO] writing ephemeris'\nprintf '[SUCC'\nsleep 0.2\nprintf 'ESS] assisted\\n'\n");
    return agnss;
  }

  // Presses start and waits for the port to come back.
  void run(AGNSS_BaseWidget* agnss) {
    auto* start = agnss->statusView()->findChild<QPushButton*>("pushButton_start");
    start->click();
    ASSERT_TRUE(waitFor([&] { return !start->isChecked() && uart->isOpen(); }));
  }

  QString shown(AGNSS_BaseWidget* agnss) const { return agnss->statusView()->findChild<QTextEdit*>()->toPlainText(); }

  QStringList expectedStart(const char* mode, const QStringList& files) const {
    return {"-m", "HX2TBS", "-p", module.path, "-o", mode, "-b", QString::number(uart->baudRate()), "-f" + epoPaths(files)};
  }

  MessageCapture capture;
  FtpServer server{kEpoOffline + kEpoOnline};
  PseudoTerminal module;
  QUart* uart = nullptr;
};

TEST_F(AgnssEndToEndTest, OfflineTheHelperGetsThePortAndTheThreeFiles) {
  connectAsTheModuleSpeaks();
  AGNSS_BaseWidget* agnss = open("actionOffline");
  ASSERT_NE(agnss, nullptr);
  EXPECT_EQ(agnss->parentWidget()->windowTitle(), "Offline AGNSS");
  run(agnss);
  EXPECT_EQ(recordedArguments(folder.filePath("arguments.txt")), expectedStart("offline", kEpoOffline));
  for (const QString& name : kEpoOffline) {
    QFile file(agnssFolder() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), FtpServer::content(name));
  }
  EXPECT_TRUE(shown(agnss).contains("writing ephemeris"));
  EXPECT_EQ(shown(agnss).count("assisted"), 1);
  EXPECT_FALSE(shownChunks().isEmpty());  // no restart: nothing was cleared
  // The port still carries the module's data.
  ASSERT_TRUE(module.send("$GPTXT,01,01,02,again*00\r\n"));
  EXPECT_TRUE(waitFor([&] { return shownChunks().size() >= 2; }));

  for (const QString& name : QDir("logFile").entryList(QDir::Files)) {
    QFile log("logFile/" + name);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains(kFtpPassword)) << name.toStdString();
  }
  for (const QString& message : capture.messages) EXPECT_FALSE(message.contains(QLatin1String(kFtpPassword)));
}

TEST_F(AgnssEndToEndTest, OnlineWithAColdRestartPassesTimeAndPositionAndStartsTheMeasurement) {
  connectAsTheModuleSpeaks();
  AGNSS_BaseWidget* agnss = open("actionOnline");
  ASSERT_NE(agnss, nullptr);
  EXPECT_EQ(agnss->parentWidget()->windowTitle(), "Online AGNSS");
  agnss->findChild<QComboBox*>("comboBox_restart")->setCurrentText("Cold");
  run(agnss);
  const QStringList items = recordedArguments(folder.filePath("arguments.txt"));
  ASSERT_EQ(items.size(), 12);
  EXPECT_EQ(items.mid(0, 9), expectedStart("online", kEpoOnline));
  EXPECT_EQ(items[9], "-scold");
  EXPECT_TRUE(items[10].startsWith("-u0,")) << items[10].toStdString();
  EXPECT_EQ(items[11], "-l,,,0");
  // The measurement began from nothing: the console was emptied.
  EXPECT_TRUE(shownChunks().isEmpty());
}

TEST_F(AgnssEndToEndTest, AModelWithoutEphemerisIsRefused) {
  connectAs("HXEVB(00)");
  action("actionOffline")->trigger();
  ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.last(), "Warning!: <h3>Model:HXEVB(00) not suport or not exist!</h3>");
  QTest::qWait(50);
  EXPECT_TRUE(window->findChildren<AGNSS_BaseWidget*>().isEmpty());
}

}  // namespace
