#include "checkable_image_table.h"

#include <QTableWidget>

#include "checkable_header_view.h"

namespace {
constexpr int kLongestSection = 600;
constexpr int kBoxHeight = 280;
}

CheckableImageTable::CheckableImageTable(QWidget* box, QTableWidget* table)
    : QObject(table), table(table), header(new QCheckableHeaderView(Qt::Horizontal, table)) {
  box->setFixedHeight(kBoxHeight);
  table->setHorizontalHeader(header);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setMaximumSectionSize(kLongestSection);
  table->setRowCount(0);
  // The header inverts its own box first (its slot was connected when it was built).
  connect(header, &QHeaderView::sectionClicked, this, &CheckableImageTable::headerClicked);
  connect(table, &QTableWidget::cellClicked, this, &CheckableImageTable::cellClicked);
}

void CheckableImageTable::fill(const QList<ImageRow>& rows) {
  if (rows.isEmpty()) return;
  table->clearContents();
  header->setFirstCheckState(true);
  table->setRowCount(rows.size());
  for (int row = 0; row < rows.size(); ++row) {
    const ImageRow& shown = rows[row];
    auto* box = new QTableWidgetItem;
    box->setCheckState(Qt::Checked);
    table->setItem(row, CheckBox, box);
    table->setItem(row, Name, new QTableWidgetItem(shown.name));
    table->setItem(row, BeginAddress, new QTableWidgetItem(shown.beginAddress));
    table->setItem(row, EndAddress, new QTableWidgetItem(shown.endAddress));
    table->setItem(row, AddressType, new QTableWidgetItem(shown.addressType));
    table->setItem(row, FilePath, new QTableWidgetItem(shown.filePath));
  }
  table->resizeColumnToContents(FilePath);
}

QList<int> CheckableImageTable::checkedRows() const {
  QList<int> rows;
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->item(row, CheckBox)->checkState() == Qt::Checked) rows << row;
  }
  return rows;
}

QString CheckableImageTable::text(int row, Column column) const { return table->item(row, column)->text(); }

void CheckableImageTable::headerClicked(int section) {
  if (section != CheckBox) return;
  const Qt::CheckState state = header->getFirstCheckState() ? Qt::Checked : Qt::Unchecked;
  for (int row = 0; row < table->rowCount(); ++row) table->item(row, CheckBox)->setCheckState(state);
}

void CheckableImageTable::cellClicked(int row, int column) {
  if (column != CheckBox) return;
  if (table->item(row, CheckBox)->checkState() != Qt::Unchecked) {
    if (checkedRows().size() == table->rowCount() && !header->getFirstCheckState()) header->setFirstCheckState(true);
  } else if (header->getFirstCheckState()) {
    header->setFirstCheckState(false);
  }
}
