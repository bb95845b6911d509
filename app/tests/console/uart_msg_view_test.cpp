#include "uart_msg_view.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "console_fixture.h"
#include "msg_display_ui.h"
#include "screens.h"
#include "script_send_ui.h"
#include "uart_filter_msg_ui.h"
#include "wait_bound.h"

namespace {

using console_test::action;
using console_test::blockText;
using console_test::chunk;

const QByteArray kGgaLine = "$GPGGA,093012.00,3959.1234,N,11623.5678,E,1,12,0.8,50.1,M,-8.2,M,,*5C\r\n";
const QByteArray kRmc = "$GNRMC,093012.00,A,3959.1234,N,11623.5678,E,0.0,,170524,,,A*6B\r\n";

class RawView : public console_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    view = std::make_unique<Uart_MSG_View>();
    display = view->findChild<MSG_Display_UI*>();
    filterPane = view->findChild<Uart_Filter_MSG_UI*>()->findChild<QPlainTextEdit*>();
  }
  void TearDown() override {
    view.reset();
    ConsoleTest::TearDown();
  }

  void append(const QByteArray& bytes, dv_global::DataType type = dv_global::Read) {
    view->appendDatas({chunk(bytes, type)});
  }
  QToolButton* barButton(const char* name) { return display->findChild<QToolButton*>(name); }
  void search(const QString& text) { display->findChild<QComboBox*>()->setEditText(text); }
  void setFilter(bool on) { barButton("filterButton")->setChecked(on); }
  void setSave(bool on) { barButton("saveButton")->setChecked(on); }
  QStringList logFiles() { return QDir("logFile").entryList(QDir::Files); }
  QByteArray logContents() {
    QFile file("logFile/" + logFiles().value(0));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<Uart_MSG_View> view;
  MSG_Display_UI* display = nullptr;
  QPlainTextEdit* filterPane = nullptr;
};

TEST_F(RawView, ReceivedSentenceShowsOnALineOfItsOwnAfterTheHeader) {
  const QByteArray sentence = kGgaLine.left(68) + "\r\n";
  append(sentence);
  EXPECT_EQ(blockText(display, 0), "");
  EXPECT_EQ(blockText(display, 1), "[09:30:12.045 Uart Rx:0070 B] " + sentence.left(68));
  append("AT+RESET\r\n", dv_global::Write);
  EXPECT_EQ(blockText(display, 2), "[09:30:12.045 Uart Tx:0010 B] AT+RESET");
  EXPECT_EQ(display->wholeDocument()->blockCount(), 4);
}

TEST_F(RawView, EachFormAndOption) {
  struct Case {
    const char* option;  // action switched before the chunks
    QByteArray bytes;
    dv_global::DataType type;
    QString line;
  } cases[] = {
      {"Bin", "\x24", dv_global::Read, "[09:30:12.045 Uart Rx:0001 B] 00100100 "},
      {"Hex", "\r\n", dv_global::Write, "[09:30:12.045 Uart Tx:0002 B] 0D 0A"},
      {"Ascii", "$GN", dv_global::Read, "[09:30:12.045 Uart Rx:0003 B] $GN"},
      {"Show Time", "$GN", dv_global::Write, "[Uart Tx:0003 B] $GN"},
  };
  for (const Case& c : cases) {
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).remove("Uart_MSG_View/outparam");
    view = std::make_unique<Uart_MSG_View>();
    display = view->findChild<MSG_Display_UI*>();
    action(view.get(), c.option)->trigger();
    append(c.bytes, c.type);
    EXPECT_EQ(blockText(display, 1), c.line) << c.option;
  }
}

TEST_F(RawView, ShowRxOffDropsReceivedChunksEverywhere) {
  action(view.get(), "Show RX")->trigger();
  setFilter(true);
  setSave(true);
  append(kGgaLine);
  append("AT\r\n", dv_global::Write);
  setSave(false);
  EXPECT_EQ(display->wholeDocument()->toPlainText(), "\n[09:30:12.045 Uart Tx:0004 B] AT\n");
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]AT\n");
  EXPECT_EQ(logContents(), "[09:30:12.045 ]AT\r\n");
}

TEST_F(RawView, PlainModeJoinsASentenceSplitOverTwoChunks) {
  action(view.get(), "Plain Mode")->trigger();
  append(kGgaLine.left(20));
  append(kGgaLine.mid(20));
  EXPECT_EQ(blockText(display, 0), kGgaLine.left(kGgaLine.size() - 2));
  EXPECT_EQ(display->wholeDocument()->blockCount(), 2);
}

