// The main window's connection life cycle: opening the serial port with the chosen settings and everything that
// follows, closing it again, and the reaction to a port that goes away.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QtDebug>

#include "database/qnmeaapisender.h"
#include "dravo_com.h"
#include "device_info.h"
#include "mainwindow.h"
#include "modeinfo_hex.h"
#include "modeinfo_path.h"
#include "module_info.h"
#include "protocol_mask.h"
#include "replay_bar.h"
#include "status_bar_set.h"
#include "stream_log.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kWriteTimeoutMs = 1000;
constexpr int kQueryDelayMs = 500;
constexpr int kCommandTreeDelayMs = 1500;
// The console keeps its proportional font for this model.
constexpr int kProportionalFontModule = 99;

const StreamLogKind kRawLog{"", true, false, "createSpdlog error "};
const StreamLogKind kRtcmToNmeaLog{"RTCM2NMEA_", false, true, "createSpdlog error "};
const StreamLogKind kNmeaLog{"NMEA_", true, false, "createSpdlogNMEA error "};
const StreamLogKind kRtcmLog{"RTCM_", true, false, "createSpdlogRTCM error "};
const StreamLogKind kRbxLog{"RBX_", true, false, "createSpdlogRBX error "};

}  // namespace

void MainWindow::on_actionDeviceInfo_triggered() {
  deviceInfo->setStreamType(kStreamSerial);
  runConnectionDialog();
}

void MainWindow::runConnectionDialog() {
  if (deviceInfo->exec() != QDialog::Accepted) return;
  clearAllData();
  deviceParam = deviceInfo->param();
  if (deviceParam.streamType == kStreamSerial) ui->actionConnect->setChecked(true);
  if (deviceParam.streamType == kStreamFile) openReplayFile();
}

void MainWindow::on_actionConnect_toggled(bool checked) {
  statusBar()->clearMessage();
  modeAnnounced = false;
  if (checked) {
    connectPort();
  } else {
    disconnectPort();
  }
  statusBarSet->progressBar()->hide();
}

void MainWindow::connectPort() {
  logPortName = deviceParam.portName;
  // The port is closed here: the setters only keep the values for the open.
  uart->setPortName(deviceParam.portName);
  uart->setBaudRate(deviceParam.baudRate);
  uart->setDataBits(deviceParam.dataBits);
  uart->setParity(deviceParam.parity);
  uart->setStopBits(deviceParam.stopBits);
  uart->setFlowControl(deviceParam.flowControl);
  deviceInfo->selectDefaultMode();  // a serial connection always runs in the default mode
  if (!uart->open()) {
    qWarning().noquote() << QStringLiteral("Serial opening failed: %1: %2").arg(deviceParam.portName, uart->errorString());
    QMessageBox::critical(this, tr("Error"), tr("Serial opening failed."), QMessageBox::Ok);
    resetAfterSource();
    ui->actionConnect->setChecked(false);  // disconnects at once
    statusBarSet->setStatusText(tr("Open error"));
    return;
  }
  qInfo().noquote() << QStringLiteral("Connected to %1 at %2").arg(deviceParam.portName, deviceParam.baudText);
  dv_global::instance()->setCurrentIO(dv_global::Uart);
  rowsWanted = console() != nullptr;
  // The module gets a moment after the open before its lines are set and it is asked anything.
  QTimer::singleShot(kQueryDelayMs, this, [this] {
    if (uart->isOpen()) uart->setDataTerminalReady(statusBarSet->dtrBox()->isChecked());
    if (uart->isOpen()) uart->setRequestToSend(statusBarSet->rtsBox()->isChecked());
    sendQueryFirmwareVer();
  });
  // The records belong to the parser thread while it runs.
  parserCenter.clear_cache([this] { rbx->resetDeviceInfo(); });
  // By then the module has had its chance to answer the version query.
  QTimer::singleShot(kCommandTreeDelayMs, this, &MainWindow::showModelCommandsOfConnection);
  ui->actionDeviceInfo->setEnabled(false);
  setModelActionsVisible(ui->actionConnect->isChecked());
  statusBarSet->setStatusText(tr("Connected to %1 : %2 | Module: %3")
                                  .arg(deviceParam.portName, deviceParam.baudText, deviceParam.modelName));
  setSourceMode(kSerialSource);
  loadModelConfig();
  clearAllData();
  resetImuViews();
  ui->actionModuleInfomation->setVisible(true);
  emit ConnectState(dv_global::Uart);
  rawLogging = createSpdlog();
  rtcm2nmeaLogging = createSpdlog_RTCM2NMEA();
  nmeaLogging = createSpdlogNMEA();
  rtcmLogging = createSpdlogRTCM();
  rbxLogging = createSpdlogRBX();
  updateProtocolLogs();
  prepareViewsForConnection();
}

