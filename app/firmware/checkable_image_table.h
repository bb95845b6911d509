// The table of a firmware package's images on the AG3xxx and HD8120 pages: one row per image with a check box
// in front, under a header whose own check box checks or unchecks them all and follows the rows.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QCheckableHeaderView;
class QTableWidget;

// What one row shows after its check box.
struct ImageRow {
  QString name;
  QString beginAddress;
  QString endAddress;
  QString addressType;
  QString filePath;
};

class CheckableImageTable : public QObject {
  Q_OBJECT

 public:
  enum Column { CheckBox, Name, BeginAddress, EndAddress, AddressType, FilePath };

  // Installs the checkable header on `table` and follows its clicks; `box`, which holds the table, gets the
  // pages' height.
  CheckableImageTable(QWidget* box, QTableWidget* table);

  // Shows `rows`, all checked; no rows leave the table as it is.
  void fill(const QList<ImageRow>& rows);
  // The rows whose box is checked, from the top.
  QList<int> checkedRows() const;
  QString text(int row, Column column) const;

 private:
  void headerClicked(int section);
  void cellClicked(int row, int column);

  QTableWidget* table;
  QCheckableHeaderView* header;
};
