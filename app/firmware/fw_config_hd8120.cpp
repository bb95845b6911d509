#include "fw_config_hd8120.h"

#include <QFileDialog>
#include <QMap>

#include "checkable_image_table.h"
#include "flasher_files.h"
#include "ui_QFWConfig_HD8120.h"

namespace {

// The two images a download carries; other types are not sent.
constexpr quint32 kMasterImage = 2;
constexpr quint32 kSlaveImage = 4;

QString hexText(quint32 value) { return QStringLiteral("0x") + QString::number(value, dv::kHexBase).toUpper(); }

}  // namespace

QFWConfig_HD8120::QFWConfig_HD8120(QWidget* parent) : QFWConfigBase(parent), ui(new Ui::QFWConfig_HD8120) {
  ui->setupUi(this);
  table = new CheckableImageTable(ui->groupBox, ui->tableWidget);
  keepChecked(ui->actionUpgrade);
  connect(ui->pushButton_2, &QPushButton::clicked, this, &QFWConfig_HD8120::selectConfigFile);
  loadSettings();
}

QFWConfig_HD8120::~QFWConfig_HD8120() { delete ui; }

QString QFWConfig_HD8120::pathKey() { return QStringLiteral("%1_firmwarePath").arg(downloadMode()); }

QStringList QFWConfig_HD8120::arguments(int, QString module, QString port, unsigned baud) {
  saveSettings();
  QStringList items{QStringLiteral("-p"), port, QStringLiteral("-b"), QString::number(baud), QStringLiteral("-m"),
                    module};
  // The path of each checked image type; a lower row of the same type wins.
  QMap<quint32, QString> paths;
  for (int row : table->checkedRows()) {
    const quint32 type = table->text(row, CheckableImageTable::AddressType).toUInt(nullptr, dv::kHexBase);
    if (type == kMasterImage || type == kSlaveImage) paths[type] = table->text(row, CheckableImageTable::FilePath);
  }
  QString downloadType;
  if (paths.size() == 2) {
    items << QStringLiteral("-f") << paths.value(kMasterImage) << QStringLiteral("-s") << paths.value(kSlaveImage);
    downloadType = QStringLiteral("all_user");
  } else if (paths.size() == 1) {
    items << QStringLiteral("-f") << paths.first();
    downloadType = paths.firstKey() == kMasterImage ? QStringLiteral("master_user") : QStringLiteral("slave_user");
  }
  items << QStringLiteral("-t") << downloadType;
  return items;
}

QString QFWConfig_HD8120::downloadMode() { return {}; }

unsigned QFWConfig_HD8120::downloadRate() { return fixedDownloadRate(); }

void QFWConfig_HD8120::setConfigEnabled(bool on) {
  for (QWidget* widget : std::initializer_list<QWidget*>{ui->label_2, ui->lineEdit_firmware_path_2,
                                                         ui->pushButton_2, ui->tableWidget}) {
    widget->setEnabled(on);
  }
}

void QFWConfig_HD8120::loadSettings() {
  ui->lineEdit_firmware_path_2->setText(readSetting(pathKey()).toString());
  showConfig(readConfigFile(ui->lineEdit_firmware_path_2->text()));
}

void QFWConfig_HD8120::saveSettings() { writeSetting(pathKey(), ui->lineEdit_firmware_path_2->text()); }

QList<HdRomEntry> QFWConfig_HD8120::readConfigFile(QString path) { return readHdRomList(path); }

void QFWConfig_HD8120::showConfig(const QList<HdRomEntry>& entries) {
  QList<ImageRow> rows;
  for (const HdRomEntry& entry : entries) {
    rows.append({entry.name, hexText(entry.beginAddress),
                 hexText(entry.beginAddress + static_cast<quint32>(entry.data.size())), hexText(entry.imageType),
                 entry.filePath});
  }
  table->fill(rows);
}

void QFWConfig_HD8120::selectConfigFile() {
  const QString path = QFileDialog::getOpenFileName(this, QObject::tr("Select File"), QString(), tr("*.cfg;;*"));
  if (path.isEmpty()) return;
  ui->lineEdit_firmware_path_2->setText(path);
  showConfig(readConfigFile(path));
}
