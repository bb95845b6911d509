#include "ntrip_server_form.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>

#include "ntrip_settings.h"
#include "plain_text_pane.h"
#include "source_request.h"
#include "ui_ntrip_server_form.h"

namespace {

constexpr int kConnectWaitMs = 1000;
constexpr int kReplyWaitMs = 3000;
constexpr int kReconnectMs = 5000;

}  // namespace

NTRIP_Server_Form::NTRIP_Server_Form(QWidget* parent) : QWidget(parent), ui(new Ui::NTRIP_Server_Form) {
  ui->setupUi(this);
  ui->lineEdit_pwd->setText(ntripPasswordSetting(QStringLiteral("ServerPassword")));
  setWindowTitle(tr("NTRIP Server"));
  socket = new QTcpSocket(this);
  connect(socket, &QTcpSocket::connected, this, &NTRIP_Server_Form::connected);
  connect(socket, &QTcpSocket::disconnected, this, &NTRIP_Server_Form::disconnected);
  reconnectTimer = new QTimer(this);
  connect(reconnectTimer, &QTimer::timeout, this, &NTRIP_Server_Form::reconnect);
}

NTRIP_Server_Form::~NTRIP_Server_Form() { delete ui; }

qint64 NTRIP_Server_Form::pushData(const QByteArray& bytes) {
  if (socket->state() != QAbstractSocket::ConnectedState || connectState != Accepted) return 0;
  return socket->write(bytes);
}

void NTRIP_Server_Form::appendLog(const QString& message) {
  appendPlainParagraph(ui->textBrowser,
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz - ")) + message);
}

void NTRIP_Server_Form::setInputsEnabled(bool enabled) {
  ui->lineEdit_caster_addr->setEnabled(enabled);
  ui->lineEdit_port->setEnabled(enabled);
  ui->lineEdit_user->setEnabled(enabled);
  ui->lineEdit_pwd->setEnabled(enabled);
  ui->lineEdit_mp->setEnabled(enabled);
}

void NTRIP_Server_Form::on_checkBox_clicked() {
  if (connectState == Stopped) start();
  else stop();
}

void NTRIP_Server_Form::start() {
  port = readPortText(ui->lineEdit_port->text());
  if (port == 0) {
    appendLog(QStringLiteral("Invalid port."));
    ui->checkBox->setChecked(false);
    return;
  }
  host = ui->lineEdit_caster_addr->text();
  setInputsEnabled(false);
  ui->checkBox->setChecked(true);
  appendLog(QStringLiteral("Connect to Caster."));
  ui->checkBox->setEnabled(false);
  socket->abort();
  socket->connectToHost(host, port);
  // `connected` runs inside this wait when the caster takes the connection, and waits for its answer there.
  socket->waitForConnected(kConnectWaitMs);
  if (socket->state() != QAbstractSocket::ConnectedState) {
    appendLog(QStringLiteral("Failed to connect to the Caster. Please check the parameters."));
    settleStopped();
    socket->abort();
  }
  ui->checkBox->setEnabled(true);
}

void NTRIP_Server_Form::stop() {
  appendLog(QStringLiteral("Disconnect"));
  qDebug("Stop");
  settleStopped();
  socket->disconnectFromHost();
}

void NTRIP_Server_Form::settleStopped() {
  // First: the socket's end that follows is then no lost connection.
  connectState = Stopped;
  ui->checkBox->setChecked(false);
  setInputsEnabled(true);
  ui->checkBox->setEnabled(true);
}

void NTRIP_Server_Form::connected() {
  connectState = Open;
  reconnectTimer->stop();
  socket->write(sourceRequest(ui->lineEdit_pwd->text(), ui->lineEdit_mp->text()));
  // The answer is one line; it may come in several pieces.
  QByteArray reply;
  QElapsedTimer elapsed;
  elapsed.start();
  while (!reply.contains('\n') && socket->state() == QAbstractSocket::ConnectedState &&
         !elapsed.hasExpired(kReplyWaitMs)) {
    if (socket->bytesAvailable() > 0 || socket->waitForReadyRead(static_cast<int>(kReplyWaitMs - elapsed.elapsed()))) {
      reply += socket->readAll();
    }
  }
  reply += socket->readAll();
  if (reply.isEmpty()) {
    appendLog(QStringLiteral("No reply received."));
    socket->disconnectFromHost();
    return;
  }
  const int zero = reply.indexOf('\0');
  appendLog(QString::fromUtf8(zero < 0 ? reply : reply.left(zero)).trimmed());
  if (isSourceAccepted(reply)) {
    appendLog(QStringLiteral("Connect to caster success."));
    connectState = Accepted;
    return;
  }
  appendLog(QStringLiteral("Caster refused the request."));
  socket->disconnectFromHost();
}

void NTRIP_Server_Form::disconnected() {
  if (connectState == Stopped) return;
  appendLog(QStringLiteral("Disconnected from the server."));
  reconnectTimer->start(kReconnectMs);
  connectState = Lost;
}

void NTRIP_Server_Form::reconnect() {
  if (socket->state() == QAbstractSocket::ConnectedState || connectState != Lost) return;
  appendLog(QStringLiteral("Reconnect to Caster."));
  // An attempt still under way would race the new one.
  socket->abort();
  socket->connectToHost(host, port);
}

void NTRIP_Server_Form::readyRead() {
  qDebug() << "Receive data from caster: " << socket->readAll();
}

void NTRIP_Server_Form::closeEvent(QCloseEvent* event) {
  ui->textBrowser->clear();
  if (ui->checkBox->isChecked()) stop();
  event->accept();
}
