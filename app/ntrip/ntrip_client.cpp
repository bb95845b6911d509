#include "ntrip_client.h"

#include <QAction>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>

#include "dv_global.h"
#include "monitor_dialog.h"
#include "ntrip_settings.h"
#include "pane_writer.h"
#include "private_append_file.h"
#include "table_of_ntrip_mount_dialog.h"
#include "ui_ntrip_client.h"

namespace {

const QString kConnectionLogPattern = QStringLiteral("./logFile/NTRIP_Server%1.log");
const QString kConnectionLogTime = QStringLiteral("MMdd_hhmmss");
const QString kSourceTableCopy = QStringLiteral("./logFile/NTRIP_SourceTable.txt");
const QString kLogLinePattern = QStringLiteral("%1   %2");
const QString kLogTime = QStringLiteral("hh:mm:ss");
const QString kStationLogPattern = QStringLiteral("./RTK_Crawler/StationInfo%1.csv");
const QByteArray kStationLogHeader = QByteArrayLiteral(
    "Message Time,Station ID,Station Health,Lat,Lon,Height,GPS,GLONASS,Galileo,QZSS,SBAS,BeiDou,Lat,Lon,Baseline\r\n");
// The cloud tab is for users in the service's home time zone; elsewhere a key combination shows it.
const QString kServiceTimeZone = QStringLiteral("Shanghai");
const QString kAuthorizationPattern = QStringLiteral("Authorization: Basic [^\r]*");
const QString kHiddenCredentials = QStringLiteral("Authorization: Basic ***");
constexpr int kSealedRequestBytes = 1024;
constexpr double kCrawlerDone = 100.0;
constexpr int kProgressDigits = 6;
const QString kMountRequest = QStringLiteral(
    "GET /%1 HTTP/1.0\r\nUser-Agent: NTRIP DRAVO\r\nAccept: */*\r\nConnection: close\r\nAuthorization: Basic "
    "%2\r\n\r\n");
const QByteArray kSourceTableRequest =
    QByteArrayLiteral("GET / HTTP/1.0\r\nUser-Agent: NTRIP DRAVO\r\nAccept: */*\r\nConnection: close\r\n\r\n");
const QString kSourceTableHeader =
    QStringLiteral("-----------------------------%1: %2-------------------------------\r\n");

const QString kAddressKey = QStringLiteral("Ntrip/IP");
const QString kPortKey = QStringLiteral("Ntrip/Port");
const QString kUserKey = QStringLiteral("Ntrip/Username");
const QString kDefaultAddress = QStringLiteral("127.0.0.1");
const QString kDefaultPort = QStringLiteral("8002");
const QString kDefaultUser = QStringLiteral("Nolvex");
// The password field's prefill comes from the program's settings; what the user types is never stored.
const QString kPasswordKey = QStringLiteral("NTRIP/ClientPassword");
const QString kDefaultPassword = QStringLiteral("804719");

constexpr int kLogPaneLines = 10000;
constexpr int kSwitchWidth = 87;
constexpr int kSwitchHeight = 28;
constexpr uint kMaxPort = 65535;
constexpr int kMountTableWidth = 800;
constexpr int kMountTableHeight = 300;

// Text up to the first zero byte, as the log pane and the source table take it.
QString textOf(const QByteArray& bytes) {
  return QString::fromUtf8(bytes.constData(), qstrnlen(bytes.constData(), bytes.size()));
}

}  // namespace

