// Outside text (a caster's reply, a child program's output) goes into a log pane as plain text: a pane that
// rendered it would turn markup in it into formatting or links.
#pragma once

#include <QString>

class QTextBrowser;

// The text at the pane's own cursor, as it comes: no line break added.
void insertPlainText(QTextBrowser* pane, const QString& text);
// The text as a new paragraph at the pane's end.
void appendPlainParagraph(QTextBrowser* pane, const QString& text);