TEST_F(RawView, ChunksGivenTogetherReadAsChunksGivenOneByOne) {
  const QList<DataStruct> chunks = {chunk(kGgaLine), chunk("$GPG"), chunk("AT\r\n", dv_global::Write), chunk(kRmc)};
  for (const bool plain : {false, true}) {
    if (plain) action(view.get(), "Plain Mode")->trigger();
    // Both start where the last chunk shown ended a line.
    const auto restart = [this] {
      append(kRmc);
      view->clear();
    };
    restart();
    for (const DataStruct& one : chunks) view->appendDatas({one});
    const QString oneByOne = display->wholeDocument()->toPlainText();
    restart();
    view->appendDatas(chunks);
    EXPECT_EQ(display->wholeDocument()->toPlainText(), oneByOne) << plain;
  }
}

TEST_F(RawView, EmptyLineBeforeTheFirstLineAndAfterAClearThatCutALine) {
  append("$GPG");
  view->clear();
  append(kGgaLine);
  EXPECT_EQ(blockText(display, 0), "");
  EXPECT_TRUE(blockText(display, 1).endsWith("$GPGGA,093012.00,3959.1234,N,11623.5678,E,1,12,0.8,50.1,M,-8.2,M,,*5C"));
  view->clear();
  append(kRmc);
  EXPECT_TRUE(blockText(display, 0).startsWith("[09:30:12.045 Uart Rx:0064 B] $GNRMC"));
}

TEST_F(RawView, DisplayEmptiesAboveTheBlockBound) {
  struct Case {
    int lineFeeds;
    int blocksAfter;
  } cases[] = {{29998, 29999 + 1}, {29999, 2}};
  for (const Case& c : cases) {
    view->clear();
    action(view.get(), "Plain Mode")->trigger();
    append(QByteArray(c.lineFeeds, '\n'));
    action(view.get(), "Plain Mode")->trigger();
    ASSERT_EQ(display->wholeDocument()->blockCount(), c.lineFeeds + 1);
    append(kRmc);
    EXPECT_EQ(display->wholeDocument()->blockCount(), c.blocksAfter) << c.lineFeeds;
  }
}

// A page behind another page of a shown console lays nothing out; read, or once in front, it holds what a page
// in front all along holds, across the block bound too: the lines it keeps count toward the bound (LF, CR LF
// and a lone CR each end one), so it empties before the same chunk. In front it is scrolled to its end.
TEST_F(RawView, APageBehindAnotherShowsWhatAPageInFrontShows) {
  const QByteArray tail = QByteArray("w\n").repeated(200);
  const QList<QByteArray> chunks = {QByteArray("x\r\n").repeated(12000), QByteArray("y\r").repeated(12000),
                                    QByteArray("z\n").repeated(8000), "end\r\n" + tail};
  QTabWidget front, behind;
  auto* shown = new Uart_MSG_View;
  front.addTab(shown, "shown");
  behind.addTab(view.release(), "hidden");
  behind.addTab(new QWidget, "other");
  behind.setCurrentIndex(1);
  front.show();
  behind.show();
  auto* hidden = behind.findChild<Uart_MSG_View*>();
  MSG_Display_UI* hiddenDisplay = hidden->findChild<MSG_Display_UI*>();
  const QPlainTextEdit* laidOut = hiddenDisplay;
  const auto textOf = [](Uart_MSG_View* page) {
    return page->findChild<MSG_Display_UI*>()->wholeDocument()->toPlainText();
  };
  for (Uart_MSG_View* page : {shown, hidden}) action(page, "Plain Mode")->trigger();
  for (const QByteArray& bytes : chunks) {
    for (Uart_MSG_View* page : {shown, hidden}) page->appendDatas({chunk(bytes)});
    EXPECT_TRUE(laidOut->document()->isEmpty());
  }
  EXPECT_EQ(textOf(shown), "end\n" + tail);  // 32,001 blocks before the last chunk: it came after a clear
  EXPECT_EQ(textOf(hidden), textOf(shown));  // read while behind

  for (Uart_MSG_View* page : {shown, hidden}) page->appendDatas({chunk(kRmc)});
  QCoreApplication::processEvents();  // scrolls asked for behind are done behind
  behind.setCurrentIndex(0);
  EXPECT_EQ(laidOut->document()->toPlainText(), "end\n" + tail + kRmc.left(kRmc.size() - 2) + "\n");
  const QScrollBar* bar = hiddenDisplay->verticalScrollBar();
  // The scroll to the end follows in a later turn of the event loop.
  EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0 && bar->value() == bar->maximum(); },
                              dravo_test::kWaitMs));
  saveScreen(&behind, "console_page_in_front_after_a_flood_behind");
  // Once in front it takes each chunk as it comes.
  for (Uart_MSG_View* page : {shown, hidden}) page->appendDatas({chunk(kRmc)});
  EXPECT_EQ(laidOut->document()->toPlainText(), textOf(shown));
}

