// Rule-based colouring of a text document. The rules belong to the widget that adds them and must outlive
// the highlighting; the highlighter never frees them.
#pragma once

#include <QSyntaxHighlighter>
#include <QVector>

#include "highlighting_rule.h"

class SyntaxHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit SyntaxHighlighter(QTextDocument* document = nullptr);
  ~SyntaxHighlighter() override;

 public slots:
  void addRule(HighlightingRule* rule);

 protected:
  // Later rules win where matches overlap.
  void highlightBlock(const QString& text) override;

 private:
  QVector<HighlightingRule*> m_rules;
};