void MainWindow::disconnectPort() {
  releaseLogPlot(false);
  if (uart->isOpen()) qInfo().noquote() << QStringLiteral("Disconnected from %1").arg(uart->portName());
  resetAfterSource();
  uart->close();
  statusBarSet->setStatusText(tr("Disconnected"));
  statusBarSet->setFW(QString());
  statusBarSet->setSN(QString());
  emit ConnectState(dv_global::IOType_None);
  ui->actionModuleInfomation->setVisible(false);
  viewCenter->hide(Q_ViewCenter::view::DRAVO_ModInfo, true);
  firmwareVersionText.clear();
  subVersionText.clear();
}

void MainWindow::setIdleActions() {
  ui->actionDeviceInfo->setEnabled(true);
  ui->actionConnect->setEnabled(true);
  ui->actionLogging->setEnabled(true);
}

void MainWindow::setSourceMode(int mode) {
  setIdleActions();
  const QString database = dv_global::instance()->databasePath();
  setChildWidgetsDisabled(replayBar, false);
  if (mode == kSerialSource) {
    emit dbSender->close();
    setChildWidgetsDisabled(replayBar, true);  // no replay while a module is connected
    ui->actionDeviceInfo->setEnabled(false);
    emit dbSender->open(database);
  } else if (mode == kReplaySource) {
    ui->actionConnect->setEnabled(false);
    ui->actionDeviceInfo->setEnabled(false);
    ui->actionLogging->setEnabled(false);
    emit dbSender->open(database);
  } else {
    gpsWeek = 0;
    parserCenter.clear_cache();
  }
}

void MainWindow::onConnectState(dv_global::IOType state) {
  dv_global* global = dv_global::instance();
  global->setCurrentIO(state);
  if (state == dv_global::Uart) {
    global->setCurrnetModule(moduleInfoFromName(deviceParam.modelName));
    global->setCurrnetModuleStr(deviceParam.modelName);
    offerFirmwarePage();
  }
  // Before the first chunk of the new source is handed over, so that it reaches the front ends switched on.
  protocolMask = readProtocolMask(QSettings(global->configPath(), QSettings::IniFormat), protocolMask);
  updateProtocolLogs();
}

void MainWindow::onPortError(QUart::SerialPortError error) {
  // The device went away; every other error is the business of whoever caused it.
  if (error != QUart::ResourceError) return;
  // What was read before the hang-up goes its way before the port is closed.
  while (takeReceived()) {
  }
  qWarning().noquote() << QStringLiteral("The serial port %1 is disconnected: %2").arg(uart->portName(), uart->errorString());
  // A closing program asks nothing: a box would hold it open until someone answers.
  if (!closing) handleErrorShow(QString());
}

void MainWindow::handleErrorShow(const QString&) {
  QMessageBox::critical(this, tr("Critical Error"), tr("The serial port is disconnected."), QMessageBox::Ok);
  ui->actionConnect->setChecked(false);
}

void MainWindow::prepareViewsForConnection() {
  if (DRAVO_COM* view = console()) {
    view->setMonospaceFont(dv_global::instance()->currentModule() != kProportionalFontModule);
  }
  prepareLogPlotsForConnection();
}

