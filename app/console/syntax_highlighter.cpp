#include "syntax_highlighter.h"

namespace {
constexpr int kBoldWeight = 75;
}

HighlightingRule makeHighlightingRule(const QString& pattern, QRegularExpression::PatternOptions options,
                                      const QColor& colour) {
  HighlightingRule rule;
  rule.pattern = QRegularExpression(pattern, options);
  rule.format.setForeground(QBrush(colour, Qt::SolidPattern));
  rule.format.setFontWeight(kBoldWeight);
  return rule;
}

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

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
