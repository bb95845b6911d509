// The NTRIP client's tests run in a folder of their own: it is the current folder (logs, crawler files), it
// holds the per-user settings store and Config.ini, and the program log is captured line by line.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "dv_global.h"
#include "image_switch.h"
#include "ntrip_client.h"
#include "ui_ntrip_client.h"
#include "wait_for.h"

namespace ntrip_test {

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers a message box with OK, keeping its title and text as "title/text" in `shown`.
inline std::function<void(QWidget*)> okRecording(QString* shown) {
  return [shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    *shown = box->windowTitle() + QLatin1Char('/') + box->text();
    box->button(QMessageBox::Ok)->click();
  };
}

inline const char* const kModuleGga = "$GNGGA,101010.00,3149.29,N,11706.91,E,1,12,0.8,90.1,M,0.0,M,,*5F\r\n";

class ClientFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder = QDir::currentPath();
    previousConfig = dv_global::instance()->configPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("xdg")));
    dv_global::instance()->setConfigPath(folder.filePath(QStringLiteral("Config/Config.ini")));
    capturing() = &messages;
    previousHandler = qInstallMessageHandler(captureMessage);
  }
  void TearDown() override {
    client.reset();
    qInstallMessageHandler(previousHandler);
    capturing() = nullptr;
    dv_global::instance()->setConfigPath(previousConfig);
    QDir::setCurrent(previousFolder);
  }

  Ui::NTRIP_Client* form() const { return client->form(); }
  // The user's press on the switch.
  void pressSwitch() { QTest::mouseClick(form()->connectSwitch, Qt::LeftButton); }
  QString pane() const {
    client->flushLog();
    return form()->clientLogEdit->toPlainText();
  }
  bool waitForLine(const QString& line) {
    return waitFor([&] { return pane().contains(line); });
  }

  QTemporaryDir folder;
  QString previousFolder;
  QString previousConfig;
  // Program log lines, as the shell's message handler would write them.
  QStringList messages;
  QtMessageHandler previousHandler = nullptr;
  std::unique_ptr<NTRIP_Client> client;

 private:
  static QStringList*& capturing() {
    static QStringList* lines = nullptr;
    return lines;
  }
  static void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturing() != nullptr) capturing()->append(message);
  }
};

}  // namespace ntrip_test
