#include "coordinate_converter_dialog.h"

#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>

#include "lumo_rtk_geometry.h"
#include "ui_coordinate_converter_dialog.h"
#include "wgs84_position.h"

namespace {
constexpr int kDegreeDecimals = 8;
constexpr int kMetreDecimals = 2;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kMinutesPerDegree = 60;

double valueOf(const QLineEdit* field) { return field->text().toDouble(); }
QString eightDecimals(double value) { return QString::number(value, 'f', kDegreeDecimals); }
QString metresText(double value) { return QString::number(value, 'f', kMetreDecimals); }
// Adding 0 turns a negative zero into zero: an integer has no "-0".
QString wholeText(double value) { return QString::number(std::trunc(value) + 0.0, 'f', 0); }
}  // namespace

CoordinateConverterDialog::CoordinateConverterDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::CoordinateConverterDialog) {
  ui->setupUi(this);
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d+(\\.\\d+)?$")), this);
  for (QLineEdit* field : allFields() + QList<QLineEdit*>{ui->lineEdit_lat1, ui->lineEdit_lon1, ui->lineEdit_lat2,
                                                           ui->lineEdit_lon2}) {
    field->setValidator(validator);
  }
  ui->lineEdit_answerLine->hide();
}

CoordinateConverterDialog::~CoordinateConverterDialog() { delete ui; }

QList<QLineEdit*> CoordinateConverterDialog::fieldsOf(Form form) const {
  switch (form) {
    case Degrees:
      return {ui->lineEdit_DLat, ui->lineEdit_DLon, ui->lineEdit_DHgt};
    case DegreesMinutes:
      return {ui->lineEdit_LDLat, ui->lineEdit_LMLat, ui->lineEdit_LDLon, ui->lineEdit_LMLon, ui->lineEdit_LDHgt};
    case DegreesMinutesSeconds:
      return {ui->lineEdit_LHDLat, ui->lineEdit_LHMLat, ui->lineEdit_LHSLat, ui->lineEdit_LHDLon,
              ui->lineEdit_LHMLon, ui->lineEdit_LHSLon, ui->lineEdit_LHDHgt};
    default:
      return {ui->lineEdit_X, ui->lineEdit_Y, ui->lineEdit_Z};
  }
}

QList<QLineEdit*> CoordinateConverterDialog::allFields() const {
  QList<QLineEdit*> fields;
  for (int form = Degrees; form < FormCount; ++form) fields += fieldsOf(static_cast<Form>(form));
  return fields;
}

void CoordinateConverterDialog::enableCheckedForm() {
  const QRadioButton* buttons[FormCount] = {ui->radioButton_LLHD, ui->radioButton_LLHDM, ui->radioButton_LLHDMS,
                                            ui->radioButton_ECEF};
  int checked = -1;
  for (int form = Degrees; form < FormCount; ++form) {
    if (buttons[form]->isChecked()) checked = form;
  }
  if (checked < 0) return;
  for (int form = Degrees; form < FormCount; ++form) {
    for (QLineEdit* field : fieldsOf(static_cast<Form>(form))) field->setEnabled(form == checked);
  }
}

void CoordinateConverterDialog::on_radioButton_LLHD_clicked() { enableCheckedForm(); }
void CoordinateConverterDialog::on_radioButton_LLHDM_clicked() { enableCheckedForm(); }
void CoordinateConverterDialog::on_radioButton_ECEF_clicked() { enableCheckedForm(); }
void CoordinateConverterDialog::on_radioButton_LLHDMS_clicked() { enableCheckedForm(); }

void CoordinateConverterDialog::on_pushButton_Apply_clicked() {
  const auto anyText = [](const QList<QLineEdit*>& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const QLineEdit* field) { return !field->text().isEmpty(); });
  };
  // The first checked form with any text is converted; empty fields count as 0.
  if (ui->radioButton_LLHD->isChecked() && anyText(fieldsOf(Degrees))) {
    fromDegrees();
  } else if (ui->radioButton_LLHDM->isChecked() && anyText(fieldsOf(DegreesMinutes))) {
    fromDegreesMinutes();
  } else if (ui->radioButton_LLHDMS->isChecked() && anyText(fieldsOf(DegreesMinutesSeconds))) {
    fromDegreesMinutesSeconds();
  } else if (ui->radioButton_ECEF->isChecked() && anyText(fieldsOf(Ecef))) {
    fromEcef();
  }
  // Filled fields are left open for editing in any form until the next choice of a form.
  const QList<QLineEdit*> fields = allFields();
  if (anyText(fields)) {
    for (QLineEdit* field : fields) field->setEnabled(true);
  }
}

void CoordinateConverterDialog::writeEcef(double latitude, double longitude, double height) {
  const double position[3] = {latitude * kDegreesToRadians, longitude * kDegreesToRadians, height};
  double ecef[3] = {};
  LUMO_pos2ecef(position, ecef);
  ui->lineEdit_X->setText(metresText(ecef[0]));
  ui->lineEdit_Y->setText(metresText(ecef[1]));
  ui->lineEdit_Z->setText(metresText(ecef[2]));
}

void CoordinateConverterDialog::fromDegrees() {
  writeEcef(valueOf(ui->lineEdit_DLat), valueOf(ui->lineEdit_DLon), valueOf(ui->lineEdit_DHgt));
  minutesFromDegrees();
  secondsFromMinutes();
}

