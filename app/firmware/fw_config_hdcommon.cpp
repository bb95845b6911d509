#include "fw_config_hdcommon.h"

#include <QActionGroup>
#include <QFileDialog>

#include "ui_QFWConfig_HDCommon.h"

QFWConfig_HDCommon::QFWConfig_HDCommon(QWidget* parent) : QFWConfigBase(parent), ui(new Ui::QFWConfig_HDCommon) {
  ui->setupUi(this);
  auto* modes = new QActionGroup(this);
  modes->setExclusive(true);
  modes->addAction(ui->actionBOOT);
  modes->addAction(ui->actionUSER);
  ui->actionUSER->setChecked(true);
  connect(ui->pushButton, &QPushButton::clicked, this, &QFWConfig_HDCommon::selectFirmwareFile);
}

QFWConfig_HDCommon::~QFWConfig_HDCommon() { delete ui; }

QString QFWConfig_HDCommon::pathKey() { return QStringLiteral("%1_firmwarePath").arg(downloadMode()); }

QStringList QFWConfig_HDCommon::arguments(int, QString module, QString port, unsigned baud) {
  return {QStringLiteral("-m"), module, QStringLiteral("-f"), ui->lineEdit_firmware_path->text(),
          QStringLiteral("-b"), QString::number(baud), QStringLiteral("-t"), downloadMode(),
          QStringLiteral("-p"), port};
}

QString QFWConfig_HDCommon::downloadMode() {
  return ui->actionUSER->isChecked() ? QStringLiteral("user") : QStringLiteral("boot");
}

unsigned QFWConfig_HDCommon::downloadRate() { return fixedDownloadRate(); }

void QFWConfig_HDCommon::setConfigEnabled(bool on) {
  ui->actionBOOT->setEnabled(on);
  ui->actionUSER->setEnabled(on);
  ui->lineEdit_firmware_path->setEnabled(on);
  ui->pushButton->setEnabled(on);
}

void QFWConfig_HDCommon::loadSettings() { ui->lineEdit_firmware_path->setText(readSetting(pathKey()).toString()); }

void QFWConfig_HDCommon::saveSettings() { writeSetting(pathKey(), ui->lineEdit_firmware_path->text()); }

void QFWConfig_HDCommon::selectFirmwareFile() {
  const QString path = QFileDialog::getOpenFileName(this, QObject::tr("Select File"), QString(), tr("*.cyfm;;*"));
  if (!path.isEmpty()) ui->lineEdit_firmware_path->setText(path);
}
