// The stations of the last source table, one row each, for reading before a mount point is chosen.
#pragma once

#include <QDialog>
#include <QStringList>

class QStandardItemModel;

namespace Ui {
class Table_Of_NTRIP_Mount_Dialog;
}

class Table_Of_NTRIP_Mount_Dialog : public QDialog {
  Q_OBJECT

 public:
  explicit Table_Of_NTRIP_Mount_Dialog(QWidget* parent = nullptr);
  ~Table_Of_NTRIP_Mount_Dialog() override;

  void addRow(const QStringList& fields);
  // One row per station record of the source table.
  void addStations(const QString& sourceTable);
  QStandardItemModel* model() const { return items; }

 private:
  Ui::Table_Of_NTRIP_Mount_Dialog* ui;
  QStandardItemModel* items;
};
