// The packet table's rows: one per parsed frame, numbered in arrival order, filtered on arrival by the search
// text when the filter is on.
#pragma once

#include <QAbstractTableModel>
#include <QRegularExpression>
#include <QVector>

#include "table_view_s.h"

class Table_View_Model : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The key texts are the header texts.
  enum coloum_name { Index = 0, Time = 1, Protocol = 2, Type = 3, ASCII = 4, HEX = 5, Size = 6, Remark = 7 };
  Q_ENUM(coloum_name)

  explicit Table_View_Model(QObject* parent = nullptr);

  Q_INVOKABLE int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  Q_INVOKABLE int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display texts only.
  Q_INVOKABLE QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // A copy of the row; a default row for a row that does not exist.
  Q_INVOKABLE table_view_s table_data(int row) const;
  Q_INVOKABLE QVariant headerData(int section, Qt::Orientation orientation,
                                  int role = Qt::DisplayRole) const override;
  // Appends the rows that pass the filter, numbering them; they are moved out of `rows`, which keeps its size.
  using QAbstractTableModel::insertRows;
  Q_INVOKABLE void insertRows(QVector<table_view_s>& rows);
  // Removes every row and numbers from 0 again; the removed rows go to the row release when there is one.
  Q_INVOKABLE void clearAll();
  void setRowRelease(const PacketRowRelease& release) { rowRelease = release; }
  // The filter applies to rows that arrive later; rows already in the table stay.
  Q_INVOKABLE void setFilter(bool on);
  Q_INVOKABLE void setRugularStr(QString pattern);
  Q_INVOKABLE void setMatchCase(bool on);

 private:
  bool passes(const table_view_s& row) const;

  QVector<table_view_s> rows;
  qint64 nextIndex = 0;
  PacketRowRelease rowRelease;
  QRegularExpression filterExpression{QString(), QRegularExpression::CaseInsensitiveOption};
  bool filterOn = false;
};
