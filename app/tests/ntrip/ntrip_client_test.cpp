// The client against a loopback caster, offscreen, with its settings, Config.ini and logs in a folder of the
// test's own.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <memory>

#include "client_folder_test.h"
#include "dv_global.h"
#include "fake_caster.h"
#include "image_switch.h"
#include "modal_answer.h"
#include "monitor_dialog.h"
#include "pane_writer.h"
#include "ntrip_client.h"
#include "screens.h"
#include "sim_receiver.h"
#include "table_of_ntrip_mount_dialog.h"
#include "ui_manual_position_dialog.h"
#include "ui_ntrip_client.h"
#include "wait_for.h"

namespace {

using ntrip_test::Answer;
using ntrip_test::CasterScript;
using ntrip_test::FakeCaster;
using ntrip_test::kModuleGga;
using ntrip_test::readFile;

const QByteArray kClientTable = QByteArrayLiteral(
    "SOURCETABLE 200 OK\r\nServer: test\r\nContent-Type: text/plain\r\n\r\n"
    "STR;MOUNT1;Frankfurt;RTCM 3.2;1005(10),1077(1);2;GPS+GLO;EXNET;DEU;50.09;8.66;1;0;sNTRIP;none;B;N;5200;misc\r\n"
    "STR;MOUNT2;Berlin;RTCM 3.3;1006(10);2;GPS;EXNET;DEU;52.52;13.40;0;0;sNTRIP;none;B;N;2400;misc\r\n"
    "ENDSOURCETABLE\r\n");
const QList<QByteArray> kTableInThreeWrites = {kClientTable.left(60), kClientTable.mid(60, 90), kClientTable.mid(150)};
const QByteArray kSourceTableRequest =
    QByteArrayLiteral("GET / HTTP/1.0\r\nUser-Agent: NTRIP DRAVO\r\nAccept: */*\r\nConnection: close\r\n\r\n");
constexpr int kShortReplyWaitMs = 600;

QByteArray realRtcm() {
  return SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log"));
}

// What the client handed to the module, once at least `size` bytes came or nothing more came.
QByteArray forwardedUntil(QSignalSpy& toModule, int size) {
  QByteArray forwarded;
  waitForSteps(
      [&] {
        for (; !toModule.isEmpty(); toModule.removeFirst()) forwarded += toModule.first().first().toByteArray();
        return forwarded.size() >= size;
      },
      [&] { return forwarded.size(); });
  return forwarded;
}

class NtripClientTest : public ntrip_test::ClientFolderTest {
 protected:
  void SetUp() override {
    ClientFolderTest::SetUp();
    client = std::make_unique<NTRIP_Client>();
    client->setReplyWait(kShortReplyWaitMs);
  }

  void pointAt(const FakeCaster& caster, const QString& mount = QStringLiteral("MOUNT1")) {
    form()->caster_port_LineEdit->setText(QString::number(caster.listeningPort()));
    form()->caster_userName_LineEdit->setText(QStringLiteral("rover"));
    form()->caster_password_LineEdit->setText(QStringLiteral("s3cret"));
    form()->mountPointsComboBox->setEditText(mount);
  }
  QString connectionLog() const {
    const QStringList logs = QDir(QStringLiteral("logFile")).entryList({QStringLiteral("NTRIP_Server*.log")});
    return logs.isEmpty() ? QString() : QStringLiteral("logFile/") + logs.first();
  }
};

TEST_F(NtripClientTest, SourceTableInThreeWritesGivesOneTableAndTheMountList) {
  CasterScript script;
  script.tablePieces = kTableInThreeWrites;
  FakeCaster caster(script);
  pointAt(caster);
  form()->update_NTRIP_souretable_PushButton->click();
  ASSERT_TRUE(waitForLine(QStringLiteral("Get sourcetable success.")));
  EXPECT_EQ(caster.requests(), QList<QByteArray>{kSourceTableRequest});
  EXPECT_EQ(client->sourceTableText().toLatin1(), kClientTable);
  QStringList items;
  for (int i = 0; i < form()->mountPointsComboBox->count(); ++i) items << form()->mountPointsComboBox->itemText(i);
  EXPECT_EQ(items, (QStringList{"MOUNT1", "MOUNT2"}));
  EXPECT_EQ(pane().count(QStringLiteral("Get sourcetable success.")), 1);
  const QByteArray header = "-----------------------------127.0.0.1: " + QByteArray::number(caster.listeningPort()) +
                            "-------------------------------\r\n";
  EXPECT_EQ(readFile(QStringLiteral("logFile/NTRIP_SourceTable.txt")), header + kClientTable);

  // "Mount Point Details" shows the stations of that table, one row each.
  ModalAnswer answer([](QWidget* modal) {
    auto* table = qobject_cast<Table_Of_NTRIP_Mount_Dialog*>(modal);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), QSize(800, 300));
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->model()->columnCount(), 15);
    EXPECT_EQ(table->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Comperssion"));
    EXPECT_EQ(table->model()->item(1, 0)->text(), QStringLiteral("MOUNT2"));
    EXPECT_EQ(table->model()->item(1, 12)->text(), QStringLiteral("none"));
    EXPECT_EQ(table->model()->item(1, 14)->text(), QStringLiteral("2400"));
    EXPECT_TRUE(saveScreen(table, QStringLiteral("ntrip_mount_table")));
    table->accept();
  });
  form()->pushButton_point_details->click();
  EXPECT_EQ(answer.answered, 1);
}

