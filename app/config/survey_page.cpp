// The survey-in page, which sets a receiver up as a base station: a survey-in of a chosen minimum duration
// followed through the receiver's status sentences, saved survey results, and a fixed base position typed as
// latitude, longitude and height or as ECEF coordinates. The first-row edits carry the latitude and the
// second-row ones the longitude. Nothing here writes into the log pane.
#include <QMessageBox>
#include <QStandardItemModel>
#include <algorithm>
#include <array>
#include <cmath>

#include "configuration_all.h"
#include "ui_configurationAll.h"

namespace {

constexpr const char* kSurveyInStart = "$PRVLSETRECVMODE,1,%1,0,0,0,0";
// Switches the receiver's survey-in status sentences on.
constexpr const char* kSurveyInStatusOn = "$PRVLCFGMSGRATE,W,PRVLSVINSTATUS,1,1*58\r\n";
constexpr const char* kFixedBase = "$PRVLSETRECVMODE,2,90,0,%1,%2,%3";
constexpr const char* kPointName = "Point #%1";
constexpr const char* kPercentFormat = "%1%";
constexpr int kPercentDecimals = 2;
constexpr int kProgressScale = 100;  // the bar counts hundredths of a percent
constexpr int kPositionDecimals = 8;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr int kSurveyingState = 0;  // any other state shows progress
constexpr int kSurveyedState = 2;
constexpr int kSavedPointRole = Qt::UserRole;

QString fixed(double value) { return QString::number(value, 'f', kPositionDecimals); }

// Text the validators let through but that is no number reads 0.
double number(const QLineEdit* edit) { return edit->text().toDouble(); }

// The first-row, second-row and third-row edits, then X, Y and Z.
void showPosition(const Cartesian& position, const Geodetic& radians, const std::array<QLineEdit*, 6>& edits) {
  edits[3]->setText(fixed(position.x));
  edits[4]->setText(fixed(position.y));
  edits[5]->setText(fixed(position.z));
  edits[0]->setText(fixed(radians.latitude * kRadiansToDegrees));
  edits[1]->setText(fixed(radians.longitude * kRadiansToDegrees));
  edits[2]->setText(fixed(radians.height));
}

}  // namespace

Geodetic configurationAll::ecefToLla(double x, double y, double z) { return ecefToGeodetic({x, y, z}); }

void configurationAll::llaToEcef(double latitude, double longitude, double height) {
  fixedBaseEcef = geodeticToEcef({latitude, longitude, height});
  ui->lineEdit_ManualX->setText(fixed(fixedBaseEcef.x));
  ui->lineEdit_ManualY->setText(fixed(fixedBaseEcef.y));
  ui->lineEdit_ManualZ->setText(fixed(fixedBaseEcef.z));
}

void configurationAll::showSavedPosition(double x, double y, double z) {
  showPosition({x, y, z}, ecefToLla(x, y, z),
               {ui->lineEdit_ManualLon, ui->lineEdit_ManualLat, ui->lineEdit_ManualAlt, ui->lineEdit_ManualX,
                ui->lineEdit_ManualY, ui->lineEdit_ManualZ});
}

void configurationAll::showSurveyInPosition(double x, double y, double z) {
  showPosition({x, y, z}, ecefToLla(x, y, z),
               {ui->lineEdit_AutoLongitude, ui->lineEdit_AutoLatitude, ui->lineEdit_AutoAltitude, ui->lineEdit_AutoX,
                ui->lineEdit_AutoY, ui->lineEdit_AutoZ});
}

void configurationAll::on_pushButton_AutoSurvey_clicked() {
  QString start = QString::fromLatin1(kSurveyInStart).arg(ui->lineEdit_miniDuration->text().toInt());
  appendChecksumLine(start);
  emit sendData(start.toLocal8Bit());
  emit sendData(QByteArray(kSurveyInStatusOn));
  for (QLineEdit* edit : {ui->lineEdit_AutoLongitude, ui->lineEdit_AutoLatitude, ui->lineEdit_AutoAltitude,
                          ui->lineEdit_AutoX, ui->lineEdit_AutoY, ui->lineEdit_AutoZ}) {
    edit->clear();
  }
}

