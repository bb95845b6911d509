// One colouring rule of the console's text panes.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QRegularExpression>
#include <QTextCharFormat>

struct HighlightingRule {
  QRegularExpression pattern;  // an empty pattern colours nothing
  QTextCharFormat format;
};

Q_DECLARE_METATYPE(HighlightingRule)

// A rule with `pattern` drawn bold in `colour`.
HighlightingRule makeHighlightingRule(const QString& pattern, QRegularExpression::PatternOptions options,
                                      const QColor& colour);
