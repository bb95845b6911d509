// The module as a reference station: the real window connected to a simulated base-station receiver, the caster
// view running the caster program on a free loopback port, the server view logged in as its source, and a client
// reading the mount point.
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTextBrowser>

#include "caster_peers.h"
#include "connection_fixture.h"
#include "ntrip_caster_form.h"
#include "ntrip_server_form.h"
#include "pseudo_terminal.h"
#include "screens.h"
#include "sim_receiver.h"
#include "wait_for.h"

namespace {

using dv::test::ConnectionTest;
using dv::test::onePort;

// RTCM 3 of a timing receiver with another protocol's frames mixed in.
const char kBaseStation[] = LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log";
constexpr int kWanted = 40000;  // more than one pass of the capture
const char kPassword[] = "s3cretPw";
const char kWrongPassword[] = "wr0ngPw";
const QRegularExpression kLogStamp(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3}$)"));

class ReferenceStationTest : public ConnectionTest {
 protected:
  void fill(QWidget* view, const char* name, const QString& text) { view->findChild<QLineEdit*>(name)->setText(text); }
  QCheckBox* box(QWidget* view) { return view->findChild<QCheckBox*>("checkBox"); }
  QString log(QWidget* view) { return view->findChild<QTextBrowser*>("textBrowser")->toPlainText(); }
  QTableWidget* table(const char* name) { return caster()->findChild<QTableWidget*>(name); }
  QString cell(const char* name, int row, int column) {
    const QTableWidgetItem* item = table(name)->item(row, column);
    return item == nullptr ? QString() : item->text();
  }
  NTRIP_Caster_Form* caster() { return window->findChild<NTRIP_Caster_Form*>(); }
  NTRIP_Server_Form* server() { return window->findChild<NTRIP_Server_Form*>(); }

  // A client of the mount point on the test's own thread, read while the window runs.
  void openClient(QTcpSocket& client, quint16 port, const QByteArray& mount) {
    client.connectToHost(QHostAddress::LocalHost, port);
    client.write("GET /" + mount + " HTTP/1.0\r\nUser-Agent: NTRIP test\r\nAuthorization: Basic " +
                 (QByteArray("admin:") + kPassword).toBase64() + "\r\n\r\n");
  }
  bool read(QTcpSocket& client, QByteArray& received, int size) {
    return waitFor([&] {
      received += client.readAll();
      return received.size() >= size || client.state() == QAbstractSocket::UnconnectedState;
    });
  }
};

// Every message the program logs while the test runs.
QStringList programMessages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { programMessages.append(message); }