TEST_F(RawView, PausedChunksNeverAppear) {
  action(view.get(), "Pause")->trigger();
  append(kGgaLine);
  action(view.get(), "Pause")->trigger();
  append(kRmc);
  EXPECT_EQ(display->wholeDocument()->toPlainText(), "\n[09:30:12.045 Uart Rx:0064 B] " + kRmc.left(62) + "\n");
}

TEST_F(RawView, FilterTakesEveryCompleteLineOnceWithItsStamp) {
  setFilter(true);
  append("$GPGSV,1*00\r\n$GPG");
  append("GA,1*00\r\n$GPRMC");
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]$GPGSV,1*00\n[09:30:12.045 ]$GPGGA,1*00\n");
  search("gga");
  append(",x\r\n");
  append(kGgaLine);
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]" + kGgaLine.left(kGgaLine.size() - 2) + "\n");
  action(view.get(), "Show Time")->trigger();
  search("^\\$GNRMC");
  append(kRmc);
  EXPECT_EQ(filterPane->toPlainText(), kRmc.left(kRmc.size() - 2) + "\n");
}

TEST_F(RawView, MatchCaseSwitchesTheFilterToCaseSensitive) {
  setFilter(true);
  search("gga");
  barButton("matchCaseButton")->setChecked(true);
  append(kGgaLine);
  EXPECT_EQ(filterPane->toPlainText(), "");
  barButton("matchCaseButton")->setChecked(false);
  append(kGgaLine);
  EXPECT_NE(filterPane->toPlainText(), "");
}

TEST_F(RawView, InvalidExpressionMatchesNoLine) {
  setFilter(true);
  search("(GGA");
  append(kGgaLine);
  EXPECT_EQ(filterPane->toPlainText(), "");
}

TEST_F(RawView, OverlongTextWithoutLineFeedIsNotKeptForTheFilter) {
  setFilter(true);
  append(QByteArray(70000, 'x'));
  append("$GPGGA\r\n");
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]$GPGGA\n");
}

TEST_F(RawView, SavingWritesTheFilterLinesToAFileNamedAfterModuleTimeAndSearch) {
  dv_global::instance()->setCurrnetModuleStr("HX1T(03)");
  setFilter(true);
  search("GGA");
  setSave(true);
  append(kRmc);
  append(kGgaLine);
  setSave(false);
  ASSERT_EQ(logFiles().size(), 1);
  EXPECT_TRUE(QRegularExpression("^HX1T\\(03\\)\\d{4}_\\d{6}_GGA\\.log$").match(logFiles()[0]).hasMatch())
      << logFiles()[0].toStdString();
  EXPECT_EQ(logContents(), "[09:30:12.045 ]" + kGgaLine);
  dv_global::instance()->setCurrnetModuleStr(QString());
}

TEST_F(RawView, FileKeyComesFromTheSearchTextAndStaysInTheLogFolder) {
  for (const char* text : {"(RMC)", "$G", "(../x)"}) {
    search(text);
    setSave(true);
    setSave(false);
  }
  QStringList keys;
  for (const QString& name : logFiles()) keys << name.mid(name.lastIndexOf('_') + 1);
  keys.sort();
  EXPECT_EQ(keys, QStringList({"RMC.log", "null.log", "x.log"}));
  EXPECT_EQ(logFiles().filter(".._x.log").size(), 1);
  EXPECT_EQ(QDir().entryList(QDir::Files), QStringList());
}

TEST_F(RawView, SaveWithoutFilterOpensAFileThatReceivesNothing) {
  setSave(true);
  EXPECT_FALSE(barButton("filterButton")->isEnabled());
  append(kGgaLine);
  setSave(false);
  EXPECT_TRUE(barButton("filterButton")->isEnabled());
  ASSERT_EQ(logFiles().size(), 1);
  EXPECT_EQ(logContents(), "");
}

TEST_F(RawView, LoggerThatCannotOpenIsReportedAndTheFilterGoesOn) {
  QFile blocker("logFile");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  std::ostringstream programLog;
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(
      std::make_shared<spdlog::logger>("program", std::make_shared<spdlog::sinks::ostream_sink_mt>(programLog)));
  setFilter(true);
  setSave(true);
  append(kGgaLine);
  setSave(false);
  spdlog::set_default_logger(previous);
  EXPECT_NE(programLog.str().find("An error occurred while initializing the logger: "), std::string::npos);
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]" + kGgaLine.left(kGgaLine.size() - 2) + "\n");
}