TEST_F(NtripClientTest, SourceTableCutOffByTheCloseIsKeptWithoutTheMountList) {
  CasterScript script;
  const QByteArray cut = kClientTable.left(kClientTable.indexOf("ENDSOURCETABLE"));
  script.tablePieces = {cut};
  FakeCaster caster(script);
  pointAt(caster);
  form()->update_NTRIP_souretable_PushButton->click();
  ASSERT_TRUE(waitFor([&] { return client->sourceTableText().size() == cut.size(); }));
  EXPECT_EQ(client->sourceTableText().toLatin1(), cut);
  EXPECT_FALSE(pane().contains(QStringLiteral("Get sourcetable success.")));
  EXPECT_EQ(form()->mountPointsComboBox->count(), 0);
  EXPECT_TRUE(readFile(QStringLiteral("logFile/NTRIP_SourceTable.txt")).endsWith(cut));
}

TEST_F(NtripClientTest, StreamReachesTheModuleUnchangedAndInOrder) {
  CasterScript script;
  script.firstBytes = realRtcm().left(100);
  // Once streaming, nothing is read for meaning: a refusal inside the stream is data.
  script.stream = realRtcm().mid(100) + "HTTP/1.0 401 Unauthorized\r\n" + realRtcm().left(500);
  FakeCaster caster(script);
  pointAt(caster);
  QSignalSpy toModule(client.get(), &NTRIP_Client::send2Model);
  pressSwitch();
  const QByteArray expected = script.firstBytes + script.stream;
  EXPECT_EQ(forwardedUntil(toModule, expected.size()), expected);
  EXPECT_TRUE(form()->connectSwitch->isChecked());

  const QByteArray credentials = QByteArrayLiteral("rover:s3cret").toBase64();
  EXPECT_EQ(caster.requests().value(0),
            "GET /MOUNT1 HTTP/1.0\r\nUser-Agent: NTRIP DRAVO\r\nAccept: */*\r\n"
            "Connection: close\r\nAuthorization: Basic " +
                credentials + "\r\n\r\n");
  // The caster that streamed is remembered; the password never is, nor shown or logged anywhere.
  const QSettings settings;
  EXPECT_EQ(settings.value("Ntrip/IP").toString(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(settings.value("Ntrip/Port").toString(), QString::number(caster.listeningPort()));
  EXPECT_EQ(settings.value("Ntrip/Username").toString(), QStringLiteral("rover"));
  QSettings().sync();
  const QByteArray everything = readFile(settings.fileName()) + readFile(connectionLog()) +
                                messages.join(QLatin1Char('\n')).toUtf8() + pane().toUtf8();
  EXPECT_FALSE(everything.contains("s3cret"));
  EXPECT_FALSE(everything.contains(credentials));
  // The connection log holds every byte received, the status line included.
  EXPECT_EQ(readFile(connectionLog()), "ICY 200 OK\r\n" + expected);
  EXPECT_TRUE(saveScreen(client.get(), QStringLiteral("ntrip_client_streaming")));
}

struct UploadCase {
  const char* name;
  int intervalSeconds;
  bool manual;
};

TEST_F(NtripClientTest, UploadsTheLatestSentenceOncePerInterval) {
  const UploadCase cases[] = {{"module's GGA every second", 1, false}, {"manual position every two seconds", 2, true}};
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CasterScript script;
    script.stream = realRtcm().left(200);
    script.endStream = false;
    FakeCaster caster(script);
    pointAt(caster);
    form()->requestInterval->setText(QString::number(c.intervalSeconds));
    client->updateGGA(kModuleGga);
    if (c.manual) {
      client->manualPositionDialog().form()->tabWidget->setCurrentIndex(Manual_Position_Dialog::SentenceMode);
      client->manualPositionDialog().form()->lineEdit_GGA->setText(QStringLiteral("$GNGGA,manual*00"));
      client->manualPositionDialog().accept();
      form()->manualPosCheckBox->setChecked(true);
    }
    pressSwitch();
    ASSERT_TRUE(waitFor([&] { return caster.uploads().size() >= 1; }));
    client->updateGGA("$GNGGA,latest*00\r\n");
    ASSERT_TRUE(waitFor([&] { return caster.uploads().size() >= 3; }));
    client->SwitchStatusChanged(false);

    const QList<ntrip_test::Upload> uploads = caster.uploads();
    const qint64 interval = c.intervalSeconds * 1000;
    const qint64 earlyMs = interval / 20;  // a coarse timer may fire up to 5 % early
    // The n-th upload comes n intervals after the status line at the earliest.
    for (int i = 0; i < uploads.size(); ++i) EXPECT_GE(uploads[i].ms, (i + 1) * (interval - earlyMs)) << i;
    const QByteArray first = c.manual ? "$GNGGA,manual*00\r\n" : kModuleGga;
    const QByteArray later = c.manual ? "$GNGGA,manual*00\r\n" : "$GNGGA,latest*00\r\n";
    EXPECT_EQ(uploads[0].bytes, first);
    EXPECT_EQ(uploads[2].bytes, later);
    EXPECT_TRUE(pane().contains(QStringLiteral("Send ") + QString::fromLatin1(later.trimmed())));
  }
}

TEST_F(NtripClientTest, ModuleSentenceLongerThanTheBufferIsCut) {
  CasterScript script;
  script.endStream = false;
  FakeCaster caster(script);
  pointAt(caster);
  const QByteArray longSentence(3000, 'G');
  client->updateGGA(longSentence.constData());
  pressSwitch();
  ASSERT_TRUE(waitFor([&] { return !caster.uploads().isEmpty(); }));
  EXPECT_EQ(caster.uploads().first().bytes, longSentence.left(NTRIP_Client::kGgaCapacity - 1));
}

struct FaultCase {
  const char* name;
  Answer answer;
  const char* line;
};

TEST_F(NtripClientTest, EveryCasterFaultEndsWithItsLineAndTheSwitchOff) {
  const FaultCase cases[] = {
      {"refused credentials", Answer::Unauthorized, "Incorrect username or password."},
      {"account in use", Answer::OtherTerminal, "Warning - LoginOnOtherTerminal."},
      {"unknown mount point", Answer::SourceTable, "Mount point not found."},
      {"garbage", Answer::Garbage, "No valid reply from caster."},
      {"second version answer", Answer::SecondVersion, "No valid reply from caster."},
      {"silence", Answer::Silence, "No valid reply from caster."},
      {"close without an answer", Answer::CloseWithoutAnswer, "Connection closed by caster."},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    form()->clientLogEdit->clear();
    CasterScript script;
    script.answer = c.answer;
    script.tablePieces = kTableInThreeWrites;
    FakeCaster caster(script);
    pointAt(caster);
    QSignalSpy toModule(client.get(), &NTRIP_Client::send2Model);
    pressSwitch();
    ASSERT_TRUE(waitForLine(QString::fromLatin1(c.line)));
    EXPECT_FALSE(form()->connectSwitch->isChecked());
    EXPECT_TRUE(toModule.isEmpty());
    EXPECT_EQ(form()->mountPointsComboBox->currentText(), QStringLiteral("MOUNT1"));
    EXPECT_EQ(pane().count(QString::fromLatin1(c.line)), 1);
  }
}

struct FieldCase {
  const char* name;
  const char* port;
  const char* mount;
  const char* interval;
  const char* line;
};

TEST_F(NtripClientTest, BadFieldsAreRefusedAndNothingIsSent) {
  FakeCaster caster(CasterScript{});
  const QString good = QString::number(caster.listeningPort());
  const FieldCase cases[] = {
      {"no mount point", nullptr, "", "1", "Please select the mount point."},
      {"empty interval", nullptr, "MOUNT1", "", "Request Interval must be >= 1."},
      {"interval of 0", nullptr, "MOUNT1", "0", "Request Interval must be >= 1."},
      {"port beyond 65535", "70000", "MOUNT1", "1", "Invalid port."},
      {"port as text", "port", "MOUNT1", "1", "Invalid port."},
      {"port 0", "0", "MOUNT1", "1", "Invalid port."},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    form()->clientLogEdit->clear();
    pointAt(caster, QString::fromLatin1(c.mount));
    form()->caster_port_LineEdit->setText(c.port == nullptr ? good : QString::fromLatin1(c.port));
    form()->requestInterval->setText(QString::fromLatin1(c.interval));
    pressSwitch();
    EXPECT_TRUE(pane().contains(QString::fromLatin1(c.line)));
    EXPECT_FALSE(form()->connectSwitch->isChecked());
  }
  form()->clientLogEdit->clear();
  form()->caster_port_LineEdit->setText(QStringLiteral("70000"));
  form()->update_NTRIP_souretable_PushButton->click();
  EXPECT_EQ(pane().count(QStringLiteral("Invalid port.")), 1);
  QTest::qWait(100);
  EXPECT_TRUE(caster.requests().isEmpty());
}

TEST_F(NtripClientTest, HostThatRefusesConnectionsTimesOut) {
  quint16 closedPort = 0;
  {
    FakeCaster gone(CasterScript{});
    closedPort = gone.listeningPort();
  }
  form()->caster_port_LineEdit->setText(QString::number(closedPort));
  pressSwitch();
  EXPECT_TRUE(pane().contains(QStringLiteral("Connection timeout !")));
  EXPECT_FALSE(form()->connectSwitch->isChecked());
}

TEST_F(NtripClientTest, SourceTableIsRefusedWhileSwitchedOn) {
  CasterScript script;
  script.endStream = false;
  FakeCaster caster(script);
  pointAt(caster);
  pressSwitch();
  ASSERT_TRUE(waitFor([&] { return caster.streamsBegun() == 1; }));
  form()->update_NTRIP_souretable_PushButton->click();
  EXPECT_TRUE(pane().contains(QStringLiteral("Switch the client off before updating the source table.")));
  EXPECT_EQ(form()->mountPointsComboBox->currentText(), QStringLiteral("MOUNT1"));
  EXPECT_EQ(caster.requests().size(), 1);
}

TEST_F(NtripClientTest, DroppedStreamIsReconnectedAndTheBytesFlowAgain) {
  CasterScript script;
  script.stream = realRtcm().left(4000);
  script.dropAfter = 1000;
  FakeCaster caster(script);
  pointAt(caster);
  QSignalSpy toModule(client.get(), &NTRIP_Client::send2Model);
  pressSwitch();
  ASSERT_TRUE(waitForLine(QStringLiteral("Reconnection......")));
  EXPECT_TRUE(pane().contains(QStringLiteral("Disconnection.")));
  EXPECT_FALSE(form()->connectSwitch->isChecked());
  const QByteArray expected = script.stream.left(1000) + script.stream;
  EXPECT_EQ(forwardedUntil(toModule, expected.size()), expected);
  EXPECT_EQ(caster.streamsBegun(), 2);
  EXPECT_TRUE(pane().contains(QStringLiteral("......")));
  // One cycle writes one connection log.
  EXPECT_EQ(QDir(QStringLiteral("logFile")).entryList({QStringLiteral("NTRIP_Server*.log")}).size(), 1);
}

TEST_F(NtripClientTest, LogPaneKeepsTheLastTenThousandLines) {
  for (int i = 0; i < 10005; ++i) client->appendLog(QString::number(i));
  client->flushLog();
  EXPECT_EQ(form()->clientLogEdit->blockCount(), 10000);
  EXPECT_TRUE(form()->clientLogEdit->toPlainText().endsWith(QStringLiteral("   10004")));
  EXPECT_TRUE(form()->clientLogEdit->document()->firstBlock().text().endsWith(QStringLiteral("   5")));
}

TEST_F(NtripClientTest, ManualPositionBoxStaysCheckedOnlyWhenTheDialogIsAccepted) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    ModalAnswer answer([accept](QWidget* modal) {
      auto* dialog = qobject_cast<Manual_Position_Dialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Manual Position"));
      accept ? dialog->accept() : dialog->reject();
    });
    QTest::mouseClick(form()->manualPosCheckBox, Qt::LeftButton);
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(form()->manualPosCheckBox->isChecked(), accept);
    EXPECT_EQ(pane().contains(QStringLiteral("GGA_INFO: $GNGGA,")), accept);
  }
  // Unchecking asks nothing.
  QTest::mouseClick(form()->manualPosCheckBox, Qt::LeftButton);
  EXPECT_FALSE(form()->manualPosCheckBox->isChecked());
}

