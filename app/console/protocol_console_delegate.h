// Draws the field trees of the console: names plain, every other column in italics, and the value column
// quoted in its own colour, without background or selection highlight.
#pragma once

#include <QStyledItemDelegate>

class Protocol_Console_Delegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kValueColumn = 1;
  static const QColor kValueColour;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
