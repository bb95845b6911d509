#include "highlighting_rule.h"

#include <QBrush>
#include <QFont>

HighlightingRule makeHighlightingRule(const QString& pattern, QRegularExpression::PatternOptions options,
                                      const QColor& colour) {
  HighlightingRule rule;
  rule.pattern = QRegularExpression(pattern, options);
  rule.format.setForeground(QBrush(colour, Qt::SolidPattern));
  rule.format.setFontWeight(QFont::Bold);
  return rule;
}
