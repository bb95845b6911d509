#include "agnss_base_widget.h"

#include <QMessageBox>
#include <QMetaEnum>
#include <QtDebug>

#include "agnss_eph_ag33xx.h"
#include "agnss_eph_hd.h"
#include "agnss_position_widget.h"
#include "agnss_time_widget.h"
#include "child_program.h"
#include "delay.h"
#include "dv_global.h"
#include "firmware_download_info.h"
#include "module_name.h"
#include "quart.h"
#include "ui_AGNSS_BaseWidget.h"

namespace {

const QString kHelperFolder = QStringLiteral("nv_agnss");
const QString kHelperName = QStringLiteral("zagnss");
const QString kNoRestart = QStringLiteral("None");

enum class Family { None, Ag33xx, Hd };

// The ephemeris family of each range of module ids.
struct FamilyRange {
  int firstId;
  int lastId;
  Family family;
};
constexpr FamilyRange kFamilies[] = {{14, 23, Family::Ag33xx}, {26, 39, Family::Ag33xx}, {49, 65, Family::Hd}};

Family familyOf(int id) {
  for (const FamilyRange& range : kFamilies) {
    if (id >= range.firstId && id <= range.lastId) return range.family;
  }
  return Family::None;
}

}  // namespace

AGNSS_BaseWidget::AGNSS_BaseWidget(QWidget* parent, QUart* port, bool online)
    : QWidget(parent),
      online(online),
      port(port),
      ui(new Ui::AGNSS_BaseWidget),
      process(new QProcess(this)),
      timeBox(new AGNSS_TimeWidget(this)),
      positionBox(new AGNSS_PositionWidget(this)),
      info(new QFirmwareDownloadInfo(this)) {
  ui->setupUi(this);
  info->setAgnssMode();
  ui->gridLayout_info->addWidget(info);
  info->clearData();
  connect(info, &QFirmwareDownloadInfo::startChanged, this, &AGNSS_BaseWidget::startDownload);

  connect(process, &QProcess::readyReadStandardOutput, this, [this] { showHelperOutput(QProcess::StandardOutput); });
  connect(process, &QProcess::readyReadStandardError, this, [this] { showHelperOutput(QProcess::StandardError); });
  connect(process, &QProcess::errorOccurred, this, &AGNSS_BaseWidget::onHelperError);
  connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
          &AGNSS_BaseWidget::onHelperFinished);

  ui->gridLayout_time->addWidget(timeBox);
  ui->gridLayout_pos->addWidget(positionBox);
  if (!online) {
    timeBox->hide();
    positionBox->hide();
    timeBox->setChecked(false);
    positionBox->setChecked(false);
    ui->comboBox_restart->hide();
  }

  const Family family = familyOf(dv_global::instance()->currentModule());
  if (family == Family::None) return;
  if (family == Family::Ag33xx) {
    page = new AGNSS_EPH_AG33XX(this, online);
  } else {
    page = new AGNSS_EPH_HD(this, online);
  }
  ui->gridLayout_eph->addWidget(page);
  supported = true;
  timeBox->setDetailsVisible(family == Family::Hd);
  positionBox->setDetailsVisible(family == Family::Hd);
}

// A window closed during a run leaves no helper behind and the port as it found it.
AGNSS_BaseWidget::~AGNSS_BaseWidget() {
  process->disconnect(this);
  if (process->state() != QProcess::NotRunning) {
    process->kill();
    process->waitForFinished(kHelperStopWaitMs);
  }
  if (handBackDue && port != nullptr && !port->isOpen()) port->open();
  delete ui;
}

bool AGNSS_BaseWidget::isSupported() const { return supported; }

void AGNSS_BaseWidget::setRestartMeasurement(std::function<void()> start) { startRestartMeasurement = std::move(start); }

void AGNSS_BaseWidget::startDownload(bool start) {
  if (!start) {
    if (process->state() == QProcess::Running) process->kill();
    return;
  }
  // A start while the files are still coming would begin a second fetch inside the first.
  if (fetching || page == nullptr) {
    info->changedStartStatus(false);
    return;
  }
  if (port == nullptr || !port->isOpen()) {
    info->refuseClosedPort();
    return;
  }
  const QPointer<AGNSS_BaseWidget> alive(this);
  fetching = true;
  const bool failed = page->fetchEphemeris();
  if (!alive) return;  // closed during the fetch
  fetching = false;
  if (failed) {
    QMessageBox::information(this, tr("Information"), tr("Cannot get ephemeris file!"), QMessageBox::Ok);
    if (alive) info->changedStartStatus(false);
    return;
  }
  // The port may have been disconnected meanwhile: it is not this window's to open again.
  if (port == nullptr || !port->isOpen()) {
    info->refuseClosedPort();
    return;
  }
  handBackDue = true;
  port->close();
  delay(kReleaseWaitMs);
  if (!alive) return;  // closed during the wait: its destructor reopened the port
  const QStringList arguments = helperArguments();
  if (ui->comboBox_restart->currentText() != kNoRestart && startRestartMeasurement) startRestartMeasurement();
  output.clear();
  process->start(dv::childProgramPath(kHelperFolder, kHelperName), arguments, QIODevice::ReadWrite);
}

QStringList AGNSS_BaseWidget::helperArguments() const {
  QStringList arguments = {QStringLiteral("-m"), moduleWithoutParentheses(dv_global::instance()->currentModuleStr()),
                           QStringLiteral("-p"), port->portName(),
                           QStringLiteral("-o"), online ? QStringLiteral("online") : QStringLiteral("offline"),
                           QStringLiteral("-b"), QString::number(port->baudRate())};
  arguments << page->ephemerisArguments();
  if (online && timeBox->isChecked()) {
    arguments << QStringLiteral("-s") + ui->comboBox_restart->currentText().toLower() << timeBox->timeArgument();
  }
  if (positionBox->isChecked()) arguments << positionBox->positionArgument();
  return arguments;
}

void AGNSS_BaseWidget::showHelperOutput(QProcess::ProcessChannel channel) {
  process->setReadChannel(channel);
  output.show(info, channel, process->readAll());
}

void AGNSS_BaseWidget::onHelperError(QProcess::ProcessError error) {
  output.showRest(info);
  info->append(QStringLiteral("[ERROR]") +
               QString::fromLatin1(QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error)));
  // No end follows a helper that never started: the run ends here.
  if (error == QProcess::FailedToStart) {
    const QString cannot = QStringLiteral("Cannot start the assistance helper: ") + process->program();
    info->append(QStringLiteral("[ERROR]") + cannot);
    qWarning().noquote() << cannot + QStringLiteral(" (") + process->errorString() + QLatin1Char(')');
    info->changedStartStatus(false);
  }
  handBackPort();
}

void AGNSS_BaseWidget::onHelperFinished(int, QProcess::ExitStatus exitStatus) {
  output.showRest(info);
  if (exitStatus == QProcess::CrashExit) info->append(QStringLiteral("[ERROR]CrashExit"));
  info->changedStartStatus(false);
  handBackPort();
}

// Once per run, whichever of the helper's error and end comes first.
void AGNSS_BaseWidget::handBackPort() {
  if (!handBackDue) return;
  handBackDue = false;
  if (port != nullptr) port->open();
}
