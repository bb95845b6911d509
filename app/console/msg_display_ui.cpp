#include "msg_display_ui.h"

#include <QTextCursor>

#include "console_font.h"
#include "search_bar.h"

namespace {
const QColor kSearchColour(0, 122, 204);
const QColor kReceiveColour(41, 219, 112);
const QColor kTransmitColour(235, 50, 17);
const QRegularExpression::PatternOptions kSearchOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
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

void MSG_Display_UI::appendStrs(QStringList strings) {
  // Always plain text: the strings may carry received bytes, which must never be read as markup.
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  for (const QString& text : qAsConst(strings)) {
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
  }
  cursor.endEditBlock();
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
