// The read-only text display of the console lines, with its floating search bar, the colouring of the search
// text and of the direction marks, and the search state that picks the lines of the filter pane. While the
// display is off the screen of a shown window (another page in front, the console closed), the lines given to
// it are kept and laid out when it comes to the screen or when someone reads it: a flood behind another page
// costs no layout. Its text is read through wholeDocument() only.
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
  // The document holding every line given to the display: kept lines are laid out first.
  QTextDocument* wholeDocument();
  // Blocks the document holds once the kept lines are laid out.
  int heldBlockCount() const;

 signals:
  void searchTextChanged(QString str);
  void matchCaseChanged(bool on);
  void filterChanged(bool on);
  void saveChanged(bool on);
  void nameChanged(QString name);
  // Kept lines were laid out: the display now ends where one on the screen all along would end.
  void keptLinesLaidOut();

 public slots:
  // Each string goes in at the end as it is, never as markup.
  void appendStrs(QStringList strings);
  void clearText();
  bool getFilter();
  void showSearch(bool visible);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // What reads or writes the document past the kept lines: wholeDocument, appendStrs and clearText stand in.
  using QPlainTextEdit::appendHtml;
  using QPlainTextEdit::appendPlainText;
  using QPlainTextEdit::blockCount;
  using QPlainTextEdit::clear;
  using QPlainTextEdit::document;
  using QPlainTextEdit::find;
  using QPlainTextEdit::insertPlainText;
  using QPlainTextEdit::setPlainText;
  using QPlainTextEdit::toPlainText;

  void onMatchCaseChanged(bool on);
  // Another page, or no console, is on the screen of a shown window.
  bool offScreen() const;
  void insertAtEnd(const QStringList& strings);
  void layOutKept();

  Search_Bar* m_searchBar;
  SyntaxHighlighter m_highlighter;
  HighlightingRule m_searchRule;
  HighlightingRule m_receiveRule;
  HighlightingRule m_transmitRule;
  bool m_filter = false;
  // The strings given while off the screen, each to be inserted on its own (a CR ending one and a LF starting
  // the next make two blocks, as they do on the screen), and the blocks they add.
  QStringList m_kept;
  int m_keptBlocks = 0;
};
