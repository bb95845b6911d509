#include "msg_display_ui.h"

#include <QTextCursor>
#include <utility>

#include "console_font.h"
#include "search_bar.h"

namespace {
const QColor kSearchColour(0, 122, 204);
const QColor kReceiveColour(41, 219, 112);
const QColor kTransmitColour(235, 50, 17);
const QRegularExpression::PatternOptions kSearchOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
// The marks with which a text document opens and closes a frame; inserted as text, each ends a block.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// Blocks that inserting `text` at a document's end adds: one for every line feed, carriage return (a CR LF
// pair counts once), paragraph separator and frame mark, as the text cursor splits it.
int addedBlocks(const QString& text) {
  int blocks = 0;
  const int size = text.size();
  for (int i = 0; i < size; ++i) {
    const char16_t ch = text.at(i).unicode();
    if (ch == u'\r' && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) continue;
    if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator || ch == kFrameStart || ch == kFrameEnd) {
      ++blocks;
    }
  }
  return blocks;
}
}  // namespace

MSG_Display_UI::MSG_Display_UI(QWidget* parent)
    : QPlainTextEdit(parent),
      m_searchBar(new Search_Bar(this)),
      m_searchRule(makeHighlightingRule(QString(), kSearchOptions, kSearchColour)),
      m_receiveRule(makeHighlightingRule(QStringLiteral("Rx"), QRegularExpression::NoPatternOption, kReceiveColour)),
      m_transmitRule(
          makeHighlightingRule(QStringLiteral("Tx"), QRegularExpression::NoPatternOption, kTransmitColour)) {
  setFrameStyle(QFrame::NoFrame);
  setReadOnly(true);
  // The display only ever grows at its end; an undo history would keep every line twice.
  setUndoRedoEnabled(false);
  setContentsMargins(0, 0, 0, 0);
  setFont(consoleFont(font()));
  m_highlighter.setDocument(document());
  m_highlighter.addRule(&m_searchRule);
  m_highlighter.addRule(&m_receiveRule);
  m_highlighter.addRule(&m_transmitRule);

  m_searchBar->hide();
  connect(m_searchBar, &Search_Bar::searchTextChanged, this, [this](const QString& text) {
    m_searchRule.pattern.setPattern(text);
    emit searchTextChanged(text);
    emit nameChanged(text);
  });
  connect(m_searchBar, &Search_Bar::matchCaseChanged, this, &MSG_Display_UI::onMatchCaseChanged);
  connect(m_searchBar, &Search_Bar::filterChanged, this, [this](bool on) {
    emit filterChanged(on);
    m_filter = on;
  });
  connect(m_searchBar, &Search_Bar::saveChanged, this, &MSG_Display_UI::saveChanged);

  // The bar floats at the top right of the text, just left of the vertical scroll bar.
  floatAtTopRight(this, m_searchBar, 0);
}

MSG_Display_UI::~MSG_Display_UI() = default;


const QRegularExpression& MSG_Display_UI::searchExpression() const { return m_searchRule.pattern; }

QTextDocument* MSG_Display_UI::wholeDocument() {
  layOutKept();
  return document();
}

int MSG_Display_UI::heldBlockCount() const { return document()->blockCount() + m_keptBlocks; }

void MSG_Display_UI::appendStrs(QStringList strings) {
  if (!offScreen()) {
    insertAtEnd(strings);
    return;
  }
  for (const QString& text : qAsConst(strings)) m_keptBlocks += addedBlocks(text);
  m_kept += strings;
}

void MSG_Display_UI::clearText() {
  m_kept.clear();
  m_keptBlocks = 0;
  clear();
}

void MSG_Display_UI::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  layOutKept();
}

bool MSG_Display_UI::offScreen() const { return !isVisible() && window()->isVisible(); }

void MSG_Display_UI::insertAtEnd(const QStringList& strings) {
  // Always plain text: the strings may carry received bytes, which must never be read as markup. One edit
  // block: the document is laid out once for all of them, and this throw-away cursor does not lay out the last
  // line to find its own x position.
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  for (const QString& text : strings) cursor.insertText(text);
  cursor.endEditBlock();
}

void MSG_Display_UI::layOutKept() {
  if (m_kept.isEmpty()) return;
  const QStringList kept = std::exchange(m_kept, QStringList());
  m_keptBlocks = 0;
  insertAtEnd(kept);
  emit keptLinesLaidOut();
}

bool MSG_Display_UI::getFilter() { return m_filter; }

void MSG_Display_UI::showSearch(bool visible) {
  m_searchBar->setVisible(visible);
  if (visible) m_searchBar->focusSearchBox();
}

void MSG_Display_UI::onMatchCaseChanged(bool on) {
  emit matchCaseChanged(on);
  QRegularExpression::PatternOptions options = m_searchRule.pattern.patternOptions();
  options.setFlag(QRegularExpression::CaseInsensitiveOption, !on);
  m_searchRule.pattern.setPatternOptions(options);
}
