// The rows of the script sender: one DataItem each, in list order. The list shows an editing row widget only
// for the rows in view, so a script of any length costs one small item a row.
#pragma once

#include <QAbstractListModel>
#include <QSize>
#include <memory>
#include <vector>

#include "data_item.h"

class ScriptRowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The row's DataItem, as a DataItem pointer.
  static constexpr int ItemRole = Qt::UserRole;

  explicit ScriptRowModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The row size for Qt::SizeHintRole and the item for ItemRole; nothing else.
  QVariant data(const QModelIndex& index, int role) const override;

  // The item of row `row`, shared with the row's widget while it has one.
  const std::shared_ptr<DataItem>& item(int row) const { return items[static_cast<std::size_t>(row)]; }
  void append(std::shared_ptr<DataItem> item);
  // Every row in place of those there were, in one step.
  void assign(std::vector<std::shared_ptr<DataItem>> rows);
  void remove(int row);
  void clear();
  void setRowSize(const QSize& size) { rowSize = size; }
  const QSize& rowSizeHint() const { return rowSize; }

 private:
  std::vector<std::shared_ptr<DataItem>> items;
  QSize rowSize;
};
