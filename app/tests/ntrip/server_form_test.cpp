// The server view against a caster in another thread.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "qt_printers.h"

#include "caster_peers.h"
#include "source_caster.h"
#include "ntrip_server_form.h"
#include "screens.h"
#include "source_request.h"
#include "wait_for.h"

namespace {

const QByteArray kRecord =
    "STR: STR;RTCM32;RTCM32;RTCM 3.2;1004(1),1005/1007(5),PBS(10);2;GPS;DEZED;CHN;31;121;1;1;VAVAV;None;B;N;0;;\r\n\r\n";

TEST(SourceRequest, SendsPasswordAndMountAsTypedAndTheFixedRecord) {
  EXPECT_EQ(sourceRequest("804719", "HeFei"), "SOURCE 804719 HeFei\r\nSource-Agent: NTRIP DRAVO\r\n" + kRecord);
  EXPECT_EQ(sourceRequest("p", "/Mt"), "SOURCE p /Mt\r\nSource-Agent: NTRIP DRAVO\r\n" + kRecord);
  EXPECT_EQ(sourceRequest(QString(3000, 'x'), "M").size(), kSourceRequestBuffer - 1);
  EXPECT_EQ(sourceRequest(QString("a") + QChar(0) + "b", "M"), "SOURCE a");
}

TEST(SourceRequest, TellsAnAcceptingReply) {
  EXPECT_TRUE(isSourceAccepted("ICY 200 OK\r\nmore"));
  EXPECT_TRUE(isSourceAccepted("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(isSourceAccepted("ERROR - Bad Password\r\n"));
  EXPECT_FALSE(isSourceAccepted(QByteArray("x\0ICY 200 OK", 13)));
}

class ServerFormTest : public ::testing::Test {
 protected:
  void aim(quint16 port) {
    field("lineEdit_caster_addr")->setText("127.0.0.1");
    field("lineEdit_port")->setText(QString::number(port));
    field("lineEdit_pwd")->setText("pw");
    field("lineEdit_user")->setText("never-sent");
    field("lineEdit_mp")->setText("M1");
  }
  QLineEdit* field(const char* name) { return form.findChild<QLineEdit*>(name); }
  QCheckBox* box() { return form.findChild<QCheckBox*>("checkBox"); }
  QString log() { return form.findChild<QTextBrowser*>("textBrowser")->toPlainText(); }
  // The log's messages without their time stamps.
  QStringList messages() {
    QStringList lines;
    for (const QString& line : log().split('\n')) lines.append(line.mid(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz - ").size()));
    return lines;
  }
  void click() { box()->click(); }

  NTRIP_Server_Form form;
};

TEST_F(ServerFormTest, AnAcceptedLoginForwardsModuleBytesAndAStopEndsIt) {
  SourceCaster caster(SourceCaster::AcceptInTwoPieces);
  aim(caster.port);
  EXPECT_EQ(form.pushData("early"), 0);
  click();
  ASSERT_EQ(form.state(), NTRIP_Server_Form::Accepted);
  EXPECT_EQ(messages(), QStringList({"Connect to Caster.", "ICY 200 OK", "Connect to caster success."}));
  EXPECT_TRUE(box()->isChecked());
  EXPECT_FALSE(field("lineEdit_mp")->isEnabled());
  EXPECT_EQ(form.pushData(QByteArray("\xd3\x00\x01module", 9)), 9);
  EXPECT_EQ(form.pushData("more"), 4);
  const QByteArray expected = sourceRequest("pw", "M1") + QByteArray("\xd3\x00\x01modulemore", 13);
  ASSERT_TRUE(waitFor([&] { return caster.received().value(0).size() >= expected.size(); }));
  EXPECT_EQ(caster.received().value(0), expected);
  EXPECT_FALSE(caster.received().value(0).contains("never-sent"));
  saveScreen(&form, "ntrip_server_view");

  click();
  EXPECT_EQ(form.state(), NTRIP_Server_Form::Stopped);
  EXPECT_EQ(messages().last(), "Disconnect");
  EXPECT_TRUE(field("lineEdit_mp")->isEnabled());
  EXPECT_EQ(form.pushData("late"), 0);
  ASSERT_TRUE(waitFor([&] { return caster.closedConnections() == 1; }));
  EXPECT_EQ(caster.received().value(0), expected);
}

TEST_F(ServerFormTest, AStartThatFailsEndsStoppedWithTheFieldsFree) {
  struct Case {
    const char* name;
    SourceCaster::Script script;
    QString port;  // empty: the fake caster's
    QStringList messages;
  };
  const QString refused = QString::number(caster_test::freePort());
  const Case cases[] = {
      {"refused", SourceCaster::Refuse, "",
       {"Connect to Caster.", "ERROR - Bad Password", "Caster refused the request.", "Disconnected from the server.",
        "Failed to connect to the Caster. Please check the parameters."}},
      {"markup", SourceCaster::Markup, "",
       {"Connect to Caster.", "<b>busy</b> <a href='x'>link</a>", "Caster refused the request.",
        "Disconnected from the server.", "Failed to connect to the Caster. Please check the parameters."}},
      {"silent", SourceCaster::Silence, "",
       {"Connect to Caster.", "No reply received.", "Disconnected from the server.",
        "Failed to connect to the Caster. Please check the parameters."}},
      {"unreachable", SourceCaster::Accept, refused,
       {"Connect to Caster.", "Failed to connect to the Caster. Please check the parameters."}},
      {"port out of range", SourceCaster::Accept, "70000", {"Invalid port."}},
      {"port not a number", SourceCaster::Accept, "79x", {"Invalid port."}},
  };
  for (const Case& c : cases) {
    SourceCaster caster(c.script);
    form.findChild<QTextBrowser*>("textBrowser")->clear();
    aim(c.port.isEmpty() ? caster.port : 0);
    if (!c.port.isEmpty()) field("lineEdit_port")->setText(c.port);
    click();
    EXPECT_EQ(form.state(), NTRIP_Server_Form::Stopped) << c.name;
    EXPECT_EQ(messages(), c.messages) << c.name;
    EXPECT_FALSE(box()->isChecked()) << c.name;
    EXPECT_TRUE(box()->isEnabled()) << c.name;
    EXPECT_TRUE(field("lineEdit_port")->isEnabled()) << c.name;
    EXPECT_EQ(form.pushData("module"), 0) << c.name;
    // The caster got the login and nothing of the module.
    for (const QByteArray& connection : caster.received()) EXPECT_EQ(connection, sourceRequest("pw", "M1")) << c.name;
  }
}

TEST_F(ServerFormTest, ALostConnectionIsTakenUpAgainAfterFiveSeconds) {
  SourceCaster caster(SourceCaster::AcceptThenClose);
  aim(caster.port);
  click();
  ASSERT_EQ(form.state(), NTRIP_Server_Form::Accepted);
  ASSERT_TRUE(waitFor([&] { return form.state() == NTRIP_Server_Form::Lost; }));
  EXPECT_EQ(messages().last(), "Disconnected from the server.");
  EXPECT_EQ(form.pushData("while lost"), 0);
  ASSERT_TRUE(waitFor([&] { return form.state() == NTRIP_Server_Form::Accepted; }));
  EXPECT_TRUE(messages().contains("Reconnect to Caster."));
  EXPECT_EQ(caster.received().size(), 2);

  // Stopped while waiting to reconnect: the timer may run on, but no attempt is made.
  ASSERT_TRUE(waitFor([&] { return form.state() == NTRIP_Server_Form::Lost; }));
  click();
  EXPECT_EQ(form.state(), NTRIP_Server_Form::Stopped);
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(waitFor([&] { return waited.hasExpired(6000); }));  // more than one reconnect period
  EXPECT_EQ(caster.received().size(), 2);
  EXPECT_EQ(form.state(), NTRIP_Server_Form::Stopped);
}

}  // namespace
