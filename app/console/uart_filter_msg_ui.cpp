#include "uart_filter_msg_ui.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "console_font.h"

namespace {
const QColor kFilterColour(76, 201, 176);
}

Uart_Filter_MSG_UI::Uart_Filter_MSG_UI(QWidget* parent)
    : QFrame(parent),
      m_textPane(new QPlainTextEdit(this)),
      m_filterRule(makeHighlightingRule(
          QString(), QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption, kFilterColour)) {
  setFrameStyle(QFrame::NoFrame);
  setContentsMargins(0, 0, 0, 0);
  m_textPane->setReadOnly(true);
  m_textPane->setUndoRedoEnabled(false);
  m_textPane->setFrameStyle(QFrame::NoFrame);
  m_textPane->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_textPane->setFont(consoleFont(m_textPane->font()));
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_textPane, 1);
  m_highlighter.setDocument(m_textPane->document());
  m_highlighter.addRule(&m_filterRule);
}

Uart_Filter_MSG_UI::~Uart_Filter_MSG_UI() = default;

void Uart_Filter_MSG_UI::setFilterPattern(const QString& pattern) {
  clearFiler();
  m_filterRule.pattern.setPattern(pattern);
}

QRegularExpression& Uart_Filter_MSG_UI::filterExpression() { return m_filterRule.pattern; }

void Uart_Filter_MSG_UI::appendFilterStr(QString str) {
  QTextCursor cursor(m_textPane->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(str);
  if (m_autoScroll) m_textPane->moveCursor(QTextCursor::End);
}

void Uart_Filter_MSG_UI::clearFiler() { m_textPane->clear(); }

void Uart_Filter_MSG_UI::setAutoScroll(bool on) { m_autoScroll = on; }
