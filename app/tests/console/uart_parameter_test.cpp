#include "uart_parameter.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console_fixture.h"
#include "uart_msg_view.h"

namespace {

using console_test::action;
using console_test::streamed;
using console_test::ConsoleTest;

TEST(UartParameter, StoredFormIsTwelveBytes) {
  EXPECT_EQ(streamed(uart_parameter()), QByteArray("\0\0\0\x02\0\1\1\1\0\1\0\0", 12));
  uart_parameter options;
  options.outFormat = dv_global::Hex;
  options.autoWrap = true;
  options.showTool = true;
  EXPECT_EQ(streamed(options), QByteArray("\0\0\0\x01\1\1\1\1\0\1\0\1", 12));
}

TEST(UartParameter, ReadKeepsTheOptionsUnlessAWholeKnownRecordArrives) {
  uart_parameter options;
  options.showTool = true;
  const QByteArray whole = streamed(options);
  struct Case {
    QByteArray bytes;
    bool read;
  } cases[] = {{whole, true}, {whole.left(11), false}, {QByteArray("\0\0\0\x07", 4) + whole.mid(4), false}};
  for (const Case& c : cases) {
    uart_parameter target;
    QDataStream in(c.bytes);
    in >> target;
    EXPECT_EQ(target.showTool, c.read);
  }
}

class UartParameterSettings : public ConsoleTest {};

TEST_F(UartParameterSettings, NextViewStartsWithTheStoredOptions) {
  {
    Uart_MSG_View view;
    action(&view, "Hex")->trigger();
    action(&view, "Show Time")->trigger();
    action(&view, "Show Tool")->trigger();
  }
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  const uart_parameter stored = settings.value("Uart_MSG_View/outparam").value<uart_parameter>();
  EXPECT_EQ(stored.outFormat, dv_global::Hex);
  EXPECT_FALSE(stored.showTime);
  EXPECT_TRUE(stored.showTool);

  Uart_MSG_View next;
  EXPECT_TRUE(action(&next, "Hex")->isChecked());
  EXPECT_FALSE(action(&next, "Show Time")->isChecked());
  EXPECT_TRUE(action(&next, "Show Tool")->isChecked());
}

// The settings file is replaced (a new file) whenever it is written.
ino_t fileIdentity(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(UartParameterSettings, OptionsStoredAsTheyAreAreNotWrittenAgain) {
  const QString path = dv_global::instance()->configPath();
  { Uart_MSG_View first; }
  const ino_t written = fileIdentity(path);
  ASSERT_NE(written, 0u);

  Uart_MSG_View next;
  EXPECT_EQ(fileIdentity(path), written);
  action(&next, "Show Time")->trigger();
  EXPECT_NE(fileIdentity(path), written);
  EXPECT_FALSE(QSettings(path, QSettings::IniFormat).value("Uart_MSG_View/outparam").value<uart_parameter>().showTime);
}

// Written by an earlier run of the program: Hex, no time stamps, tool bar shown. Read by the first view of a
// process, before anything else has made the record's type known.
const char kStoredByEarlierRun[] =
    "[Uart_MSG_View]\n"
    "outparam=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xfuart_parameter\\0\\0\\0\\0\\x1\\0\\0\\x1\\x1\\0\\x1\\0\\x1)\n";

TEST_F(UartParameterSettings, FirstViewReadsWhatAnEarlierRunStored) {
  QDir().mkpath(QFileInfo(dv_global::instance()->configPath()).path());
  QFile file(dv_global::instance()->configPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kStoredByEarlierRun);
  file.close();
  Uart_MSG_View view;
  EXPECT_TRUE(action(&view, "Hex")->isChecked());
  EXPECT_FALSE(action(&view, "Show Time")->isChecked());
  EXPECT_TRUE(action(&view, "Show Tool")->isChecked());
}

TEST_F(UartParameterSettings, UnreadableStoredValueGivesTheDefaults) {
  {
    QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
    settings.setValue("Uart_MSG_View/outparam", "garbage");
  }
  Uart_MSG_View view;
  EXPECT_TRUE(action(&view, "Ascii")->isChecked());
  EXPECT_TRUE(action(&view, "Show Time")->isChecked());
  EXPECT_FALSE(action(&view, "Show Tool")->isChecked());
}

}  // namespace
