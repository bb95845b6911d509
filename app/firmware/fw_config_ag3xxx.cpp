#include "fw_config_ag3xxx.h"

#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "checkable_image_table.h"
#include "child_program.h"
#include "ui_QFWConfig_AG3xxx.h"
#include "flasher_files.h"

namespace {

constexpr unsigned kSlowRate = 115200;
constexpr unsigned kFastRate = 921600;

// The download agents installed beside the flasher, per chip and rate. The 115200 entries begin with "/",
// which puts a double slash into their paths, as the installation always named them.
struct DownloadAgent {
  int mode;
  unsigned rate;
  const char* file;
};
constexpr DownloadAgent kDownloadAgents[] = {
    {QFWConfigBase::AG3335, kSlowRate, "/dafile/115200/slave_da_UART.bin"},
    {QFWConfigBase::AG3335, kFastRate, "dafile/921600/slave_da_UART.bin"},
    {QFWConfigBase::AG3352, kSlowRate, "/dafile/115200/slave_da_115200.bin"},
    {QFWConfigBase::AG3352, kFastRate, "dafile/921600/slave_da_921600.bin"},
};

QString hexAddress(quint32 address) { return QStringLiteral("0x") + QString::number(address, dv::kHexBase); }

}  // namespace

QFWConfig_AG3xxx::QFWConfig_AG3xxx(QWidget* parent)
    : QFWConfigBase(parent), ui(new Ui::QFWConfig_AG3xxx), rates(new QActionGroup(this)) {
  ui->setupUi(this);
  rates->setExclusive(true);
  rates->addAction(ui->action115200);
  rates->addAction(ui->action921600);
  ui->action921600->setChecked(true);
  table = new CheckableImageTable(ui->groupBox, ui->tableWidget);
  keepChecked(ui->actionDownload);
  connect(ui->pushButton_2, &QPushButton::clicked, this, &QFWConfig_AG3xxx::selectConfigFile);
  loadSettings();
}

QFWConfig_AG3xxx::~QFWConfig_AG3xxx() { delete ui; }

QString QFWConfig_AG3xxx::pathKey() { return QStringLiteral("%1_firmwarePath").arg(downloadMode()); }

QString QFWConfig_AG3xxx::rateKey() { return QStringLiteral("%1_downloadrate").arg(downloadMode()); }

QString QFWConfig_AG3xxx::daFile(int mode) const {
  const unsigned rate = ui->action921600->isChecked() ? kFastRate : kSlowRate;
  const int chip = mode == AG3335 ? AG3335 : AG3352;
  for (const DownloadAgent& agent : kDownloadAgents) {
    if (agent.mode == chip && agent.rate == rate) return dv::childProgramPath(dv::kFlasherFolder, agent.file);
  }
  return {};
}

QStringList QFWConfig_AG3xxx::arguments(int mode, QString module, QString port, unsigned) {
  saveSettings();
  const QFileInfo list(ui->lineEdit_firmware_path_2->text());
  const QString rate = QString::number(ui->action921600->isChecked() ? kFastRate : kSlowRate);
  QStringList items{QStringLiteral("-p"), port, QStringLiteral("-d"), list.absolutePath(), QStringLiteral("-g"),
                    list.fileName(), QStringLiteral("-b"), mode == AG3335 ? QString::number(kSlowRate) : rate};
  if (mode == AG3335) items << QStringLiteral("-l") << rate;
  QStringList images;
  for (int row : table->checkedRows()) images << QFileInfo(table->text(row, CheckableImageTable::FilePath)).fileName();
  items << QStringLiteral("-m") << module << QStringLiteral("-f") << images.join(',') << QStringLiteral("-s")
        << daFile(mode);
  return items;
}

QString QFWConfig_AG3xxx::downloadMode() { return {}; }

unsigned QFWConfig_AG3xxx::downloadRate() { return ui->action921600->isChecked() ? kFastRate : kSlowRate; }

void QFWConfig_AG3xxx::setConfigEnabled(bool on) {
  ui->menuDownload_BandRates->setEnabled(on);
  for (QWidget* widget : std::initializer_list<QWidget*>{ui->label_2, ui->lineEdit_firmware_path_2,
                                                         ui->pushButton_2, ui->tableWidget}) {
    widget->setEnabled(on);
  }
}

void QFWConfig_AG3xxx::loadSettings() {
  ui->lineEdit_firmware_path_2->setText(readSetting(pathKey()).toString());
  showConfig(readConfigFile(ui->lineEdit_firmware_path_2->text()));
  bool converts = false;
  const int stored = readSetting(rateKey()).toInt(&converts);
  if (!converts) return;
  // Another stored rate leaves neither checked: the page then uses 115200.
  ui->action921600->setChecked(stored == static_cast<int>(kFastRate));
  ui->action115200->setChecked(stored == static_cast<int>(kSlowRate));
}

void QFWConfig_AG3xxx::saveSettings() {
  writeSetting(pathKey(), ui->lineEdit_firmware_path_2->text());
  writeSetting(rateKey(), static_cast<int>(downloadRate()));
}

FlashDownloadConfig QFWConfig_AG3xxx::readConfigFile(QString path) { return readFlashDownloadConfig(path); }

void QFWConfig_AG3xxx::showConfig(const FlashDownloadConfig& config) {
  QList<ImageRow> rows;
  for (const FlashDownloadEntry& entry : config.entries) {
    const auto begin = static_cast<quint32>(entry.beginAddress);
    rows.append({entry.name, hexAddress(begin), hexAddress(begin + static_cast<quint32>(entry.data.size())),
                 config.addressType, entry.filePath});
  }
  table->fill(rows);
}

void QFWConfig_AG3xxx::selectConfigFile() {
  const QString path = QFileDialog::getOpenFileName(this, QObject::tr("Select File"), QString(), tr("*.cfg;;*"));
  if (path.isEmpty()) return;
  ui->lineEdit_firmware_path_2->setText(path);
  showConfig(readConfigFile(path));
}
