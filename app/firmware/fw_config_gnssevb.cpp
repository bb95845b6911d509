#include "fw_config_gnssevb.h"

#include <QActionGroup>
#include <QFileDialog>

#include "image_crc.h"
#include "ui_QFWConfig_GNSSEVB.h"

namespace {
const QString kMode = QStringLiteral("MCU_Upgrade");
}

QFWConfig_GNSSEVB::QFWConfig_GNSSEVB(QWidget* parent)
    : QFWConfigBase(parent), ui(new Ui::QFWConfig_GNSSEVB), rates(new QActionGroup(this)) {
  ui->setupUi(this);
  rates->setExclusive(true);
  for (QAction* action : {ui->action115200, ui->action460800, ui->action921600}) rates->addAction(action);
  ui->action460800->setChecked(true);
  keepChecked(ui->actionMCU_Upgrade);
  connect(ui->pushButton, &QPushButton::clicked, this, &QFWConfig_GNSSEVB::selectFirmwareFile);
  loadSettings();
  showFirmwareInfo(ui->lineEdit_firmware_path->text());
}

QFWConfig_GNSSEVB::~QFWConfig_GNSSEVB() { delete ui; }

QString QFWConfig_GNSSEVB::pathKey() { return QStringLiteral("%1_firmwarePath").arg(downloadMode()); }

QString QFWConfig_GNSSEVB::rateKey() { return QStringLiteral("%1_downloadrate").arg(downloadMode()); }

QStringList QFWConfig_GNSSEVB::arguments(int, QString module, QString port, unsigned) {
  saveSettings();
  return {QStringLiteral("-p"), port, QStringLiteral("-b"), QString::number(downloadRate()), QStringLiteral("-m"),
          module, QStringLiteral("-f"), ui->lineEdit_firmware_path->text()};
}

QString QFWConfig_GNSSEVB::downloadMode() { return kMode; }

unsigned QFWConfig_GNSSEVB::downloadRate() {
  for (QAction* action : rates->actions()) {
    if (action->isChecked()) return action->text().toUInt();
  }
  return 0;
}

void QFWConfig_GNSSEVB::setConfigEnabled(bool on) {
  for (QWidget* widget : std::initializer_list<QWidget*>{ui->menuBar, ui->pushButton, ui->label,
                                                         ui->lineEdit_firmware_path, ui->lineEdit_fw_CRC,
                                                         ui->lineEdit_fw_Size}) {
    widget->setEnabled(on);
  }
}

void QFWConfig_GNSSEVB::loadSettings() {
  ui->lineEdit_firmware_path->setText(readSetting(pathKey()).toString());
  // The first rate whose text holds the stored one: with none stored, the first of all.
  const QString stored = readSetting(rateKey()).toString();
  for (QAction* action : rates->actions()) {
    if (action->text().contains(stored)) {
      action->setChecked(true);
      break;
    }
  }
}

void QFWConfig_GNSSEVB::saveSettings() {
  writeSetting(pathKey(), ui->lineEdit_firmware_path->text());
  QAction* checked = rates->checkedAction();
  writeSetting(rateKey(), checked != nullptr ? checked->text() : QString());
}

void QFWConfig_GNSSEVB::selectFirmwareFile() {
  const QString path = QFileDialog::getOpenFileName(this, QObject::tr("Select File"), QString(), tr("*.bin;;*"));
  if (path.isEmpty()) return;
  ui->lineEdit_firmware_path->setText(path);
  showFirmwareInfo(path);
}

bool QFWConfig_GNSSEVB::showFirmwareInfo(QString path) {
  QString size;
  QString crc;
  if (!imageFacts(path, size, crc)) return false;
  ui->lineEdit_fw_CRC->setText(crc);
  ui->lineEdit_fw_Size->setText(size);
  return true;
}
