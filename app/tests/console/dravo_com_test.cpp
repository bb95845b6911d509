#include "dravo_com.h"

#include <QSignalSpy>
#include <QTabWidget>

#include "console_fixture.h"
#include "msg_display_ui.h"
#include "uart_msg_view.h"

namespace {

using console_test::blockText;
using console_test::chunk;

class ConsoleWindow : public console_test::ConsoleTest {};

TEST_F(ConsoleWindow, ComToolPageShowsChunksUntilClearAll) {
  DRAVO_COM window;
  auto* tabs = window.findChild<QTabWidget*>();
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), "Com Tool");
  auto* display = window.findChild<MSG_Display_UI*>();
  window.appendDatas(chunk("$GPGGA,1\r\n"));
  EXPECT_EQ(blockText(display, 1), "[09:30:12.045 Uart Rx:0010 B] $GPGGA,1");
  window.clearAll();
  EXPECT_EQ(display->toPlainText(), "");
}

TEST_F(ConsoleWindow, ForwardsEachWrittenByteStringOnce) {
  DRAVO_COM window;
  QSignalSpy written(&window, &DRAVO_COM::writeChanged);
  auto* view = window.findChild<Uart_MSG_View*>();
  emit view->writeChanged("AT\r\n");
  emit view->writeChanged("B");
  ASSERT_EQ(written.count(), 2);
  EXPECT_EQ(written.at(0).at(0).toByteArray(), "AT\r\n");
}

TEST_F(ConsoleWindow, MonospaceFollowsTheArgument) {
  DRAVO_COM window;
  auto* display = window.findChild<MSG_Display_UI*>();
  window.setMonospaceFont(true);
  EXPECT_EQ(display->font().family(), "Consolas");
  window.setMonospaceFont(false);
  EXPECT_NE(display->font().family(), "Consolas");
}

}  // namespace
