#include "device_info.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMetaEnum>
#include <QSettings>

#include "device_change_notifier.h"
#include "dravo_model.h"
#include "dv_global.h"
#include "modeinfo_path.h"
#include "ui_device_info.h"

namespace {

const QString kSelectedModelKey = QStringLiteral("COMPORT/SelectedModel");
const QString kSelectedPortKey = QStringLiteral("COMPORT/SelectedCOM");
const QString kSelectedBaudKey = QStringLiteral("COMPORT/SelectedBaudRate");
const QString kStreamTypeKey = QStringLiteral("COMPORT/StreamType");
const QString kFilePathKey = QStringLiteral("COMPORT/FilePath");
const QString kDefaultModel = QStringLiteral("None");  // reads as index 0
constexpr int kDefaultPortIndex = 1;
constexpr int kDefaultBaudIndex = 1;  // "115200"

const QString kAsciiForm = QStringLiteral("ASCII");
const QString kHexForm = QStringLiteral("HEX");
const QString kPortTextFormat = QStringLiteral("%1   %2");
const QString kFileFilter = QStringLiteral("Text Files (*.log *.txt *.nma);;All Files (*)");
constexpr int kEightDataBitsIndex = 3;

struct BoxItem {
  const char* text;
  int value;
};
constexpr BoxItem kDataBitsItems[] = {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
constexpr BoxItem kParityItems[] = {{"None", 0}, {"Even", 2}, {"Odd", 1}};
constexpr BoxItem kStopBitsItems[] = {{"1", 0}, {"1.5", 1}, {"2", 2}};
constexpr BoxItem kFlowControlItems[] = {{"None", 0}, {"RTS/CTS", 2}, {"XON/XOFF", 1}};
constexpr BoxItem kTypeItems[] = {{"Serial", kStreamSerial}, {"File", kStreamFile}};

template <std::size_t N>
void fill(QComboBox* box, const BoxItem (&items)[N]) {
  box->clear();
  for (const BoxItem& item : items) box->addItem(QString::fromLatin1(item.text), item.value);
}

device_info::PortLister& portLister() {
  static device_info::PortLister lister = availableSerialPorts;
  return lister;
}

}  // namespace

device_info::device_info(QWidget* parent) : QDialog(parent), ui(new Ui::device_info) {
  ui->setupUi(this);
  setWindowTitle(QStringLiteral("Device Information"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  ui->modelBox->setEditable(true);
  auto* completer = new QCompleter(ui->modelBox->model(), this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  ui->modelBox->setCompleter(completer);
  fill(ui->typeBox, kTypeItems);

  deviceChanges = new DeviceChangeNotifier(this);
  connect(deviceChanges, &DeviceChangeNotifier::changed, this, &device_info::refreshPorts);

  refreshPorts();
  loadModels();
  restoreSettings();
}

device_info::~device_info() {
  qDebug("~Device Information");
  delete ui;
}

device_param_s device_info::param() const { return currentParam; }

void device_info::setStreamType(int index) { ui->typeBox->setCurrentIndex(index); }

void device_info::selectDefaultMode() {
  ui->radioButton_DefaultMode->setChecked(true);
  emit sigDefaultMode(true);
}

void device_info::setPortLister(PortLister lister) {
  portLister() = lister ? std::move(lister) : PortLister(availableSerialPorts);
}

void device_info::refreshPorts() {
  ui->comboBox_Port->clear();
  for (const SerialPortEntry& port : portLister()()) {
    ui->comboBox_Port->addItem(kPortTextFormat.arg(port.name, port.description));
  }
}

bool device_info::nativeEventFilter(const QByteArray&, void*, long*) { return false; }

void device_info::fillLineSettingBoxes() {
  fill(ui->dataBitsBox, kDataBitsItems);
  fill(ui->parityBox, kParityItems);
  fill(ui->stopBitsBox, kStopBitsItems);
  fill(ui->flowControlBox, kFlowControlItems);
  ui->dataBitsBox->setCurrentIndex(kEightDataBitsIndex);
}

void device_info::loadModels() {
  fillLineSettingBoxes();

  QByteArray text;
  QFile file(modeInfoPath());
  if (file.open(QIODevice::ReadOnly)) {
    text = file.readAll();
  } else {
    qWarning("Couldn't open save file.");
  }
  const QJsonObject root = QJsonDocument::fromJson(text).object();
  baudRates.clear();
  asciiQueryMap.clear();
  hexQueryMap.clear();

  QStringList names;
  const QJsonValue models = root.value(QStringLiteral("Model"));
  if (models.isArray()) {
    ui->modelBox->clear();
    for (const QJsonValue& element : models.toArray()) {
      const QJsonObject record = element.toObject();
      const QString name = record.value(QStringLiteral("name")).toString();
      names << name;
      baudRates[name] = record.value(QStringLiteral("baudRate")).toString();
      const QJsonObject version = record.value(QStringLiteral("VER")).toObject();
      const QJsonObject serialNumber = record.value(QStringLiteral("SN")).toObject();
      asciiQueryMap[name] << version.value(kAsciiForm).toString() << serialNumber.value(kAsciiForm).toString();
      hexQueryMap[name] << version.value(kHexForm).toString() << serialNumber.value(kHexForm).toString();
    }
  }
  names.sort(Qt::CaseSensitive);
  ui->modelBox->clear();
  ui->modelBox->insertItems(0, names);
  ui->modelBox->setCurrentIndex(ui->modelBox->count());  // nothing chosen until the settings are restored
}

void device_info::on_modelBox_currentIndexChanged(const QString& name) {
  ui->comboBox_Baudrate->setEditText(baudRates.value(name));
}

void device_info::restoreSettings() {
  const QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  ui->modelBox->setCurrentIndex(settings.value(kSelectedModelKey, kDefaultModel).toInt());
  ui->comboBox_Port->setCurrentIndex(settings.value(kSelectedPortKey, kDefaultPortIndex).toInt());
  ui->comboBox_Baudrate->setCurrentIndex(settings.value(kSelectedBaudKey, kDefaultBaudIndex).toInt());
  ui->typeBox->setCurrentIndex(settings.value(kStreamTypeKey, kStreamSerial).toInt());
  ui->lineEdit_FilePath->setText(settings.value(kFilePathKey).toString());
  collectParam();
}

void device_info::collectParam() {
  device_param_s& p = currentParam;
  p.modelName = ui->modelBox->currentText();
  p.modelId = QMetaEnum::fromType<nolvex_gnss::DRAVO_Model>().keyToValue(p.modelName.toLocal8Bit().constData());
  p.streamType = ui->typeBox->currentIndex();
  // With no port listed (or a stored position beyond the list) there is no entry: the name stays empty.
  p.portName = ui->comboBox_Port->currentText().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
  p.baudText = ui->comboBox_Baudrate->currentText();
  p.baudRate = p.baudText.toInt(nullptr, 10);
  p.dataBits = ui->dataBitsBox->currentData().toInt();
  p.dataBitsText = ui->dataBitsBox->currentText();
  p.parity = ui->parityBox->currentData().toInt();
  p.parityText = ui->parityBox->currentText();
  p.stopBits = ui->stopBitsBox->currentData().toInt();
  p.stopBitsText = ui->stopBitsBox->currentText();
  p.flowControl = ui->flowControlBox->currentData().toInt();
  p.filePath = ui->lineEdit_FilePath->text();
}

void device_info::saveSettings() {
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  settings.setValue(kSelectedModelKey, ui->modelBox->currentIndex());
  settings.setValue(kSelectedPortKey, ui->comboBox_Port->currentIndex());
  settings.setValue(kSelectedBaudKey, ui->comboBox_Baudrate->currentIndex());
  settings.setValue(kStreamTypeKey, ui->typeBox->currentIndex());
  settings.setValue(kFilePathKey, ui->lineEdit_FilePath->text());
}

void device_info::on_buttonBox_accepted() {
  collectParam();
  const bool file = currentParam.streamType == kStreamFile;
  if (file && currentParam.filePath.isEmpty()) {
    QMessageBox::information(this, QStringLiteral("Info"), QStringLiteral("The file path is empty !"), QMessageBox::Ok);
    return;
  }
  if (file) {
    const bool defaultMode = ui->radioButton_DefaultMode->isChecked();
    emit sigCloseOrOpen(true);
    emit sigDefaultMode(defaultMode);
    emit sigGetSetModeConfig(defaultMode);
  } else {
    emit sigGetSetModeConfig(true);
  }
  saveSettings();
  accept();
}

void device_info::on_buttonBox_rejected() {
  emit sigCloseOrOpen(false);
  reject();
}

void device_info::closeEvent(QCloseEvent* event) {
  if (currentParam.streamType == kStreamFile) emit sigCloseOrOpen(false);
  saveSettings();
  QDialog::closeEvent(event);
}

void device_info::on_pushButton_FileSelect_clicked() {
  ui->lineEdit_FilePath->setText(
      QFileDialog::getOpenFileName(this, QStringLiteral("Input File"), QString(), kFileFilter));
}