TEST(PaneWriter, FloodOfLinesArrivesWholeAndInOrderTheFirstAtOnce) {
  QPlainTextEdit pane;
  PaneWriter writer(&pane);
  writer.append(QStringLiteral("first"));
  EXPECT_EQ(pane.toPlainText(), QStringLiteral("first"));
  QStringList lines{QStringLiteral("first")};
  for (int i = 0; i < 100; ++i) {
    lines << QString::number(i);
    writer.append(lines.last());
  }
  EXPECT_EQ(pane.toPlainText(), QStringLiteral("first"));
  ASSERT_TRUE(waitFor([&] { return pane.blockCount() == lines.size(); }));
  EXPECT_EQ(pane.toPlainText(), lines.join(QLatin1Char('\n')));
  // Lines still gathering when the pane is cleared go with it.
  writer.append(QStringLiteral("shown"));
  writer.append(QStringLiteral("gathering"));
  writer.clear();
  QTest::qWait(PaneWriter::kGatherMs * 2);
  EXPECT_TRUE(pane.toPlainText().isEmpty());
}

TEST_F(NtripClientTest, FirstStartShowsTheDefaults) {
  EXPECT_EQ(form()->caster_address_LineEdit->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(form()->caster_port_LineEdit->text(), QStringLiteral("8002"));
  EXPECT_EQ(form()->caster_userName_LineEdit->text(), QStringLiteral("Nolvex"));
  EXPECT_EQ(form()->caster_password_LineEdit->text(), QStringLiteral("804719"));
  EXPECT_EQ(form()->caster_password_LineEdit->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(form()->tabWidget->tabBar()->isVisible());
  EXPECT_EQ(form()->connectSwitch->buttonStyle(), ImageSwitch::ButtonStyle_3);
  EXPECT_EQ(form()->connectSwitch->size(), QSize(87, 28));
  client->show();
  EXPECT_TRUE(saveScreen(client.get(), QStringLiteral("ntrip_client")));
}

// The monitor's row of a title in its Basic Data view, once refreshed.
QString monitorValue(Monitor_Dialog* monitor, const QString& title) {
  monitor->refresh_UI();
  auto* table = monitor->findChild<QTableWidget*>(QStringLiteral("Console"));
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->item(row, 0)->text() == title) return table->item(row, 1)->text();
  }
  return QStringLiteral("<no row>");
}

