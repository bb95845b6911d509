// The floating search bar of the console's text display: search text, "Match Case", "Enable Filter" and
// "Save File". The search text is always read as a regular expression.
#pragma once

#include <QFrame>
#include <QString>
#include <QToolButton>

namespace Ui {
class Search_Bar;
}

class Search_Bar : public QFrame {
  Q_OBJECT

 public:
  explicit Search_Bar(QWidget* parent = nullptr);
  ~Search_Bar() override;

  void hideSaveButton();
  void focusSearchBox();

 signals:
  void matchCaseChanged(bool on);
  void searchTextChanged(QString text);
  void regularExpressChanged(bool on);
  void filterChanged(bool on);
  void saveChanged(bool on);

 private:
  void onSaveToggled(bool on);

  Ui::Search_Bar* ui;
  // Kept out of the layout: it never shows and switches nothing, since the text is always an expression.
  QToolButton* m_regularExpressionButton;
};

// Lays `bar` over `host` at its top right, `topGap` below the top and left of the vertical scroll bar.
void floatAtTopRight(QWidget* host, Search_Bar* bar, int topGap);