NTRIP_Client::NTRIP_Client(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::NTRIP_Client),
      socket(new QTcpSocket),
      requestTimer(new QTimer(this)),
      reconnectTimer(new QTimer(this)),
      replyTimer(new QTimer(this)),
      connectionLog(std::make_unique<PrivateAppendFile>()) {
  ui->setupUi(this);
  setWindowIcon(QIcon(QStringLiteral(":/images/NtripClient.png")));
  if (!QString::fromUtf8(QTimeZone::systemTimeZoneId()).contains(kServiceTimeZone)) ui->tabWidget->tabBar()->hide();
  ui->requestInterval->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9]\\d*")), ui->requestInterval));
  ui->clientLogEdit->setMaximumBlockCount(kLogPaneLines);
  paneWriter = new PaneWriter(ui->clientLogEdit);
  ui->connectSwitch->setChecked(false);
  ui->connectSwitch->setFixedSize(kSwitchWidth, kSwitchHeight);
  ui->connectSwitch->setButtonStyle(ImageSwitch::ButtonStyle_3);
  connect(ui->connectSwitch, &ImageSwitch::statusChanged, this, &NTRIP_Client::SwitchStatusChanged);
  syncSettings(false);
  const QSettings config(dv_global::instance()->configPath(), QSettings::IniFormat);
  ui->caster_password_LineEdit->setText(config.value(kPasswordKey, kDefaultPassword).toString());

  newConnectionLog();
  cloudSettings = readCloudSettings();
  applySdkSealing(cloudSettings);
  connect(requestTimer, &QTimer::timeout, this, &NTRIP_Client::requestCasterTimer);
  connect(reconnectTimer, &QTimer::timeout, this, &NTRIP_Client::Reconnect);
  replyTimer->setSingleShot(true);
  replyTimer->setInterval(kReplyWaitMs);
  connect(replyTimer, &QTimer::timeout, this, &NTRIP_Client::onReplyTimeout);
  connect(socket, &QTcpSocket::readyRead, this, &NTRIP_Client::readSocketData);
  connect(socket, &QTcpSocket::disconnected, this, &NTRIP_Client::socket_Disconnected);
  connect(socket, &QTcpSocket::stateChanged, this,
          [](QAbstractSocket::SocketState state) { qInfo() << "SocketState" << state; });
  connect(socket, &QAbstractSocket::errorOccurred, this,
          [](QAbstractSocket::SocketError error) { qInfo() << "SocketError" << error; });

  logMenu = ui->clientLogEdit->createStandardContextMenu();
  logMenu->setParent(this, logMenu->windowFlags());
  ui->clientLogEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(logMenu->addAction(tr("Clear")), &QAction::triggered, this, [this] {
    paneWriter->clear();
    qDebug("clientLogEdit clear");
  });
  monitor = new Monitor_Dialog(this);
  connect(logMenu->addAction(tr("Monitor")), &QAction::triggered, this, &NTRIP_Client::on_pushButton_monitor_clicked);
}

NTRIP_Client::~NTRIP_Client() {
  SwitchStatusChanged(false);
  abortCloudLogin();
  socket->disconnect(this);
  delete socket;
  delete ui;
}

void NTRIP_Client::setReplyWait(int milliseconds) { replyTimer->setInterval(milliseconds); }

void NTRIP_Client::updateGGA(const char* text) {
  if (text == nullptr) return;
  qstrncpy(gga, text, sizeof gga);
}

void NTRIP_Client::appendLog(const QString& message) {
  paneWriter->append(kLogLinePattern.arg(QTime::currentTime().toString(kLogTime), message));
  qDebug().noquote() << message;
}

void NTRIP_Client::flushLog() { paneWriter->flush(); }

void NTRIP_Client::syncSettings(bool save) {
  QSettings settings;
  if (save) {
    settings.setValue(kAddressKey, ui->caster_address_LineEdit->text());
    settings.setValue(kPortKey, ui->caster_port_LineEdit->text());
    settings.setValue(kUserKey, ui->caster_userName_LineEdit->text());
    return;
  }
  ui->caster_address_LineEdit->setText(settings.value(kAddressKey, kDefaultAddress).toString());
  ui->caster_port_LineEdit->setText(settings.value(kPortKey, kDefaultPort).toString());
  ui->caster_userName_LineEdit->setText(settings.value(kUserKey, kDefaultUser).toString());
}

void NTRIP_Client::newConnectionLog() {
  connectionLog->setPath(kConnectionLogPattern.arg(QDateTime::currentDateTime().toString(kConnectionLogTime)));
}

