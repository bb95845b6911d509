#include "fw_config_kt5030.h"

#include <QActionGroup>
#include <QFileDialog>

#include "image_crc.h"
#include "ui_QFWConfig_KT5030.h"

namespace {
constexpr const char* kDownloadMode = "DL";
constexpr const char* kUpgradeMode = "UPG";
constexpr const char* kFirmwareKey = "%1_firmwarePath";
constexpr const char* kLoaderKey = "%1_loaderPath";
enum Page { DownloadPage, UpgradePage };
}  // namespace

QFWConfig_KT5030::QFWConfig_KT5030(QWidget* parent)
    : QFWConfigBase(parent), ui(new Ui::QFWConfig_KT5030), operations(new QActionGroup(this)) {
  ui->setupUi(this);
  operations->addAction(ui->actionDownload);
  operations->addAction(ui->actionUpgrade);
  ui->actionUpgrade->setChecked(true);
  ui->stackedWidget->setCurrentIndex(UpgradePage);
  connect(ui->actionDownload, &QAction::triggered, this, [this] { ui->stackedWidget->setCurrentIndex(DownloadPage); });
  connect(ui->actionUpgrade, &QAction::triggered, this, [this] { ui->stackedWidget->setCurrentIndex(UpgradePage); });
  connect(ui->pushButton_loader, &QPushButton::clicked, this, [this] { browseInto(ui->lineEdit_loader_path); });
  connect(ui->pushButton_fw_download, &QPushButton::clicked, this,
          [this] { browseInto(ui->lineEdit_fw_path_download); });
  connect(ui->pushButton_fw_upg, &QPushButton::clicked, this, [this] {
    const QString path = browseInto(ui->lineEdit_fw_upg);
    if (!path.isEmpty()) showFirmwareInfo(path);
  });
}

QFWConfig_KT5030::~QFWConfig_KT5030() { delete ui; }

QString QFWConfig_KT5030::key(const char* pattern, const char* mode) const {
  return QString::fromLatin1(pattern).arg(QLatin1String(mode));
}

QStringList QFWConfig_KT5030::arguments(int, QString module, QString port, unsigned) {
  saveSettings();
  const bool download = ui->actionDownload->isChecked();
  QStringList items{QStringLiteral("-p"), port};
  if (!download) items << QStringLiteral("-b") << QString::number(downloadRate());
  items << QStringLiteral("-m") << module;
  if (download) items << QStringLiteral("-L") << ui->lineEdit_loader_path->text();
  items << QStringLiteral("-f") << (download ? ui->lineEdit_fw_path_download : ui->lineEdit_fw_upg)->text();
  items << QStringLiteral("-t") << downloadMode();
  return items;
}

QString QFWConfig_KT5030::downloadMode() {
  return QLatin1String(ui->actionDownload->isChecked() ? kDownloadMode : kUpgradeMode);
}

unsigned QFWConfig_KT5030::downloadRate() { return fixedDownloadRate(); }

void QFWConfig_KT5030::setConfigEnabled(bool on) {
  ui->actionDownload->setEnabled(on);
  ui->actionUpgrade->setEnabled(on);
  const auto download = {static_cast<QWidget*>(ui->label_loader), static_cast<QWidget*>(ui->label_fw_download),
                         static_cast<QWidget*>(ui->lineEdit_loader_path),
                         static_cast<QWidget*>(ui->lineEdit_fw_path_download),
                         static_cast<QWidget*>(ui->pushButton_loader),
                         static_cast<QWidget*>(ui->pushButton_fw_download)};
  // The upgrade's browse button follows too, so that no file can be picked while the flasher runs.
  const auto upgrade = {static_cast<QWidget*>(ui->label_fw_upg), static_cast<QWidget*>(ui->lineEdit_fw_upg),
                        static_cast<QWidget*>(ui->lineEdit_upg_size), static_cast<QWidget*>(ui->lineEdit_upg_crc),
                        static_cast<QWidget*>(ui->pushButton_fw_upg)};
  for (QWidget* widget : ui->actionDownload->isChecked() ? download : upgrade) widget->setEnabled(on);
}

void QFWConfig_KT5030::loadSettings() {
  ui->lineEdit_fw_path_download->setText(readSetting(key(kFirmwareKey, kDownloadMode)).toString());
  ui->lineEdit_fw_upg->setText(readSetting(key(kFirmwareKey, kUpgradeMode)).toString());
  showFirmwareInfo(ui->lineEdit_fw_upg->text());
  ui->lineEdit_loader_path->setText(readSetting(key(kLoaderKey, kDownloadMode)).toString());
}

void QFWConfig_KT5030::saveSettings() {
  writeSetting(key(kFirmwareKey, kDownloadMode), ui->lineEdit_fw_path_download->text());
  writeSetting(key(kFirmwareKey, kUpgradeMode), ui->lineEdit_fw_upg->text());
  writeSetting(key(kLoaderKey, kDownloadMode), ui->lineEdit_loader_path->text());
}

bool QFWConfig_KT5030::showFirmwareInfo(QString path) {
  QString size;
  QString crc;
  if (!imageFacts(path, size, crc)) return false;
  ui->lineEdit_upg_crc->setText(crc);
  ui->lineEdit_upg_size->setText(size);
  return true;
}

QString QFWConfig_KT5030::browseInto(QLineEdit* edit) {
  const QString path = QFileDialog::getOpenFileName(this, QObject::tr("Select File"), QString(), tr("*.pkg;;*"));
  if (!path.isEmpty()) edit->setText(path);
  return path;
}