TEST_F(NtripClientTest, TheMonitorDecodesWhatTheCasterSendsAndMeasuresToTheUploadedPosition) {
  // A reference station's frames; the uploaded position lies about 185 m from it.
  const QByteArray station = readFile(QStringLiteral(LUMO_TEST_DATA_DIR "/pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log"));
  ASSERT_FALSE(station.isEmpty());
  CasterScript script;
  script.stream = station;
  script.chunkBytes = 512;
  script.endStream = false;
  FakeCaster caster(script);
  pointAt(caster);
  client->updateGGA("$GPGGA,120000.00,3327.0000,S,07041.0000,W,1,12,0.8,570.000,M,0.0,M,,*00\r\n");
  QSignalSpy toModule(client.get(), &NTRIP_Client::send2Model);
  pressSwitch();
  ASSERT_EQ(forwardedUntil(toModule, station.size()).size(), station.size());
  ASSERT_TRUE(waitFor([&] { return caster.uploads().size() >= 1; }));

  Monitor_Dialog* monitor = client->dataMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_FALSE(monitor->isVisible());
  QTest::mouseClick(form()->pushButton_monitor, Qt::LeftButton);
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_EQ(monitor->windowTitle(), QStringLiteral("NTRIP Client: Data Monitor"));
  EXPECT_EQ(monitorValue(monitor, "Station Pos X/Y/Z (m)"), QStringLiteral("1762489.619,-5027633.844,-3496008.844"));
  EXPECT_EQ(monitorValue(monitor, "Baseline Distance(km)"), QStringLiteral("0.18508796"));
  EXPECT_TRUE(saveScreen(monitor, QStringLiteral("ntrip_client_monitor")));

  // The log menu opens it too.
  monitor->hide();
  client->setWindowTitle(QStringLiteral("Rover"));
  QAction* action = nullptr;
  for (QAction* candidate : client->findChildren<QAction*>()) {
    if (candidate->text() == QStringLiteral("Monitor")) action = candidate;
  }
  ASSERT_NE(action, nullptr);
  action->trigger();
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_EQ(monitor->windowTitle(), QStringLiteral("Rover: Data Monitor"));

  // A new mount request starts the monitor afresh.
  client->SwitchStatusChanged(false);
  CasterScript silent;
  silent.answer = ntrip_test::Answer::Silence;
  FakeCaster quiet(silent);
  pointAt(quiet);
  pressSwitch();
  ASSERT_TRUE(waitFor([&] { return quiet.requests().size() == 1; }));
  EXPECT_EQ(monitorValue(monitor, "Station Pos X/Y/Z (m)"), QStringLiteral("0.000,0.000,0.000"));
  client->SwitchStatusChanged(false);
}

}  // namespace