void NTRIP_Client::SwitchStatusChanged(bool checked) {
  qDebug() << "SwitchStatusChanged: " << checked;
  if (checked) {
    // Attempts of one reconnection cycle go on writing the same file.
    if (!reconnectTimer->isActive()) newConnectionLog();
    if (ui->tabWidget->currentIndex() == kCloudTab) {
      ConnectToCloud(true);
    } else {
      ConnectToCaster(true);
    }
    return;
  }
  requestMode = 0;
  abortCloudLogin();
  streaming = false;
  pending = Request::None;
  replyTimer->stop();
  reconnectTimer->stop();
  socket->disconnectFromHost();
  socket->close();
  ui->connectSwitch->setChecked(false);
  qDebug() << "ConnectToCloud" << false;
  appendLog(tr("Disconnection."));
}

bool NTRIP_Client::readPort(quint16* port) {
  bool ok = false;
  const uint value = ui->caster_port_LineEdit->text().toUInt(&ok);
  if (!ok || value < 1 || value > kMaxPort) return false;
  *port = static_cast<quint16>(value);
  return true;
}

bool NTRIP_Client::openConnection(const QString& host, quint16 port) {
  // Whatever an earlier attempt left open goes first, without a word from the socket's handlers.
  pending = Request::None;
  replyTimer->stop();
  socket->abort();
  reply.restart();
  socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
  if (socket->waitForConnected(kConnectWaitMs)) return true;
  socket->abort();
  return false;
}

bool NTRIP_Client::connectForRequest() {
  quint16 port = 0;
  if (!readPort(&port)) {
    fail(tr("Invalid port."));
    return false;
  }
  if (openConnection(ui->caster_address_LineEdit->text(), port)) return true;
  fail(tr("Connection timeout !"));
  return false;
}

void NTRIP_Client::ConnectToCloudCaster(int mode) {
  const quint16 port = readPortText(cloudCaster.port);
  if (port == 0) {
    fail(tr("Invalid port."));
    return;
  }
  const QByteArray credentials =
      QStringLiteral("%1:%2").arg(cloudCaster.account, cloudCaster.password).toLocal8Bit().toBase64();
  const QString request = kMountRequest.arg(cloudCaster.mountPoint, QString::fromLatin1(credentials));
  if (!openConnection(cloudCaster.host, port)) {
    paneWriter->append(tr("Connection timeout !"));
    resetSwitch();
    return;
  }
  if (mode == cloud::kSealedRequests) {
    requestRecord.frequence = intervalMilliseconds(ui->requestInterval->text()) / kMillisecondsPerSecond;
    char sealed[kSealedRequestBytes];
    int32_t length = kSealedRequestBytes;
    const int32_t result = constructAuthRequest(&requestRecord, sealed, &length);
    // The sealed request opens with the builders' key: only its size goes to the log.
    qDebug() << "req_data:" << length << "bytes," << result;
    if (result < 0) {
      fail(tr("Request build failed."));
      socket->abort();
      return;
    }
    socket->write(sealed, std::min(result, kSealedRequestBytes - 1));
  } else {
    qDebug().noquote() << "requestHead:" << QString(request).replace(QRegularExpression(kAuthorizationPattern),
                                                                     kHiddenCredentials);
    socket->write(request.toLocal8Bit());
  }
  pending = Request::Mount;
  replyTimer->start();
}

void NTRIP_Client::ConnectToCaster(bool on) {
  if (!on) return;
  const QString mountPoint = ui->mountPointsComboBox->currentText();
  if (mountPoint.isEmpty()) {
    fail(tr("Please select the mount point."));
    return;
  }
  if (ui->requestInterval->text().toUInt() < 1) {
    fail(tr("Request Interval must be >= 1."));
    return;
  }
  const QByteArray credentials = QStringLiteral("%1:%2")
                                     .arg(ui->caster_userName_LineEdit->text(), ui->caster_password_LineEdit->text())
                                     .toLocal8Bit()
                                     .toBase64();
  const QByteArray request = kMountRequest.arg(mountPoint, QString::fromLatin1(credentials)).toLocal8Bit();
  if (!connectForRequest()) return;
  socket->write(request);
  // A new stream: the monitor starts afresh.
  monitor->init_Data();
  pending = Request::Mount;
  replyTimer->start();
}

