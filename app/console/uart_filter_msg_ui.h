// The filter pane: the complete console lines that match the search, with the search text coloured.
#pragma once

#include <QFrame>
#include <QRegularExpression>

#include "highlighting_rule.h"
#include "syntax_highlighter.h"

class QPlainTextEdit;

class Uart_Filter_MSG_UI : public QFrame {
  Q_OBJECT

 public:
  explicit Uart_Filter_MSG_UI(QWidget* parent = nullptr);
  ~Uart_Filter_MSG_UI() override;

  // Empties the pane, so a new search always starts with no lines.
  void setFilterPattern(const QString& pattern);
  QRegularExpression& filterExpression();

 public slots:
  // `str` brings its own line feed.
  void appendFilterStr(QString str);
  void clearFiler();
  void setAutoScroll(bool on);

 private:
  QPlainTextEdit* m_textPane;
  HighlightingRule m_filterRule;
  SyntaxHighlighter m_highlighter;
  bool m_autoScroll = true;
};
