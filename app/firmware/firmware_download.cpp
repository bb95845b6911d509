#include "firmware_download.h"

#include <spdlog/async.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <QDateTime>
#include <QFile>
#include <QMetaEnum>
#include <QTimer>

#include "async_log_pool.h"
#include "child_program.h"
#include "delay.h"
#include "dv_global.h"
#include "file_name_component.h"
#include "firmware_download_info.h"
#include "fw_config_ag3xxx.h"
#include "fw_config_gnssevb.h"
#include "fw_config_hd8120.h"
#include "fw_config_hdcommon.h"
#include "fw_config_kt5030.h"
#include "fw_config_teseo.h"
#include "module_name.h"
#include "private_files.h"
#include "quart.h"
#include "ui_QFirmwareDownload.h"
#include "flasher_files.h"

namespace {

const QString kFlasherName = QStringLiteral("dravo_flash");
const QString kLoggerTimeFormat = QStringLiteral("[MMdd#hhmmss]");
const QString kLogFileHead = QStringLiteral("./logFile/[Firmware Download][Module#%1]");
constexpr char kLogPattern[] = "%v";
constexpr char kLogLineEnd[] = "\r\n";
constexpr int kPageStretch = 1;
constexpr int kLeaveModeAsItIs = -1;

// The chipset page of each range of module ids, and the variant it is told.
struct PageChoice {
  int firstId;
  int lastId;
  int mode;
  QFWConfigBase* (*make)();
};

template <class Page>
QFWConfigBase* makePage() {
  return new Page;
}

const PageChoice kPageChoices[] = {
    {14, 23, QFWConfigBase::AG3352, makePage<QFWConfig_AG3xxx>},
    {26, 39, QFWConfigBase::AG3335, makePage<QFWConfig_AG3xxx>},
    {49, 65, QFWConfigBase::HD8140, makePage<QFWConfig_HDCommon>},
    {66, 66, QFWConfigBase::HD8120, makePage<QFWConfig_HD8120>},
    {67, 67, QFWConfigBase::HD8140, makePage<QFWConfig_HDCommon>},
    {68, 78, kLeaveModeAsItIs, makePage<QFWConfig_ST8089>},
    {79, 96, kLeaveModeAsItIs, makePage<QFWConfig_ST8100>},
    {97, 97, kLeaveModeAsItIs, makePage<QFWConfig_ST9100>},
    {99, 99, kLeaveModeAsItIs, makePage<QFWConfig_GNSSEVB>},
    {102, 104, kLeaveModeAsItIs, makePage<QFWConfig_KT5030>},
};

QString level(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QFirmwareDownload::QFirmwareDownload(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::QFirmwareDownload),
      process(new QProcess(this)),
      info(new QFirmwareDownloadInfo) {
  ui->setupUi(this);
  ui->verticalLayout_Info->addWidget(info, 1);
  connect(info, &QFirmwareDownloadInfo::startChanged, this, &QFirmwareDownload::startDownload);
  connect(process, &QProcess::readyReadStandardOutput, this, &QFirmwareDownload::readFlashToolOutput);
  connect(process, &QProcess::readyReadStandardError, this, &QFirmwareDownload::readFlashToolError);
  connect(process, &QProcess::errorOccurred, this, &QFirmwareDownload::onFlashToolError);
  connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
          &QFirmwareDownload::onFlashToolFinished);
  connect(process, &QProcess::stateChanged, this, &QFirmwareDownload::onFlashToolStateChanged);
}

QFirmwareDownload::~QFirmwareDownload() {
  // A flasher still running ends with the window, without reaching its handlers.
  process->disconnect(this);
  if (process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(kStopGraceMs)) {
      process->kill();
      process->waitForFinished();
    }
  }
  dropDownloadLog();
  delete ui;
}

void QFirmwareDownload::setSerialPort(QUart* port) { serialPort = port; }

void QFirmwareDownload::setPortName(QString name) {
  portName = name;
  info->setPortName(name);
}

bool QFirmwareDownload::showFlashTool() {
  const int id = dv_global::instance()->currentModule();
  for (const PageChoice& choice : kPageChoices) {
    if (id < choice.firstId || id > choice.lastId) continue;
    if (choice.mode != kLeaveModeAsItIs) mode = choice.mode;
    setFirmwareUI(choice.make());
    pageAvailable = true;
    return true;
  }
  pageAvailable = false;
  return false;
}

bool QFirmwareDownload::setFirmwareUI(QWidget* config) {
  dropDownloadLog();
  if (config == nullptr) return false;
  auto* next = qobject_cast<QFWConfigBase*>(config);
  if (next == nullptr) {
    page = nullptr;
    return false;
  }
  page = next;
  while (QLayoutItem* item = ui->verticalLayout_Config->takeAt(0)) {
    if (QWidget* previous = item->widget(); previous != nullptr && previous != next) previous->deleteLater();
    delete item;
  }
  info->clearData();
  page->loadSettings();
  ui->verticalLayout_Config->addWidget(page, kPageStretch);
  info->append(QStringLiteral("[READY]Ready"));
  openDownloadLog();
  return true;
}

void QFirmwareDownload::removeConfig() {
  while (QLayoutItem* item = ui->verticalLayout_Config->takeAt(0)) {
    if (QWidget* previous = item->widget()) previous->deleteLater();
    delete item;
  }
  page = nullptr;
}

void QFirmwareDownload::clearUIData() { info->clearData(); }

bool QFirmwareDownload::enableShow() { return pageAvailable; }

QString QFirmwareDownload::RemoveModuleTransform(QString Module) { return moduleWithoutParentheses(Module); }