void MainWindow::sendQueryFirmwareVer() {
  if (!uart->isOpen()) return;
  statusBarSet->setFW(QString());  // until a version reply comes
  // Version before serial number, the text forms before the hexadecimal ones.
  for (const QString& query : deviceInfo->asciiQueries().value(deviceParam.modelName)) {
    if (!query.isEmpty()) writeToPort(query.toUtf8());
  }
  for (const QString& query : deviceInfo->hexQueries().value(deviceParam.modelName)) {
    if (!query.isEmpty()) writeToPort(modeInfoHexBytes(query));
  }
}

void MainWindow::writeToPort(const QByteArray& bytes) {
  uart->write(bytes.constData(), static_cast<quint64>(bytes.size()), kWriteTimeoutMs);
}

bool MainWindow::createStreamLog(const StreamLogKind& kind, const QString& loggerName) {
  const QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  const QString fileName =
      streamLogFileName(kind, deviceParam.modelName, logPortName, QDateTime::currentDateTime());
  return createStreamLogger(loggerName, fileName, kind, readStreamLogSettings(settings));
}

bool MainWindow::createSpdlog() { return createStreamLog(kRawLog, rawLoggerName); }

bool MainWindow::createSpdlogNMEA() { return createStreamLog(kNmeaLog, nmeaLoggerName); }

bool MainWindow::createSpdlogRTCM() { return createStreamLog(kRtcmLog, rtcmLoggerName); }

bool MainWindow::createSpdlogRBX() { return createStreamLog(kRbxLog, rbxLoggerName); }

bool MainWindow::createSpdlog_RTCM2NMEA() { return createStreamLog(kRtcmToNmeaLog, rtcm2nmeaLoggerName); }

void MainWindow::loadModelConfig() {
  qDebug().noquote() << QStringLiteral("json file path:") + QDir::currentPath();
  QFile file(modeInfoPath());
  QByteArray catalogue;
  if (file.open(QIODevice::ReadOnly)) {
    catalogue = file.readAll();
  } else {
    qWarning("Couldn't open save file.");
  }
  const ModelEntry entry = findModelEntry(QJsonDocument::fromJson(catalogue), deviceParam.modelName);
  // Every connection starts from no commands: bytes meant for another model never reach this one.
  modelCommands = entry.commands;
  if (entry.offlineAgnss) ui->actionOffline->setEnabled(true);
  if (entry.onlineAgnss) ui->actionOnline->setEnabled(true);
  const std::pair<ModelCommand, QAction*> restarts[] = {{ColdStart, ui->actionColdStart},
                                                        {WarmStart, ui->actionWarmStart},
                                                        {HotStart, ui->actionHotStart},
                                                        {FullColdStart, ui->actionFullColdStart},
                                                        {Reboot, ui->actionReboot}};
  for (const auto& [command, action] : restarts) action->setEnabled(!modelCommands[command].isEmpty());
}

void MainWindow::sendModelCommand(int index) {
  const QByteArray command = index >= 0 && index < kModelCommandCount ? modelCommands[index] : QByteArray();
  if (!uart->isOpen()) return;
  // An epoch made from RTCM measures on the window's own record, an NMEA one on the front end's.
  if (epoch.nmea_source != nmea_s::source_nmea) {
    const QDateTime sent = QDateTime::currentDateTimeUtc();
    clearAllData();
    epoch.update_ttff(sent, nmea_s::send_time);
  } else {
    startTTFFMeasurement();
  }
  writeToPort(command);
}

void MainWindow::restart(ModelCommand command) {
  sendModelCommand(command);
  emit sigRealTimeTrend();
}

void MainWindow::on_actionColdStart_triggered() { restart(ColdStart); }

void MainWindow::on_actionWarmStart_triggered() { restart(WarmStart); }

void MainWindow::on_actionHotStart_triggered() { restart(HotStart); }

void MainWindow::on_actionFullColdStart_triggered() { restart(FullColdStart); }

void MainWindow::on_actionReboot_triggered() { restart(Reboot); }