TEST_F(ReferenceStationTest, TheModulesStreamReachesTheCastersClientsWhole) {
  programMessages.clear();
  const QtMessageHandler previousHandler = qInstallMessageHandler(keepMessage);
  const QByteArray played = SimReceiver::played(QString::fromLatin1(kBaseStation));
  ASSERT_FALSE(played.isEmpty());
  SimReceiver receiver(QString::fromLatin1(kBaseStation), {"--loop", "--rate", "40000"});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  connectWith(kModel);
  ASSERT_NE(caster(), nullptr);
  ASSERT_NE(server(), nullptr);
  // Both views live hidden from the start; their menu rows show them.
  EXPECT_FALSE(caster()->isVisible());
  action("actionNTRIP_Caster")->trigger();
  action("actionNTRIP_Server")->trigger();
  EXPECT_TRUE(caster()->isVisible());
  EXPECT_TRUE(server()->isVisible());

  const quint16 port = caster_test::freePort();
  fill(caster(), "lineEdit_port", QString::number(port));
  fill(caster(), "lineEdit_pwd", kPassword);
  box(caster())->click();
  ASSERT_TRUE(box(caster())->isChecked());
  ASSERT_TRUE(waitFor([&] { return log(caster()).contains("Caster listening"); }));

  // A wrong password: the caster refuses the source, and its client gets no stream.
  fill(server(), "lineEdit_caster_addr", "127.0.0.1");
  fill(server(), "lineEdit_port", QString::number(port));
  fill(server(), "lineEdit_pwd", kWrongPassword);
  fill(server(), "lineEdit_mp", "BASE");
  box(server())->click();
  EXPECT_EQ(server()->state(), NTRIP_Server_Form::Stopped);
  EXPECT_TRUE(log(server()).contains(" - ERROR - Bad Password\n"));
  EXPECT_TRUE(log(server()).contains(" - Caster refused the request.\n"));
  {
    QTcpSocket client;
    QByteArray received;
    openClient(client, port, "BASE");
    ASSERT_TRUE(read(client, received, 1 << 20));  // until the caster closes
    EXPECT_TRUE(received.startsWith("SOURCETABLE 200 OK")) << received.left(40).constData();
    EXPECT_TRUE(received.endsWith("ENDSOURCETABLE\r\n"));
  }

  fill(server(), "lineEdit_pwd", kPassword);
  box(server())->click();
  ASSERT_EQ(server()->state(), NTRIP_Server_Form::Accepted);
  ASSERT_TRUE(waitFor([&] { return table("tableWidget_mp")->rowCount() == 1; }));

  QTcpSocket client;
  openClient(client, port, "BASE");
  QByteArray received;
  // A replayed chunk while the stream runs never reaches the caster.
  const QByteArray replayed = "replayed bytes, not the module's";
  window->ReadDataFromFile(replayed);
  ASSERT_TRUE(read(client, received, kWanted));
  ASSERT_TRUE(received.startsWith("ICY 200 OK\r\n"));
  const QByteArray stream = received.mid(12);
  EXPECT_FALSE(stream.contains(replayed));
  // One contiguous run of the looped capture: nothing lost, added or reordered.
  const QByteArray looped = played + played + played;
  const int start = looped.indexOf(stream.left(256));
  ASSERT_GE(start, 0);
  ASSERT_LT(start, played.size());
  EXPECT_TRUE(stream == looped.mid(start, stream.size()));

  // The caster view's tables, from the caster's own log lines.
  ASSERT_TRUE(waitFor([&] { return table("tableWidget_client")->rowCount() == 1; }));
  EXPECT_EQ(cell("tableWidget_mp", 0, 0), "BASE");
  EXPECT_TRUE(cell("tableWidget_mp", 0, 1).startsWith("127.0.0.1:"));
  EXPECT_TRUE(kLogStamp.match(cell("tableWidget_mp", 0, 2)).hasMatch());
  const QString clientAddress = "127.0.0.1:" + QString::number(client.localPort());
  EXPECT_EQ(cell("tableWidget_client", 0, 0), clientAddress);
  EXPECT_EQ(cell("tableWidget_client", 0, 1), "BASE");
  EXPECT_TRUE(kLogStamp.match(cell("tableWidget_client", 0, 2)).hasMatch());
  saveScreen(caster(), "ntrip_caster_running");
  saveScreen(server(), "ntrip_server_accepted");

  client.disconnectFromHost();
  EXPECT_TRUE(waitFor([&] { return table("tableWidget_client")->rowCount() == 0; }));
  box(server())->click();
  EXPECT_EQ(server()->state(), NTRIP_Server_Form::Stopped);
  EXPECT_TRUE(waitFor([&] { return table("tableWidget_mp")->rowCount() == 0; }));

  box(caster())->click();
  EXPECT_FALSE(box(caster())->isChecked());

  qInstallMessageHandler(previousHandler);
  // The caster's log lines came through the program log; no password ever did, nor reached a view's pane.
  EXPECT_TRUE(programMessages.join('\n').contains("Add a NTRIP Client BASE"));
  for (const QString& text : {programMessages.join('\n'), log(server()), log(caster())}) {
    EXPECT_FALSE(text.contains(kPassword));
    EXPECT_FALSE(text.contains(kWrongPassword));
  }
}

}  // namespace