void QFirmwareDownload::startDownload(bool start) {
  if (!start) {
    killFlashTool();
    return;
  }
  if (page.isNull()) {
    info->changedStartStatus(false);
    return;
  }
  if (serialPort == nullptr || !serialPort->isOpen()) {
    info->refuseClosedPort();
    return;
  }
  portWasOpen = true;
  savedRts = serialPort->isRequestToSend();
  savedDtr = serialPort->isDataTerminalReady();
  QStringList arguments = {QStringLiteral("-R"), level(savedRts), QStringLiteral("-T"), level(savedDtr)};
  handBackDue = true;
  serialPort->close();
  delay(kReleaseWaitMs);
  if (page.isNull()) {  // replaced or removed meanwhile
    info->changedStartStatus(false);
    handBackPort();
    return;
  }
  info->setDownloadRate(QString::number(static_cast<int>(page->downloadRate())));
  const QString module = dv_global::instance()->currentModuleStr();
  arguments << page->arguments(mode, RemoveModuleTransform(module), portName,
                               static_cast<unsigned>(serialPort->baudRate()));
  writeLog((QStringLiteral(" ") + arguments.join(QLatin1Char(' '))).toLocal8Bit());
  output.clear();
  process->start(dv::childProgramPath(dv::kFlasherFolder, kFlasherName), arguments, QIODevice::ReadWrite);
}

// Asked to end first: the flasher then gives up its exclusive use of the port, which a pseudo-terminal would keep
// after a hard kill (the port could not be opened again but by root). It still ends by the signal, so the run ends
// as a crash. One that does not end in time is killed.
void QFirmwareDownload::killFlashTool() {
  if (process->state() == QProcess::NotRunning) return;
  process->terminate();
  const qint64 stopped = process->processId();
  QTimer::singleShot(kStopGraceMs, process, [process = process, stopped] {
    if (process->processId() == stopped && process->state() != QProcess::NotRunning) process->kill();
  });
}

void QFirmwareDownload::readFlashToolOutput() { showOutput(QProcess::StandardOutput); }

void QFirmwareDownload::readFlashToolError() { showOutput(QProcess::StandardError); }

void QFirmwareDownload::showOutput(QProcess::ProcessChannel channel) {
  process->setReadChannel(channel);
  const QByteArray chunk = process->readAll();
  writeLog(chunk);
  output.show(info, channel, chunk);
}

void QFirmwareDownload::onFlashToolStateChanged(QProcess::ProcessState state) {
  if (state != QProcess::Starting || page.isNull()) return;
  page->setConfigEnabled(false);
  page->saveSettings();
  showAndLog(QStringLiteral("%1 %2:%3").arg(QStringLiteral("[DOWNLOADDING]"), dv_global::instance()->currentModuleStr(),
                                            page->downloadMode()));
}

void QFirmwareDownload::onFlashToolFinished(int, QProcess::ExitStatus exitStatus) {
  output.showRest(info);
  if (exitStatus == QProcess::CrashExit) showAndLog(QStringLiteral("[ERROR]Exit"));
  info->changedStartStatus(false);
  if (!page.isNull()) page->setConfigEnabled(true);
  handBackPort();
}

void QFirmwareDownload::onFlashToolError(QProcess::ProcessError error) {
  output.showRest(info);
  // No end follows a flasher that never started: the run ends here.
  if (error == QProcess::FailedToStart) {
    showAndLog(QStringLiteral("[ERROR]") + QString::fromLatin1(QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error)));
    info->changedStartStatus(false);
    if (!page.isNull()) page->setConfigEnabled(true);
  }
  handBackPort();
}

// Once per run, whichever of the process's error and end comes first.
void QFirmwareDownload::handBackPort() {
  if (!handBackDue) return;
  handBackDue = false;
  if (!portWasOpen || serialPort == nullptr) return;
  serialPort->open();
  if (serialPort->isOpen()) {
    serialPort->setRequestToSend(savedRts);
    serialPort->setDataTerminalReady(savedDtr);
  }
  delay(kHandBackWaitMs);
  emit finishedChanged();
}

void QFirmwareDownload::showAndLog(const QString& line) {
  info->append(line);
  writeLog(line.toLocal8Bit());
}

void QFirmwareDownload::openDownloadLog() {
  loggerName = QDateTime::currentDateTime().toString(kLoggerTimeFormat);
  const QString module = fileNameComponent(dv_global::instance()->currentModuleStr(), QStringLiteral("_"));
  const QString fileName =
      kLogFileHead.arg(module) + loggerName + QLatin1Char('_') + portFileNameComponent(portName) + QStringLiteral(".log");
  try {
    prepareAsyncLogging();
    auto logger = spdlog::create_async<spdlog::sinks::basic_file_sink_mt>(
        loggerName.toStdString(), QFile::encodeName(fileName).toStdString(), false, dv::privateLogFileEvents());
    logger->set_formatter(
        std::make_unique<spdlog::pattern_formatter>(kLogPattern, spdlog::pattern_time_type::local, kLogLineEnd));
  } catch (const spdlog::spdlog_ex&) {
    info->append(QStringLiteral("[WARN]Cannot create the download log file"));
  }
}

void QFirmwareDownload::dropDownloadLog() {
  if (loggerName.isEmpty()) return;
  if (const auto logger = spdlog::get(loggerName.toStdString())) {
    logger->flush();
    spdlog::drop(loggerName.toStdString());
  }
}

void QFirmwareDownload::writeLog(const QByteArray& text) {
  if (const auto logger = spdlog::get(loggerName.toStdString())) {
    logger->log(spdlog::level::info, spdlog::string_view_t(text.constData(), static_cast<std::size_t>(text.size())));
  }
}
