#include "fw_config_teseo.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "dv_global.h"
#include "image_crc.h"
#include "ui_QFWConfig_Teseo.h"

namespace {

constexpr unsigned kRates[] = {57600, 115200, 230400, 460800, 921600};
constexpr unsigned kFirstRate = 115200;
// The STA9100 boot ROM always talks at this rate.
constexpr unsigned kSta9100Rate = 115200;
constexpr QSize kSt8089Size(629, 525);
constexpr QSize kSt8100Size(537, 528);
constexpr QSize kSt9100Size(694, 521);

// The HX8T(AJ) and HX8T(AJ-FTM) models take only images built for them.
constexpr int kModelWithoutFtm = 85;
constexpr int kModelWithFtm = 86;
const QString kFtmMark = QStringLiteral("_FTM");

struct Area {
  QAction* Ui::QFWConfig_Teseo::*action;
  const char* data;
  const char* underscoreText;
};

// In the order the group takes them.
const Area kAreas[] = {
    {&Ui::QFWConfig_Teseo::action_GNSS_Upgrade, "gnss", "GNSS_Upgrade"},
    {&Ui::QFWConfig_Teseo::action_MCU_Upgrade, "app", "MCU_Upgrade"},
    {&Ui::QFWConfig_Teseo::action_Slave_Download, "slave_app", "Slave_Download"},
    {&Ui::QFWConfig_Teseo::action_Slave_GNSS_Upgrade, "slave_gnss", "Slave_GNSS_Upgrade"},
    {&Ui::QFWConfig_Teseo::action_Slave_MCU_Upgrade, "slave_boot", "Slave_MCU_Upgrade"},
};

}  // namespace

QFWConfig_Teseo::QFWConfig_Teseo(const Look& look, QWidget* parent)
    : QFWConfigBase(parent), ui(new Ui::QFWConfig_Teseo), areas(new QActionGroup(this)), rates(new QActionGroup(this)) {
  ui->setupUi(this);
  setObjectName(QString::fromLatin1(look.className));
  resize(look.size);
  areas->setExclusive(true);
  if (look.gnssDownload) {
    areas->addAction(ui->action_GNSS_Download);
    ui->action_GNSS_Download->setData(QStringLiteral("gnss_boot"));
  } else {
    ui->toolBar->removeAction(ui->action_GNSS_Download);
    ui->action_GNSS_Download->setVisible(false);
  }
  // Each page shows GNSS Upgrade at most; the others are shown again where a page offers them.
  for (const Area& area : kAreas) {
    QAction* action = ui->*area.action;
    action->setVisible(!look.gnssDownload && area.action == &Ui::QFWConfig_Teseo::action_GNSS_Upgrade);
    areas->addAction(action);
    action->setData(QString::fromLatin1(area.data));
    if (look.underscoreTexts) action->setText(QString::fromLatin1(area.underscoreText));
  }
  // Both GNSS actions start checked and the group took the hidden GNSS Upgrade, which came later: the area
  // shown is made the one used. Only a change of state makes the group move its check.
  if (look.gnssDownload) {
    ui->action_GNSS_Download->setChecked(false);
    ui->action_GNSS_Download->setChecked(true);
  }
  rates->setExclusive(true);
  for (unsigned rate : kRates) {
    QAction* action = ui->menuDownload_Baudrate->addAction(QString::number(rate));
    action->setCheckable(true);
    action->setChecked(rate == kFirstRate);
    rates->addAction(action);
  }
  connect(ui->pushButton, &QPushButton::clicked, this, &QFWConfig_Teseo::selectFirmwareFile);
}

QFWConfig_Teseo::~QFWConfig_Teseo() { delete ui; }

QStringList QFWConfig_Teseo::arguments(int, QString module, QString port, unsigned baud) {
  return QStringList{QStringLiteral("-m"), module, QStringLiteral("-f"), ui->lineEdit_firmware_path->text(),
                     QStringLiteral("-b"), baudItem(baud)} +
         modeItems() + QStringList{QStringLiteral("-p"), port};
}

