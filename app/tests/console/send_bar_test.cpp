// The console's send bar: the checksum written while the user types, what Return sends, and the history.
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "console_fixture.h"
#include "delete_button_delegate.h"
#include "dravo_com.h"
#include "screens.h"
#include "send_row.h"
#include "wait_bound.h"

namespace {

using console_test::chooseSettings;
using console_test::dataInput;

class SendBar : public console_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    window = std::make_unique<DRAVO_COM>();
    bar = window->sendBar();
    input = dataInput(bar);
  }
  QStringList history() const {
    return QSettings(dv_global::instance()->configPath(), QSettings::IniFormat)
        .value(QStringLiteral("QConsole/Script_Send_Item"))
        .toStringList();
  }

  std::unique_ptr<DRAVO_COM> window;
  Script_Send_Item* bar = nullptr;
  QTextInput* input = nullptr;
};

TEST_F(SendBar, AnNmeaSentenceGetsItsChecksumAsItsStarIsTyped) {
  chooseSettings(bar, dv_global::Ascii, DataItem::ChecksumNMEA, 3);
  QTest::keyClicks(input, "$ABC,1");
  EXPECT_EQ(input->currentText(), "$ABC,1");
  QTest::keyClicks(input, "*");
  EXPECT_EQ(input->currentText(), "$ABC,1*5D");
  // Nothing is typed after the checksum.
  QTest::keyClicks(input, "7");
  EXPECT_EQ(input->currentText(), "$ABC,1*5D");
  // Backspace takes the star with the digits; the star typed again brings them back.
  input->lineEdit()->end(false);
  QTest::keyClick(input, Qt::Key_Backspace);
  EXPECT_EQ(input->currentText(), "$ABC,1");
  QTest::keyClicks(input, "2*");
  EXPECT_EQ(input->currentText(), "$ABC,12*6F");
  window->resize(900, 300);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), dravo_test::kWaitMs));
  EXPECT_TRUE(saveScreen(bar, QStringLiteral("send-bar-nmea-checksum")));

  QSignalSpy written(window.get(), &DRAVO_COM::writeChanged);
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_EQ(written.count(), 1);
  EXPECT_EQ(written.at(0).at(0).toByteArray(), "$ABC,12*6F\r\n");
  // The keypad's Enter does not send.
  QTest::keyClick(input, Qt::Key_Enter);
  EXPECT_EQ(written.count(), 1);
}

TEST_F(SendBar, SentTextsAreKeptNewestFirstAndOnlyOnce) {
  for (const char* text : {"first", "second", "first"}) {
    input->setEditText(QString::fromLatin1(text));
    QTest::keyClick(input, Qt::Key_Return);
  }
  EXPECT_EQ(history(), QStringList({"second", "first"}));
  DRAVO_COM next;
  QTextInput* nextInput = dataInput(next.sendBar());
  EXPECT_EQ(nextInput->count(), 2);
  EXPECT_EQ(nextInput->itemText(0), "second");
  EXPECT_TRUE(nextInput->currentText().isEmpty());
}

TEST_F(SendBar, AnItemWithoutBytesSendsNothingButStillWaitsItsDelay) {
  constexpr int kDelayMs = 60;
  console_test::rowSetting<QSpinBox>(bar, "delayBox")->setValue(kDelayMs);
  QSignalSpy written(window.get(), &DRAVO_COM::writeChanged);
  QElapsedTimer clock;
  clock.start();
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_GE(clock.elapsed(), kDelayMs);
  EXPECT_EQ(written.count(), 0);
}

TEST_F(SendBar, AHistoryEntryRemovedOnItsMarkLeavesTheNeighbourCurrentAndTheListStored) {
  struct Case {
    int entries;
    int current;
    int removed;
    int currentAfter;
  } cases[] = {{5, 2, 2, 1}, {5, 0, 0, 0}, {5, 3, 1, 2}, {5, 1, 3, 1}, {1, 0, 0, -1}};
  for (const Case& c : cases) {
    input->clear();
    for (int i = 0; i < c.entries; ++i) input->addItem(QStringLiteral("cmd%1").arg(i));
    input->setCurrentIndex(c.current);
    QAbstractItemView* list = input->view();
    auto* delegate = qobject_cast<DeleteButtonDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    option.widget = list;
    option.rect = QRect(0, 0, 300, 20);
    // A press left of the mark is an ordinary pick.
    QMouseEvent pick(QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    delegate->editorEvent(&pick, list->model(), option, list->model()->index(c.removed, 0));
    ASSERT_EQ(input->count(), c.entries);
    QMouseEvent mark(QEvent::MouseButtonPress, {290, 10}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(delegate->editorEvent(&mark, list->model(), option, list->model()->index(c.removed, 0)));
    EXPECT_EQ(input->count(), c.entries - 1) << c.removed;
    EXPECT_EQ(input->currentIndex(), c.currentAfter) << c.current << " " << c.removed;
    EXPECT_EQ(history().size(), c.entries - 1);
    EXPECT_FALSE(history().contains(QStringLiteral("cmd%1").arg(c.removed)));
  }
}

}  // namespace