TEST_F(RawView, SwitchingTheFilterOffEndsSaving) {
  setFilter(true);
  setSave(true);
  append(kGgaLine);
  setFilter(false);
  EXPECT_FALSE(barButton("saveButton")->isChecked());
  append(kRmc);
  setFilter(true);
  append(kRmc);
  EXPECT_EQ(logContents(), "[09:30:12.045 ]" + kGgaLine);
}

TEST_F(RawView, MonospaceEndsInTheStateOfTheArgument) {
  const QFont initial = display->font();
  view->setMonospaceFont(true);
  EXPECT_TRUE(action(view.get(), "Monospace Font")->isChecked());
  EXPECT_EQ(display->font().family(), "Consolas");
  view->setMonospaceFont(true);
  EXPECT_EQ(display->font().family(), "Consolas");
  {
    Uart_MSG_View next;
    EXPECT_EQ(next.findChild<MSG_Display_UI*>()->font().family(), "Consolas");
  }
  view->setMonospaceFont(false);
  EXPECT_FALSE(action(view.get(), "Monospace Font")->isChecked());
  EXPECT_EQ(display->font(), initial);
}

TEST_F(RawView, WrapFollowsAutoWarp) {
  EXPECT_EQ(display->lineWrapMode(), QPlainTextEdit::NoWrap);
  action(view.get(), "Auto Warp")->trigger();
  EXPECT_EQ(display->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  Uart_MSG_View next;
  EXPECT_EQ(next.findChild<MSG_Display_UI*>()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(RawView, ActionsShortcutsAndToolBar) {
  const std::pair<const char*, const char*> shortcuts[] = {
      {"Show Tool", "Ctrl+Q"}, {"Search", "Ctrl+F"},      {"Copy", "Ctrl+C"},      {"Select All", "Ctrl+A"},
      {"Clear", "Ctrl+X"},     {"Pause", "Ctrl+P"},       {"Auto Scroll", "Ctrl+S"}, {"Auto Warp", "Ctrl+G"},
      {"Show Time", "Ctrl+T"}, {"Show RX", "Ctrl+R"},     {"Show TX", "Ctrl+O"},   {"Plain Mode", "Ctrl+L"},
      {"Monospace Font", "Ctrl+M"}, {"Show Script Send Dialog", "Ctrl+Alt+S"}};
  for (const auto& entry : shortcuts)
    EXPECT_EQ(action(view.get(), entry.first)->shortcut().toString(QKeySequence::PortableText), entry.second);
  QStringList toolBar;
  for (QAction* a : view->findChild<QToolBar*>()->actions()) toolBar << a->text();
  EXPECT_EQ(toolBar, QStringList({"Search", "Clear", "Pause", "Auto Scroll", "Auto Warp", "Show Time", "Show RX",
                                  "Show TX", "Plain Mode", "Show Script Send Dialog"}));
  EXPECT_TRUE(view->findChild<QToolBar*>()->isHidden());
  EXPECT_EQ(display->actions().size(), 14);
}

TEST_F(RawView, ClearActionKeepsThePartialFilterLineTheSlotDropsIt) {
  setFilter(true);
  append("$GPG");
  action(view.get(), "Clear")->trigger();
  append("GA\r\n");
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]$GPGGA\n");
  append("$GPG");
  view->clear();
  append("SV\r\n");
  EXPECT_EQ(filterPane->toPlainText(), "[09:30:12.045 ]SV\n");
}

// The dialog is made when first asked for, and the same one comes back each time.
TEST_F(RawView, TheScriptSenderOpensAsADialogAndClosingItUnchecksItsAction) {
  QAction* show = action(view.get(), "Show Script Send Dialog");
  EXPECT_EQ(view->findChild<Script_Send_UI*>(), nullptr);
  show->trigger();
  auto* sender = view->findChild<Script_Send_UI*>();
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->windowTitle(), "Script Send");
  EXPECT_TRUE(sender->isVisible());
  EXPECT_TRUE(sender->isWindow());
  sender->close();
  EXPECT_TRUE(sender->isHidden());
  EXPECT_FALSE(show->isChecked());
  show->trigger();
  EXPECT_TRUE(sender->isVisible());
  EXPECT_EQ(view->findChildren<Script_Send_UI*>().size(), 1);
  show->trigger();
  EXPECT_TRUE(sender->isHidden());
  // The sender's bytes leave through the view.
  QSignalSpy written(view.get(), &Uart_MSG_View::writeChanged);
  emit sender->writeChanged("AT\r\n");
  EXPECT_EQ(written.count(), 1);
}

}  // namespace
