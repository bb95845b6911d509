// The caster view with a stand-in program (a shell script) that writes its output in pieces.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "qt_printers.h"

#include "caster_peers.h"
#include "ntrip_caster_form.h"
#include "screens.h"
#include "wait_for.h"

namespace {

class CasterFormTest : public ::testing::Test {
 protected:
  // A stand-in program running `body`; it writes its arguments to "args" and the password it was handed to
  // "password" in the folder first.
  void useStandIn(const QByteArray& body) {
    const QString path = folder.filePath("caster");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncd '" + folder.path().toUtf8() + "'\nprintf '%s\\n' \"$@\" > args\n"
                 "printf '%s' \"$NTRIP_CASTER_PASSWORD\" > password\n" + body);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form.setCasterProgram(path);
  }
  void go(const char* step) { QFile(folder.filePath(step)).open(QIODevice::WriteOnly); }
  QCheckBox* box() { return form.findChild<QCheckBox*>("checkBox"); }
  QTableWidget* table(const char* name) { return form.findChild<QTableWidget*>(name); }
  QString cell(const char* name, int row, int column) {
    const QTableWidgetItem* item = table(name)->item(row, column);
    return item == nullptr ? QString() : item->text();
  }
  QString log() { return form.findChild<QTextBrowser*>("textBrowser")->toPlainText(); }
  bool fieldsEnabled() { return form.findChild<QLineEdit*>("lineEdit_port")->isEnabled(); }

  QTemporaryDir folder;
  NTRIP_Caster_Form form;
};

// The script waits for the test between steps: "until [ -e stepN ]".
QByteArray waitStep(int n) { return "until [ -e step" + QByteArray::number(n) + " ]; do sleep 0.02; done\n"; }

TEST_F(CasterFormTest, StartsWithItsArgumentsAndKeepsTheTablesFromSplitLogLines) {
  form.findChild<QLineEdit*>("lineEdit_port")->setText(QString::number(caster_test::freePort()));
  form.findChild<QLineEdit*>("lineEdit_pwd")->setText("pa ss");
  useStandIn("printf 'plain <b>out</b>'\n"
             "printf '2024-01-02 03:04:05,678 - INFO - Add a mount point M1 10.0.0.1:5' >&2\n" +
             waitStep(1) +
             "printf '0\\r\\n2024-01-02 03:04:06,000 - INFO - Add a NTRIP Client M1 10.0.0.2:7\\r\\n' >&2\n"
             "printf '2024-01-02 03:04:06,100 - INFO - Add a NTRIP Client M1 10.0.0.3:8\\r\\nnot a log line\\r\\n' >&2\n"
             "printf '2024-01-02 03:04:06,200 - INFO - Add a NTRIP Client M1 10.0.0.2:7\\r\\n' >&2\n" +
             waitStep(2) +
             "printf '2024-01-02 03:04:07,000 - INFO - Client disconnect 10.0.0.2:7\\r\\n' >&2\n"
             "printf '2024-01-02 03:04:08,000 - INFO - Server disconnect 10.0.0.1:50\\r\\n' >&2\n"
             "exec sleep 30\n");
  box()->click();
  ASSERT_TRUE(box()->isChecked());
  EXPECT_FALSE(fieldsEnabled());
  ASSERT_TRUE(waitFor([&] { return QFile::exists(folder.filePath("args")) && log().contains("out"); }));
  QFile args(folder.filePath("args"));
  ASSERT_TRUE(waitFor([&] { return args.size() > 0; }));
  args.open(QIODevice::ReadOnly);
  // The password is handed over where only this user can read it, not on the command line.
  EXPECT_EQ(args.readAll(), "-host\n127.0.0.1\n-port\n" + form.findChild<QLineEdit*>("lineEdit_port")->text().toUtf8() +
                                "\n-u\nadmin\n");
  QFile password(folder.filePath("password"));
  ASSERT_TRUE(password.open(QIODevice::ReadOnly));
  EXPECT_EQ(password.readAll(), "pa ss");
  EXPECT_TRUE(log().startsWith("plain <b>out</b>"));  // shown as text, not markup
  EXPECT_EQ(table("tableWidget_mp")->rowCount(), 0);  // half a line waits for its end

  go("step1");
  ASSERT_TRUE(waitFor([&] { return table("tableWidget_client")->rowCount() == 3; }));
  ASSERT_EQ(table("tableWidget_mp")->rowCount(), 1);
  EXPECT_EQ(cell("tableWidget_mp", 0, 0), "M1");
  EXPECT_EQ(cell("tableWidget_mp", 0, 1), "10.0.0.1:50");
  EXPECT_EQ(cell("tableWidget_mp", 0, 2), "2024-01-02 03:04:05,678");
  EXPECT_EQ(cell("tableWidget_client", 1, 0), "10.0.0.3:8");
  EXPECT_EQ(cell("tableWidget_client", 1, 1), "M1");
  EXPECT_EQ(cell("tableWidget_client", 1, 2), "2024-01-02 03:04:06,100");
  EXPECT_TRUE(log().contains("\nnot a log line\n"));
  saveScreen(&form, "ntrip_caster_view");

  go("step2");
  ASSERT_TRUE(waitFor([&] { return table("tableWidget_mp")->rowCount() == 0; }));
  // Both rows of the address went; the other client stays.
  ASSERT_EQ(table("tableWidget_client")->rowCount(), 1);
  EXPECT_EQ(cell("tableWidget_client", 0, 0), "10.0.0.3:8");

  box()->click();
  EXPECT_FALSE(box()->isChecked());
  EXPECT_TRUE(fieldsEnabled());
  EXPECT_FALSE(log().contains("Caster program exited"));
}

