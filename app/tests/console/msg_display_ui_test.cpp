#include "msg_display_ui.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

#include "search_bar.h"
#include "uart_filter_msg_ui.h"

namespace {

const QColor kSearch(0, 122, 204);
const QColor kReceive(41, 219, 112);
const QColor kTransmit(235, 50, 17);

// The colour the highlighter gives the character at `position` of the last non-empty line, or none.
QColor colourAt(const QTextDocument* document, int position) {
  QTextBlock block = document->lastBlock();
  while (block.text().isEmpty() && block.previous().isValid()) block = block.previous();
  QColor colour;
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (position >= range.start && position < range.start + range.length) colour = range.format.foreground().color();
  return colour;
}

struct Display {
  MSG_Display_UI display;
  Search_Bar* bar = display.findChild<Search_Bar*>();
  QToolButton* button(const char* name) { return bar->findChild<QToolButton*>(name); }
  void search(const QString& text) { bar->findChild<QComboBox*>()->setEditText(text); }
  void append(const QString& text) { display.appendStrs({"\n" + text}); }
  QColor colour(int position) { return colourAt(display.wholeDocument(), position); }
};

TEST(MsgDisplay, ColoursSearchTextAndDirectionMarks) {
  Display d;
  d.search("gga");
  d.append("[09:30:12.045 Uart Rx:0075 B] $GPGGA,1");
  EXPECT_EQ(d.colour(33), kSearch);    // G of GGA
  EXPECT_EQ(d.colour(19), kReceive);   // R of Rx
  EXPECT_EQ(d.colour(1), QColor());    // stamp
  d.search("Rx:00");
  d.append("[Uart Rx:0003 B] Tx rx");
  EXPECT_EQ(d.colour(6), kReceive);   // "Rx" inside the search match
  EXPECT_EQ(d.colour(8), kSearch);    // ":"
  EXPECT_EQ(d.colour(17), kTransmit);
  EXPECT_EQ(d.colour(20), QColor());  // "rx": the marks are case-sensitive
}

TEST(MsgDisplay, EmptySearchColoursNothingAndMatchCaseAppliesToNewLines) {
  Display d;
  d.append("$GPGGA");
  EXPECT_TRUE(d.display.wholeDocument()->lastBlock().layout()->formats().isEmpty());
  d.search("gga");
  d.append("$GPGGA");
  QSignalSpy matchCase(&d.display, &MSG_Display_UI::matchCaseChanged);
  d.button("matchCaseButton")->setChecked(true);
  EXPECT_EQ(matchCase.count(), 1);
  EXPECT_EQ(d.colour(3), kSearch);  // shown before: unchanged
  d.append("$GPGGA");
  EXPECT_EQ(d.colour(3), QColor());
  EXPECT_FALSE(d.display.searchExpression().patternOptions() & QRegularExpression::CaseInsensitiveOption);
  EXPECT_TRUE(d.display.searchExpression().patternOptions() & QRegularExpression::MultilineOption);
}

TEST(MsgDisplay, SearchBarAnnouncesTextAndFilter) {
  Display d;
  QSignalSpy text(&d.display, &MSG_Display_UI::searchTextChanged);
  QSignalSpy name(&d.display, &MSG_Display_UI::nameChanged);
  d.search("GGA");
  ASSERT_EQ(text.count(), 1);
  EXPECT_EQ(text.at(0).at(0).toString(), "GGA");
  EXPECT_EQ(name.at(0).at(0).toString(), "GGA");
  EXPECT_EQ(d.display.searchExpression().pattern(), "GGA");
  EXPECT_FALSE(d.display.getFilter());
  d.button("filterButton")->setChecked(true);
  EXPECT_TRUE(d.display.getFilter());
}

TEST(MsgDisplay, SavingLocksTheSearchAndFilterOffEndsSaving) {
  Display d;
  QSignalSpy save(&d.display, &MSG_Display_UI::saveChanged);
  d.button("saveButton")->setChecked(true);
  for (const char* name : {"matchCaseButton", "filterButton"}) EXPECT_FALSE(d.button(name)->isEnabled()) << name;
  EXPECT_FALSE(d.bar->findChild<QComboBox*>()->isEnabled());
  EXPECT_TRUE(d.button("saveButton")->isEnabled());
  d.button("saveButton")->setChecked(false);
  d.button("filterButton")->setChecked(true);
  d.button("saveButton")->setChecked(true);
  d.button("filterButton")->setEnabled(true);
  d.button("filterButton")->setChecked(false);
  EXPECT_FALSE(d.button("saveButton")->isChecked());
  ASSERT_EQ(save.count(), 4);
  EXPECT_FALSE(save.at(3).at(0).toBool());
}

TEST(MsgDisplay, AppendedStringsAreNeverMarkup) {
  Display d;
  d.display.appendStrs({"<b>bold</b>", " &amp;"});
  EXPECT_EQ(d.display.wholeDocument()->toPlainText(), "<b>bold</b> &amp;");
}

// Strings given to a display behind another page of a shown window are laid out only when it is read or comes
// to the front; it then holds the blocks that a display in front all along holds, whatever ends them, also a CR
// that ends one string before a LF that begins the next. A clear drops what it kept.
TEST(MsgDisplay, ADisplayBehindAnotherPageHoldsWhatADisplayInFrontHolds) {
  const QChar paragraph(QChar::ParagraphSeparator), frameStart(0xFDD0), frameEnd(0xFDD1);
  const QStringList strings = {"a\r\n", "b\r", "\nc", "d\r\re\n\r", QString("f") + paragraph + "g",
                               frameStart + QString("h") + frameEnd, QString(), "i\n\n", "j"};
  for (const bool bringToFront : {false, true}) {
    SCOPED_TRACE(bringToFront ? "brought to the front" : "read behind");
    QTabWidget front, back;
    auto* shown = new MSG_Display_UI;
    auto* behind = new MSG_Display_UI;
    front.addTab(shown, "front");
    back.addTab(new QWidget, "other");
    back.addTab(behind, "behind");
    front.show();
    back.show();
    for (MSG_Display_UI* display : {shown, behind}) {
      display->appendStrs({"dropped\r"});
      display->clearText();
      display->appendStrs(strings.mid(0, 3));
      for (const QString& text : strings.mid(3)) display->appendStrs({text});
    }
    const QPlainTextEdit* laidOut = behind;
    EXPECT_TRUE(laidOut->document()->isEmpty());
    EXPECT_EQ(behind->heldBlockCount(), shown->heldBlockCount());
    if (bringToFront) back.setCurrentIndex(1);
    const QTextDocument* document = bringToFront ? laidOut->document() : behind->wholeDocument();
    EXPECT_EQ(document->toPlainText(), shown->wholeDocument()->toPlainText());
    EXPECT_EQ(document->blockCount(), shown->heldBlockCount());
  }
}

TEST(MsgDisplay, SearchBarHiddenUntilShown) {
  Display d;
  EXPECT_TRUE(d.bar->isHidden());
  d.display.showSearch(true);
  EXPECT_FALSE(d.bar->isHidden());
  d.display.showSearch(false);
  EXPECT_TRUE(d.bar->isHidden());
}

TEST(FilterPane, NewPatternEmptiesThePaneAndColoursLaterLines) {
  Uart_Filter_MSG_UI pane;
  auto* text = pane.findChild<QPlainTextEdit*>();
  pane.appendFilterStr("$GPGGA,1\n");
  pane.setFilterPattern("gga");
  EXPECT_EQ(text->toPlainText(), "");
  pane.appendFilterStr("$GPGGA,2\n");
  EXPECT_EQ(colourAt(text->document(), 3), QColor(76, 201, 176));
  EXPECT_EQ(colourAt(text->document(), 7), QColor());
}

}  // namespace