QString QFWConfig_Teseo::baudItem(unsigned baud) { return QString::number(baud); }

QStringList QFWConfig_Teseo::modeItems() {
  return {QStringLiteral("-t"),
          ui->checkBox_recovery->isChecked() ? QStringLiteral("recovery") : QStringLiteral("normal")};
}

bool QFWConfig_Teseo::acceptsFileName(const QString&) { return true; }

QString QFWConfig_Teseo::downloadMode() {
  QAction* checked = areas->checkedAction();
  return checked != nullptr ? checked->data().toString() : QString();
}

unsigned QFWConfig_Teseo::downloadRate() {
  QAction* checked = rates->checkedAction();
  return checked != nullptr ? checked->text().toUInt() : 0;
}

void QFWConfig_Teseo::setConfigEnabled(bool on) {
  ui->lineEdit_firmware_path->setEnabled(on);
  ui->pushButton->setEnabled(on);
}

void QFWConfig_Teseo::loadSettings() {
  ui->lineEdit_firmware_path->setText(readSetting(QStringLiteral("%1_firmwarePath").arg(downloadMode())).toString());
}

void QFWConfig_Teseo::saveSettings() {
  writeSetting(QStringLiteral("%1_firmwarePath").arg(downloadMode()), ui->lineEdit_firmware_path->text());
}

void QFWConfig_Teseo::setOptionsShown(bool shown) {
  for (int index = 0; index < ui->horizontalLayout_opt->count(); ++index) {
    if (QWidget* widget = ui->horizontalLayout_opt->itemAt(index)->widget()) widget->setVisible(shown);
  }
}

void QFWConfig_Teseo::selectFirmwareFile() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Select File"), QString(), tr("*.bin;;*"));
  if (!path.isEmpty()) useFirmwareFile(path);
}

bool QFWConfig_Teseo::useFirmwareFile(const QString& path) {
  if (!acceptsFileName(QFileInfo(path).fileName())) return false;
  ui->lineEdit_firmware_path->setText(path);
  QString size;
  QString crc;
  if (imageFacts(path, size, crc)) {
    ui->lineEdit_fw_Size->setText(size);
    ui->lineEdit_fw_CRC->setText(crc);
  }
  return true;
}

QFWConfig_ST8089::QFWConfig_ST8089(QWidget* parent)
    : QFWConfig_Teseo({"QFWConfig_ST8089", kSt8089Size, false, true}, parent) {}

QFWConfig_ST8100::QFWConfig_ST8100(QWidget* parent)
    : QFWConfig_Teseo({"QFWConfig_ST8100", kSt8100Size, false, false}, parent), areaModules{90, 89, 88, 92} {
  if (areaModule()) {
    ui->action_MCU_Upgrade->setVisible(true);
  } else {
    // Those modules always load in recovery mode.
    setOptionsShown(false);
  }
}

bool QFWConfig_ST8100::areaModule() const { return areaModules.contains(dv_global::instance()->currentModule()); }

QStringList QFWConfig_ST8100::modeItems() {
  if (!areaModule()) return QFWConfig_Teseo::modeItems();
  return {QStringLiteral("-c"), downloadMode()};
}

bool QFWConfig_ST8100::acceptsFileName(const QString& name) {
  const int model = dv_global::instance()->currentModule();
  if (model != kModelWithFtm && model != kModelWithoutFtm) return true;
  const bool wanted = model == kModelWithFtm;
  if (name.contains(kFtmMark) == wanted) return true;
  QMessageBox::critical(this, tr("Error"),
                        wanted ? tr("The firmware with the suffix FTM can be selected!")
                               : tr("The firmware with the suffix FTM cannot be selected!"),
                        QMessageBox::Ok);
  return false;
}

QFWConfig_ST9100::QFWConfig_ST9100(QWidget* parent)
    : QFWConfig_Teseo({"QFWConfig_ST9100", kSt9100Size, true, false}, parent) {
  setOptionsShown(false);
}

QString QFWConfig_ST9100::baudItem(unsigned) { return QString::number(kSta9100Rate); }

QStringList QFWConfig_ST9100::modeItems() { return {}; }
