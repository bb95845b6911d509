#include "preferences_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QtDebug>

#include "dv_global.h"
#include "stream_log.h"
#include "ui_preferences_dialog.h"

namespace {

const QString kMapKey = QStringLiteral("TianDiMapKey");
const QString kDistinguishKey = QStringLiteral("DistinguishProtocol");

}  // namespace

Preferences_Dialog::Preferences_Dialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::Preferences_Dialog), settings(nullptr) {
  ui->setupUi(this);
  // Only letters and digits: the key goes into the map page's address.
  ui->lineEdit_mapKey->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Za-z]{0,%1}").arg(kMaxMapKeyLength)), ui->lineEdit_mapKey));
  for (QWidget* hidden : {static_cast<QWidget*>(ui->checkBox_P1), static_cast<QWidget*>(ui->checkBox_MTK),
                          static_cast<QWidget*>(ui->checkBox_CASIC), static_cast<QWidget*>(ui->checkBox_Broadcom),
                          static_cast<QWidget*>(ui->checkBox_RBX)}) {
    hidden->hide();
  }
  setWindowTitle(tr("Preferences"));
  setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowContextHelpButtonHint);
  settings = new QSettings(dv_global::instance()->configPath(), QSettings::IniFormat);
  on_listWidget_currentRowChanged(kLoadAllRow);
}

Preferences_Dialog::~Preferences_Dialog() {
  delete settings;
  delete ui;
}

void Preferences_Dialog::on_listWidget_currentRowChanged(int row) {
  qDebug() << "on_listWidget_currentRowChanged" << row;
  settings->sync();  // values other settings objects stored since
  ui->lineEdit_mapKey->setText(settings->value(kMapKey).toString());
  // "Other" sets the hidden boxes when it changes; the boxes after it in this list override that.
  const std::pair<QCheckBox*, const char*> boxes[] = {
      {ui->checkBox_MTK, "Parse_M"},  {ui->checkBox_Other, "Parse_Other"},    {ui->checkBox_CASIC, "Parse_C"},
      {ui->checkBox_RTCM, "Parse_RTCM"}, {ui->checkBox_NMEA, "Parse_NMEA"}, {ui->checkBox_Broadcom, "Parse_B"},
      {ui->checkBox_RBX, "Parse_V"}};
  for (const auto& [box, key] : boxes) box->setChecked(settings->value(QLatin1String(key), true).toBool());
  const bool bySize = settings->value(kLogTypeKey, true).toBool();
  ui->groupBox_Size->setChecked(bySize);
  ui->groupBox_Daily->setChecked(!bySize);
  const QString maxLog = settings->value(kMaxLogKey, kDefaultMaxLog).toString();
  for (int i = 0; i < ui->comboBox_LogSize->count(); ++i) {
    if (ui->comboBox_LogSize->itemText(i) == maxLog) ui->comboBox_LogSize->setCurrentIndex(i);
  }
  ui->timeEdit_Daily->setDateTime(
      settings->value(kDailyTimeKey, QDateTime::fromString(kDefaultDailyTime, kDailyTimeFormat)).toDateTime());
  ui->checkBox_addTimestamp->setChecked(settings->value(kAddTimestampKey, false).toBool());
  ui->checkBox_SplitProtocol->setChecked(settings->value(kDistinguishKey, false).toBool());
}

void Preferences_Dialog::on_checkBox_Other_stateChanged(int state) {
  const bool on = state != Qt::Unchecked;
  for (QCheckBox* box : {ui->checkBox_P1, ui->checkBox_RBX, ui->checkBox_MTK, ui->checkBox_CASIC, ui->checkBox_Broadcom}) {
    box->setChecked(on);
  }
}

void Preferences_Dialog::on_groupBox_Size_clicked(bool checked) {
  qDebug() << "on_groupBox_Size_clicked" << checked;
  ui->groupBox_Daily->setChecked(!checked);
}

void Preferences_Dialog::on_groupBox_Daily_clicked(bool checked) {
  qDebug() << "on_groupBox_Daily_clicked" << checked;
  ui->groupBox_Size->setChecked(!checked);
}

void Preferences_Dialog::on_buttonBox_clicked(QAbstractButton* button) {
  if (button != ui->buttonBox->button(QDialogButtonBox::Apply)) return;
  settings->sync();
  if (settings->value(kMapKey).toString() != ui->lineEdit_mapKey->text()) {
    settings->setValue(kMapKey, ui->lineEdit_mapKey->text());
    emit applyMapSettings();
  }
  const std::pair<const char*, QCheckBox*> stored[] = {
      {"Parse_M", ui->checkBox_MTK},   {"Parse_NMEA", ui->checkBox_NMEA},   {"Parse_Other", ui->checkBox_Other},
      {"Parse_RTCM", ui->checkBox_RTCM}, {"Parse_C", ui->checkBox_CASIC}, {"Parse_B", ui->checkBox_Broadcom},
      {"Parse_V", ui->checkBox_RBX}};
  for (const auto& [key, box] : stored) settings->setValue(QLatin1String(key), box->isChecked());
  settings->setValue(kLogTypeKey, ui->groupBox_Size->isChecked());
  settings->setValue(kMaxLogKey, ui->comboBox_LogSize->currentText());
  settings->setValue(kDailyTimeKey, ui->timeEdit_Daily->dateTime());
  settings->setValue(kAddTimestampKey, ui->checkBox_addTimestamp->isChecked());
  settings->setValue(kDistinguishKey, ui->checkBox_SplitProtocol->isChecked());
  settings->sync();
  emit applySettings();
}
