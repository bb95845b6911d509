// The read-only text display of the console lines, with its floating search bar, the colouring of the search
// text and of the direction marks, and the search state that picks the lines of the filter pane.
#pragma once

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>

#include "highlighting_rule.h"
#include "syntax_highlighter.h"

class Search_Bar;

class MSG_Display_UI : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MSG_Display_UI(QWidget* parent = nullptr);
  ~MSG_Display_UI() override;

  // The search text as an expression: case-insensitive unless "Match Case" is on, multi-line.
  const QRegularExpression& searchExpression() const;

 signals:
  void searchTextChanged(QString str);
  void matchCaseChanged(bool on);
  void filterChanged(bool on);
  void saveChanged(bool on);
  void nameChanged(QString name);

 public slots:
  void appendStrs(QStringList strings);
  bool getFilter();
  void showSearch(bool visible);

 private:
  void onMatchCaseChanged(bool on);

  Search_Bar* m_searchBar;
  SyntaxHighlighter m_highlighter;
  HighlightingRule m_searchRule;
  HighlightingRule m_receiveRule;
  HighlightingRule m_transmitRule;
  bool m_filter = false;
};