void configurationAll::updatePRVLSVINSTATUS(LUMO_PRVLSVINSTATUS_O_T* reply) {
  double percent = 0.0;
  if (reply->state.value != kSurveyingState) {
    percent = reply->obs.value * kProgressScale / reply->cfg_dur.value;
    // No duration yet (or values out of all measure): nothing to show but the start.
    if (!std::isfinite(percent)) percent = 0.0;
  }
  // Beyond the bar's range the bar keeps its value; a value beyond an int's is not converted at all.
  const double value = percent * kProgressScale;
  if (value >= ui->progressBar->minimum() && value <= ui->progressBar->maximum()) {
    ui->progressBar->setValue(static_cast<int>(value));
  }
  ui->progressBar->setFormat(QString::fromLatin1(kPercentFormat).arg(percent, 0, 'f', kPercentDecimals));
  if (reply->state.value == kSurveyedState) {
    showSurveyInPosition(reply->mean_x.value, reply->mean_y.value, reply->mean_z.value);
  }
}

void configurationAll::on_pushButton_save_clicked() {
  registerSaveCoordinateType();
  auto* item = new QStandardItem(QString::fromLatin1(kPointName).arg(savedPointModel->rowCount()));
  savedPointModel->appendRow(item);
  SaveCoordinate point;
  point.lla[0] = ui->lineEdit_AutoLongitude->text();
  point.lla[1] = ui->lineEdit_AutoLatitude->text();
  point.lla[2] = ui->lineEdit_AutoAltitude->text();
  point.ecef[0] = ui->lineEdit_AutoX->text();
  point.ecef[1] = ui->lineEdit_AutoY->text();
  point.ecef[2] = ui->lineEdit_AutoZ->text();
  item->setData(QVariant::fromValue(point), kSavedPointRole);
}

void configurationAll::on_listView_doubleClicked(const QModelIndex& index) {
  const auto point = index.data(kSavedPointRole).value<SaveCoordinate>();
  ui->lineEdit_ManualLon->setText(point.lla[0]);
  ui->lineEdit_ManualLat->setText(point.lla[1]);
  ui->lineEdit_ManualAlt->setText(point.lla[2]);
  ui->lineEdit_ManualX->setText(point.ecef[0]);
  ui->lineEdit_ManualY->setText(point.ecef[1]);
  ui->lineEdit_ManualZ->setText(point.ecef[2]);
}

void configurationAll::on_pushButton_clear_Item_clicked() {
  const QModelIndex current = ui->listView->currentIndex();
  if (current.isValid()) savedPointModel->removeRow(current.row());
}

void configurationAll::on_radioButton_lla_clicked() { enableManualPosition(); }

void configurationAll::on_radioButton_xyz_clicked() { enableManualPosition(); }

void configurationAll::on_pushButton_assign_clicked() {
  // Nothing is sent while an edit of the chosen form is empty.
  const auto complete = [this](std::initializer_list<const QLineEdit*> edits) {
    if (std::none_of(edits.begin(), edits.end(), [](const QLineEdit* edit) { return edit->text().isEmpty(); })) {
      return true;
    }
    QMessageBox::warning(this, tr("Data Warning"), tr("Please enter the valid coordinates."), QMessageBox::Ok);
    return false;
  };
  if (ui->radioButton_lla->isChecked()) {
    if (!complete({ui->lineEdit_ManualLon, ui->lineEdit_ManualLat, ui->lineEdit_ManualAlt})) return;
    fixedBaseLla = {number(ui->lineEdit_ManualLon), number(ui->lineEdit_ManualLat), number(ui->lineEdit_ManualAlt)};
    llaToEcef(fixedBaseLla.latitude, fixedBaseLla.longitude, fixedBaseLla.height);
  }
  if (ui->radioButton_xyz->isChecked()) {
    if (!complete({ui->lineEdit_ManualX, ui->lineEdit_ManualY, ui->lineEdit_ManualZ})) return;
    fixedBaseEcef = {number(ui->lineEdit_ManualX), number(ui->lineEdit_ManualY), number(ui->lineEdit_ManualZ)};
    showSavedPosition(fixedBaseEcef.x, fixedBaseEcef.y, fixedBaseEcef.z);
  }
  QString command = QString::fromLatin1(kFixedBase)
                        .arg(ui->lineEdit_ManualX->text(), ui->lineEdit_ManualY->text(), ui->lineEdit_ManualZ->text());
  appendChecksumLine(command);
  emit sendData(command.toLocal8Bit());
}