void CoordinateConverterDialog::fromDegreesMinutes() {
  const double latitude = valueOf(ui->lineEdit_LDLat) + valueOf(ui->lineEdit_LMLat) / kMinutesPerDegree;
  const double longitude = valueOf(ui->lineEdit_LDLon) + valueOf(ui->lineEdit_LMLon) / kMinutesPerDegree;
  writeEcef(latitude, longitude, valueOf(ui->lineEdit_LDHgt));
  ui->lineEdit_DLat->setText(eightDecimals(latitude));
  ui->lineEdit_DLon->setText(eightDecimals(longitude));
  ui->lineEdit_DHgt->setText(ui->lineEdit_LDHgt->text());
  secondsFromMinutes();
}

void CoordinateConverterDialog::fromDegreesMinutesSeconds() {
  const double latMinutes = valueOf(ui->lineEdit_LHMLat) + valueOf(ui->lineEdit_LHSLat) / kMinutesPerDegree;
  const double lonMinutes = valueOf(ui->lineEdit_LHMLon) + valueOf(ui->lineEdit_LHSLon) / kMinutesPerDegree;
  const double latitude = valueOf(ui->lineEdit_LHDLat) + latMinutes / kMinutesPerDegree;
  const double longitude = valueOf(ui->lineEdit_LHDLon) + lonMinutes / kMinutesPerDegree;
  writeEcef(latitude, longitude, valueOf(ui->lineEdit_LHDHgt));
  ui->lineEdit_DLat->setText(eightDecimals(latitude));
  ui->lineEdit_DLon->setText(eightDecimals(longitude));
  ui->lineEdit_DHgt->setText(ui->lineEdit_LHDHgt->text());
  ui->lineEdit_LDLat->setText(ui->lineEdit_LHDLat->text());
  ui->lineEdit_LDLon->setText(ui->lineEdit_LHDLon->text());
  ui->lineEdit_LMLat->setText(eightDecimals(latMinutes));
  ui->lineEdit_LMLon->setText(eightDecimals(lonMinutes));
  ui->lineEdit_LDHgt->setText(ui->lineEdit_LHDHgt->text());
}

void CoordinateConverterDialog::fromEcef() {
  const wgs84::Geodetic position =
      wgs84::fromEcef(valueOf(ui->lineEdit_X), valueOf(ui->lineEdit_Y), valueOf(ui->lineEdit_Z));
  ui->lineEdit_DLat->setText(eightDecimals(position.latitude));
  ui->lineEdit_DLon->setText(eightDecimals(position.longitude));
  ui->lineEdit_DHgt->setText(metresText(position.height));
  minutesFromDegrees();
  secondsFromMinutes();
}

// Whole degrees and minutes are truncated toward zero, so both parts keep the sign.
void CoordinateConverterDialog::minutesFromDegrees() {
  const double latitude = valueOf(ui->lineEdit_DLat), longitude = valueOf(ui->lineEdit_DLon);
  ui->lineEdit_LDLat->setText(wholeText(latitude));
  ui->lineEdit_LDLon->setText(wholeText(longitude));
  ui->lineEdit_LMLat->setText(eightDecimals((latitude - std::trunc(latitude)) * kMinutesPerDegree));
  ui->lineEdit_LMLon->setText(eightDecimals((longitude - std::trunc(longitude)) * kMinutesPerDegree));
  ui->lineEdit_LDHgt->setText(ui->lineEdit_DHgt->text());
}

void CoordinateConverterDialog::secondsFromMinutes() {
  const double latMinutes = valueOf(ui->lineEdit_LMLat), lonMinutes = valueOf(ui->lineEdit_LMLon);
  ui->lineEdit_LHDLat->setText(ui->lineEdit_LDLat->text());
  ui->lineEdit_LHDLon->setText(ui->lineEdit_LDLon->text());
  ui->lineEdit_LHMLat->setText(wholeText(latMinutes));
  ui->lineEdit_LHMLon->setText(wholeText(lonMinutes));
  ui->lineEdit_LHSLat->setText(eightDecimals((latMinutes - std::trunc(latMinutes)) * kMinutesPerDegree));
  ui->lineEdit_LHSLon->setText(eightDecimals((lonMinutes - std::trunc(lonMinutes)) * kMinutesPerDegree));
  ui->lineEdit_LHDHgt->setText(ui->lineEdit_DHgt->text());
}

void CoordinateConverterDialog::on_pushButton_Clear_clicked() {
  for (QLineEdit* field : allFields()) field->clear();
}

void CoordinateConverterDialog::on_pushButton_WorkOut_clicked() {
  const double km = wgs84::sphericalDistanceKm(valueOf(ui->lineEdit_lat1), valueOf(ui->lineEdit_lon1),
                                               valueOf(ui->lineEdit_lat2), valueOf(ui->lineEdit_lon2));
  ui->lineEdit_answerSpherical->setText(eightDecimals(km));
}

void CoordinateConverterDialog::on_pushButton_Clear_2_clicked() {
  for (QLineEdit* field : {ui->lineEdit_lat1, ui->lineEdit_lat2, ui->lineEdit_lon1, ui->lineEdit_lon2,
                           ui->lineEdit_answerLine, ui->lineEdit_answerSpherical}) {
    field->clear();
  }
}