void NTRIP_Client::on_update_NTRIP_souretable_PushButton_clicked() {
  if (ui->connectSwitch->isChecked() || reconnectTimer->isActive()) {
    appendLog(tr("Switch the client off before updating the source table."));
    return;
  }
  ui->mountPointsComboBox->clear();
  if (!connectForRequest()) return;
  socket->write(kSourceTableRequest);
  pending = Request::SourceTable;
  replyTimer->start();
}

void NTRIP_Client::readSocketData() { handleChunk(socket->readAll()); }

void NTRIP_Client::handleChunk(const QByteArray& chunk) {
  if (chunk.isEmpty()) return;
  // The module's bytes go out first: the records below change nothing of them and only add to their delay.
  if (streaming) emit send2Model(chunk);
  // The monitor sees everything, whatever the state: its decoder skips what is not RTCM 3.
  monitor->parseData(chunk);
  connectionLog->append(chunk);
  qDebug() << "normal_Read_Data:" << chunk;  // escaped: the program log stays text
  appendLog(tr("Received (%1)bytes from server : ").arg(chunk.size()));
  paneWriter->append(textOf(chunk));
  if (streaming || pending == Request::None) return;
  // A source table may be long in coming: each piece of it gives the caster more time.
  if (pending == Request::SourceTable) replyTimer->start();
  classify(reply.add(chunk));
}

void NTRIP_Client::classify(const ntrip::CasterReply::Verdict& verdict) {
  using Kind = ntrip::CasterReply::Kind;
  switch (verdict.kind) {
    case Kind::Pending:
      return;
    case Kind::Streaming:
      startStream(verdict.data);
      return;
    case Kind::SourceTablePart:
    case Kind::SourceTable:
      // A caster answers a mount point it does not have with its source table.
      if (pending == Request::Mount) {
        fail(tr("Mount point not found."));
        socket->abort();
      } else if (verdict.kind == Kind::SourceTable) {
        takeSourceTable(verdict.data, verdict.ended);
      }
      return;
    case Kind::Unauthorized:
      fail(tr("Incorrect username or password."));
      return;
    case Kind::LoginOnOtherTerminal:
      fail(tr("Warning - LoginOnOtherTerminal."));
      return;
    case Kind::TooLong:
      fail(tr("Reply too long."));
      socket->abort();
      return;
  }
}

void NTRIP_Client::fail(const QString& message) {
  pending = Request::None;
  replyTimer->stop();
  ui->connectSwitch->setChecked(false);
  appendLog(message);
}

void NTRIP_Client::startStream(const QByteArray& firstBytes) {
  pending = Request::None;
  replyTimer->stop();
  const int interval = intervalMilliseconds(ui->requestInterval->text());
  requestTimer->setInterval(interval == 0 ? kMillisecondsPerSecond : interval);
  requestTimer->start();
  reconnectTimer->stop();
  syncSettings(true);
  streaming = true;
  // Correction bytes that came with the status line go to the module at once.
  if (!firstBytes.isEmpty()) emit send2Model(firstBytes);
  if (ui->manualPosCheckBox->isChecked() && manualDialog.mode() == Manual_Position_Dialog::CrawlerMode) {
    startCrawlerRun();
  }
}

void NTRIP_Client::startCrawlerRun() {
  QFile& stationLog = monitor->stationFile();
  stationLog.setFileName(kStationLogPattern.arg(QDateTime::currentDateTime().toString(kConnectionLogTime)));
  // A folder that cannot be made leaves the header unwritten, and the rows with it.
  if (stationLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    stationLog.write(kStationLogHeader);
    stationLog.close();
  }
  manualDialog.startCrawler();
}

void NTRIP_Client::takeSourceTable(const QByteArray& table, bool ended) {
  pending = Request::None;
  replyTimer->stop();
  sourceTable = textOf(table);
  const QString caster = kSourceTableHeader.arg(ui->caster_address_LineEdit->text(), ui->caster_port_LineEdit->text());
  PrivateAppendFile(kSourceTableCopy).append(caster.toLocal8Bit() + table);
  if (!ended) return;
  appendLog(tr("Get sourcetable success."));
  fillMountPoints();
}

