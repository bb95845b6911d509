#include "script_row_model.h"

#include <utility>

ScriptRowModel::ScriptRowModel(QObject* parent) : QAbstractListModel(parent) {}

int ScriptRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items.size());
}

QVariant ScriptRowModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (role == Qt::SizeHintRole) return rowSize;
  if (role == ItemRole) return QVariant::fromValue(item(index.row()).get());
  return {};
}

void ScriptRowModel::append(std::shared_ptr<DataItem> item) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  items.push_back(std::move(item));
  endInsertRows();
}

void ScriptRowModel::assign(std::vector<std::shared_ptr<DataItem>> rows) {
  beginResetModel();
  items = std::move(rows);
  endResetModel();
}

void ScriptRowModel::remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  items.erase(items.begin() + row);
  endRemoveRows();
}

void ScriptRowModel::clear() { assign({}); }
