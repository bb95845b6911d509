// Shared set-up of the console tests: a fresh working folder with its own settings file, chunks with fixed
// time stamps, and lookups of the view's actions and panes.
#pragma once

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "data_struct.h"
#include "dv_global.h"
#include "msg_display_ui.h"

namespace console_test {

const QDateTime kStamp(QDate(2024, 5, 17), QTime(9, 30, 12, 45));

inline DataStruct chunk(const QByteArray& bytes, dv_global::DataType type = dv_global::Read,
                        dv_global::IOType io = dv_global::Uart) {
  DataStruct data;
  data.type = type;
  data.io = io;
  data.time = kStamp;
  data.data = bytes;
  return data;
}

inline QString blockText(MSG_Display_UI* display, int block) {
  return display->wholeDocument()->findBlockByNumber(block).text();
}

// A record in its stored form.
template <typename Record>
QByteArray streamed(const Record& record) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << record;
  return bytes;
}

// The action of `owner` with the text `text` (menu, tool bar and format actions alike).
inline QAction* action(const QObject* owner, const QString& text) {
  for (QAction* candidate : owner->findChildren<QAction*>())
    if (candidate->text() == text) return candidate;
  ADD_FAILURE() << "no action " << text.toStdString();
  return nullptr;
}

// Runs each test in an empty working folder whose settings start empty.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    previousConfig = dv_global::instance()->configPath();
    dv_global::instance()->setConfigPath(folder.filePath("Config/Config.ini"));
  }
  void TearDown() override {
    dv_global::instance()->setConfigPath(previousConfig);
    QDir::setCurrent(previous);
  }

  QTemporaryDir folder;
  QString previous;
  QString previousConfig;
};

}  // namespace console_test