void NTRIP_Client::fillMountPoints() { ui->mountPointsComboBox->addItems(ntrip::mountPoints(sourceTable)); }

void NTRIP_Client::onReplyTimeout() {
  if (streaming || pending == Request::None) return;
  fail(tr("No valid reply from caster."));
  socket->abort();
}

void NTRIP_Client::socket_Disconnected() {
  requestTimer->stop();
  if (!streaming) {
    const Request request = pending;
    pending = Request::None;
    replyTimer->stop();
    if (request == Request::SourceTable) {
      const ntrip::CasterReply::Verdict verdict = reply.closed();
      if (verdict.kind == ntrip::CasterReply::Kind::SourceTable) takeSourceTable(verdict.data, verdict.ended);
    } else if (request == Request::Mount) {
      fail(tr("Connection closed by caster."));
    }
    return;
  }
  ui->connectSwitch->setChecked(false);
  SwitchStatusChanged(false);
  reconnectTimer->start(kReconnectMs);
  appendLog(tr("Reconnection......"));
}

void NTRIP_Client::Reconnect() {
  appendLog(tr("......"));
  ui->connectSwitch->setChecked(true);
  SwitchStatusChanged(true);
  ++reconnectCount;
  qInfo() << "NTRIP Socket reconnect count: " << reconnectCount;
}

void NTRIP_Client::requestCasterTimer() {
  if (!socket->isOpen()) return;
  const QByteArray sentence = ui->manualPosCheckBox->isChecked() ? manualDialog.currentGga() : QByteArray(gga);
  monitor->setGGA(QString::fromLocal8Bit(sentence));
  appendLog(tr("Send %1").arg(QString::fromLocal8Bit(sentence)));
  if (manualDialog.mode() == Manual_Position_Dialog::CrawlerMode) {
    const double progress = manualDialog.crawlerProgress();
    appendLog(tr("Crawler Porgress: %1%").arg(QString::number(progress, 'g', kProgressDigits)));
    if (progress == kCrawlerDone) {
      SwitchStatusChanged(false);
      ui->connectSwitch->setChecked(false);
      return;
    }
  }
  upload(sentence);
}

void NTRIP_Client::upload(const QByteArray& sentence) {
  if (requestMode != cloud::kSealedRequests) {
    socket->write(sentence);
    return;
  }
  // The sealed report needs a sentence to seal.
  if (sentence.isEmpty()) return;
  char report[kSdkRtcmRequestBytes];
  int32_t length = 0;
  if (constructRtcmRequest(sentence.constData(), sentence.size(), report, &length) < 0) {
    appendLog(tr("Request build failed."));
    return;
  }
  socket->write(report, length);
}

void NTRIP_Client::on_pushButton_point_details_clicked() {
  Table_Of_NTRIP_Mount_Dialog dialog(this);
  dialog.addStations(sourceTable);
  dialog.resize(kMountTableWidth, kMountTableHeight);
  dialog.exec();
}

void NTRIP_Client::on_clientLogEdit_customContextMenuRequested(const QPoint&) { logMenu->exec(QCursor::pos()); }

void NTRIP_Client::on_manualPosCheckBox_clicked(bool checked) {
  qDebug() << "on_checkBox_manual_position_clicked:" << checked;
  if (!checked) return;
  const int result = manualDialog.exec();
  qDebug() << "mManual_Dialog : " << result;
  if (result != QDialog::Accepted) {
    ui->manualPosCheckBox->setChecked(false);
    return;
  }
  const QByteArray sentence = manualDialog.currentGga();
  paneWriter->append(tr("GGA_INFO: %1").arg(QString::fromLocal8Bit(sentence)));
  qDebug().noquote() << sentence;
}

void NTRIP_Client::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_N && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
    ui->tabWidget->tabBar()->show();
  }
}

void NTRIP_Client::on_pushButton_monitor_clicked() {
  monitor->setWindowTitle(windowTitle() + QStringLiteral(": Data Monitor"));
  monitor->show();
}