TEST_F(CasterFormTest, AProgramThatEndsByItselfFreesTheFieldsAndKeepsTheTables) {
  useStandIn("printf '2024-01-02 03:04:05,678 - INFO - Add a mount point M1 10.0.0.1:50\\r\\n' >&2\n" + waitStep(1) +
             "exit 3\n");
  form.findChild<QLineEdit*>("lineEdit_port")->setText(QString::number(caster_test::freePort()));
  box()->click();
  ASSERT_TRUE(waitFor([&] { return table("tableWidget_mp")->rowCount() == 1; }));
  go("step1");
  ASSERT_TRUE(waitFor([&] { return !box()->isChecked(); }));
  EXPECT_TRUE(fieldsEnabled());
  EXPECT_TRUE(log().contains("Caster program exited (code 3, NormalExit)."));
  EXPECT_EQ(table("tableWidget_mp")->rowCount(), 1);
}

TEST_F(CasterFormTest, RefusesAPortInUseAnInvalidPortAndAMissingProgram) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  struct Case {
    QString port;
    QString program;
    const char* message;
  };
  const Case cases[] = {
      {QString::number(taken.serverPort()), "/bin/true", "Failed to start, the port may already be in use, please switch.\n"},
      {"70000", "/bin/true", "Invalid port.\n"},
      {"abc", "/bin/true", "Invalid port.\n"},
      {"0", "/bin/true", "Invalid port.\n"},
      {QString::number(caster_test::freePort()), folder.filePath("missing"), ""},
  };
  for (const Case& c : cases) {
    form.findChild<QTextBrowser*>("textBrowser")->clear();
    form.findChild<QLineEdit*>("lineEdit_port")->setText(c.port);
    form.setCasterProgram(c.program);
    box()->click();
    EXPECT_FALSE(box()->isChecked()) << c.port.toStdString();
    EXPECT_TRUE(fieldsEnabled()) << c.port.toStdString();
    EXPECT_EQ(log().trimmed(), QString::fromLatin1(c.message).trimmed()) << c.port.toStdString();
  }
}

}  // namespace
