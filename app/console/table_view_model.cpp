#include "table_view_model.h"

#include <QMetaEnum>
#include <algorithm>

#include "dv_global.h"

namespace {
const QString kRowTimeFormat = QStringLiteral("hh:mm:ss.zzz ");

QString protocolName(int protocol) {
  return QString::fromLatin1(QMetaEnum::fromType<dv_global::Protocol>().valueToKey(protocol));
}
}  // namespace

Table_View_Model::Table_View_Model(QObject* parent) : QAbstractTableModel(parent) {
  qRegisterMetaType<table_view_s>("table_view_s");
}

int Table_View_Model::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows.size(); }

int Table_View_Model::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : QMetaEnum::fromType<coloum_name>().keyCount();
}

QVariant Table_View_Model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows.size()) return {};
  const table_view_s& row = rows.at(index.row());
  switch (index.column()) {
    case Index:
      return row.Index;
    case Time:
      return row.Time.toString(kRowTimeFormat);
    case Protocol:
      return protocolName(row.Protocol);
    case Type:
      return row.Type;
    case ASCII:
      return QString::fromLatin1(row.data).trimmed();
    case HEX:
      return row.HEX;
    case Size:
      return row.Size;
    case Remark:
      return row.Remark;
    default:
      return {};
  }
}

table_view_s Table_View_Model::table_data(int row) const {
  return row >= 0 && row < rows.size() ? rows.at(row) : table_view_s();
}

QVariant Table_View_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  const QMetaEnum columns = QMetaEnum::fromType<coloum_name>();
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns.keyCount()) {
    return QString::fromLatin1(columns.valueToKey(section));
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool Table_View_Model::passes(const table_view_s& row) const {
  return filterExpression.match(row.HEX).hasMatch() ||
         filterExpression.match(QString::fromUtf8(row.data)).hasMatch();
}

void Table_View_Model::insertRows(QVector<table_view_s>& arrived) {
  // An expression that does not compile lets every row through.
  const bool filtering = filterOn && filterExpression.isValid();
  QVector<table_view_s*> kept;
  kept.reserve(arrived.size());
  for (table_view_s& row : arrived) {
    if (!filtering || passes(row)) kept.append(&row);
  }
  if (kept.isEmpty()) return;
  beginInsertRows(QModelIndex(), rows.size(), rows.size() + kept.size() - 1);
  // Room for a whole batch at once; the rows then move without growing the vector step by step.
  const int needed = rows.size() + kept.size();
  if (rows.capacity() < needed) rows.reserve(std::max(needed, 2 * rows.capacity()));
  for (table_view_s* row : qAsConst(kept)) {
    rows.append(std::move(*row));
    rows.last().Index = nextIndex++;
  }
  endInsertRows();
}

void Table_View_Model::clearAll() {
  if (rows.isEmpty()) return;
  beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
  QVector<table_view_s> removed;
  removed.swap(rows);
  nextIndex = 0;
  endRemoveRows();
  if (rowRelease) rowRelease(std::move(removed));
}

void Table_View_Model::setFilter(bool on) { filterOn = on; }

void Table_View_Model::setRugularStr(QString pattern) { filterExpression.setPattern(pattern); }

void Table_View_Model::setMatchCase(bool on) {
  QRegularExpression::PatternOptions options = filterExpression.patternOptions();
  options.setFlag(QRegularExpression::CaseInsensitiveOption, !on);
  filterExpression.setPatternOptions(options);
}
