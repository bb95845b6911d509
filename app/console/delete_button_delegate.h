// The drop-down list of a data input with a delete mark at the right end of each entry: a press on the mark
// removes the entry and reports the list that remains with its current entry.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class DeleteButtonDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kButtonWidth = 20;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void comboxItemChanged(QStringList records, int index);
};
