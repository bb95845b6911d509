#include "syntax_highlighter.h"

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  qRegisterMetaType<HighlightingRule>("HighlightingRule");
}

SyntaxHighlighter::~SyntaxHighlighter() = default;

void SyntaxHighlighter::addRule(HighlightingRule* rule) { m_rules.append(rule); }

void SyntaxHighlighter::highlightBlock(const QString& text) {
  for (const HighlightingRule* rule : qAsConst(m_rules)) {
    // An unfinished expression (the user is still typing) colours nothing, without a warning per block.
    if (rule->pattern.pattern().isEmpty() || !rule->pattern.isValid()) continue;
    QRegularExpressionMatchIterator matches = rule->pattern.globalMatch(text);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      setFormat(match.capturedStart(), match.capturedLength(), rule->format);
    }
  }
}
