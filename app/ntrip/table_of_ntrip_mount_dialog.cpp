#include "table_of_ntrip_mount_dialog.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "caster_reply.h"
#include "ui_table_of_ntrip_mount_dialog.h"

namespace {

const char* const kColumnTitles[] = {
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Name"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Source identifier"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Formats supported"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Formats details"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Carrier"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Navigation system"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Network"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Country"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Latitude"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Longitude"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "NMEA"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Solution"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Comperssion"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Fee"),
    QT_TRANSLATE_NOOP("Table_Of_NTRIP_Mount_Dialog", "Bit rate"),
};
constexpr int kColumnCount = sizeof kColumnTitles / sizeof kColumnTitles[0];

}  // namespace

Table_Of_NTRIP_Mount_Dialog::Table_Of_NTRIP_Mount_Dialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::Table_Of_NTRIP_Mount_Dialog), items(new QStandardItemModel(this)) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  items->setColumnCount(kColumnCount);
  QStringList titles;
  for (const char* title : kColumnTitles) titles << tr(title);
  items->setHorizontalHeaderLabels(titles);
  ui->tableView->setModel(items);
  ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

Table_Of_NTRIP_Mount_Dialog::~Table_Of_NTRIP_Mount_Dialog() { delete ui; }

void Table_Of_NTRIP_Mount_Dialog::addRow(const QStringList& fields) {
  QList<QStandardItem*> row;
  for (const QString& field : fields) row << new QStandardItem(field);
  items->appendRow(row);
}

void Table_Of_NTRIP_Mount_Dialog::addStations(const QString& sourceTable) {
  for (const QString& line : sourceTable.split(QLatin1Char('\n'))) {
    if (const auto row = ntrip::mountTableRow(line)) addRow(*row);
  }
}
