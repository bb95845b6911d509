#include "monitor_dialog.h"

#include <QShowEvent>
#include <cstring>

#include "lumo_rtk_decoder.h"
#include "monitor_text.h"
#include "ui_monitor_dialog.h"

namespace {

constexpr int kRefreshMs = 1000;
constexpr int kEpochComplete = 1;
enum View { BasicData = 0, ObsData = 1 };

void setRow(QTableWidget* table, int row, const QStringList& cells) {
  for (int column = 0; column < cells.size(); ++column) table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

}  // namespace

Monitor_Dialog::Monitor_Dialog(QWidget* parent) : QDialog(parent), ui(new Ui::Monitor_Dialog) {
  ui->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  initialiseDecoder();
  connect(&refreshTimer, &QTimer::timeout, this, &Monitor_Dialog::refresh_UI);
  currentView = ui->Type->currentIndex();
  refreshTimer.start(kRefreshMs);
}

Monitor_Dialog::~Monitor_Dialog() {
  LUMO_free_rtcm(&rtcm);
  delete ui;
}

void Monitor_Dialog::setGGA(const QString& gga) { ggaText = gga; }

void Monitor_Dialog::parseData(const QByteArray& bytes) {
  if (!decoderReady) return;
  for (const char byte : bytes) {
    if (LUMO_input_rtcm3(&rtcm, static_cast<uint8_t>(byte)) != kEpochComplete) continue;
    if (stationInfoFile.fileName().isEmpty() || !QFile::exists(stationInfoFile.fileName())) continue;
    if (stationInfoFile.open(QIODevice::Append)) {
      stationInfoFile.write(stationRow(rtcm));
      stationInfoFile.close();
    }
  }
}

void Monitor_Dialog::refresh_UI() {
  if (!isVisible()) return;
  fillTable();
}

void Monitor_Dialog::fillTable() {
  if (currentView == BasicData) updateBasicTable();
  else if (currentView == ObsData) updateObsTable();
  ui->Console->resizeRowsToContents();
  ui->Console->resizeColumnsToContents();
}

void Monitor_Dialog::init_Data() {
  // Freed first: a second initialisation would not release the arrays of the first.
  LUMO_free_rtcm(&rtcm);
  initialiseDecoder();
  if (isVisible()) fillTable();
}

void Monitor_Dialog::initialiseDecoder() {
  std::memset(&rtcm, 0, sizeof rtcm);
  decoderReady = LUMO_init_rtcm(&rtcm) == 1;
  // A decoder that could not be set up shows the empty state: a record of zeros without arrays.
  if (!decoderReady) std::memset(&rtcm, 0, sizeof rtcm);
}

void Monitor_Dialog::on_Type_currentIndexChanged(int index) {
  currentView = index;
  if (index == BasicData) {
    headerLabels = QStringList{tr("Parameter"), tr("Value")};
    ui->Console->setColumnCount(2);
    ui->Console->setRowCount(0);
    ui->Console->setHorizontalHeaderLabels(headerLabels);
  } else if (index == ObsData) {
    setupObsHeader();
  }
}

void Monitor_Dialog::showEvent(QShowEvent* event) {
  if (event->spontaneous()) return;
  on_Type_currentIndexChanged(ui->Type->currentIndex());
  event->accept();
}

void Monitor_Dialog::updateBasicTable() {
  const QVector<MonitorRow> rows = basicRows(rtcm, ggaText);
  ui->Console->setHorizontalHeaderLabels(headerLabels);
  ui->Console->setRowCount(rows.size());
  for (int row = 0; row < rows.size(); ++row) setRow(ui->Console, row, {rows.at(row).first, rows.at(row).second});
}

void Monitor_Dialog::setupObsHeader() {
  headerLabels = obsHeader();
  ui->Console->setColumnCount(kObsColumns);
  ui->Console->setRowCount(0);
  ui->Console->setHorizontalHeaderLabels(headerLabels);
}

void Monitor_Dialog::updateObsTable() {
  // One consistent copy; never more records than the decoder's array holds.
  QVector<LUMO_OBS_DATA_S> snapshot;
  if (rtcm.obs.data != nullptr) {
    const int count = qBound(0, rtcm.obs.n, rtcm.obs.nmax);
    snapshot = QVector<LUMO_OBS_DATA_S>(rtcm.obs.data, rtcm.obs.data + count);
  }
  ui->Console->setRowCount(snapshot.size());
  ui->Console->setColumnCount(kObsColumns);
  ui->Console->setHorizontalHeaderLabels(headerLabels);
  for (int row = 0; row < snapshot.size(); ++row) setRow(ui->Console, row, obsRow(snapshot.at(row)));
}
