#include "plain_text_pane.h"

#include <QTextBrowser>
#include <QTextCursor>

void insertPlainText(QTextBrowser* pane, const QString& text) { pane->textCursor().insertText(text); }

void appendPlainParagraph(QTextBrowser* pane, const QString& text) {
  QTextCursor cursor(pane->document());
  cursor.movePosition(QTextCursor::End);
  if (!pane->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(text);
}
