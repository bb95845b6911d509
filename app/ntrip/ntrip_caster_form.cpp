#include "ntrip_caster_form.h"

#include <QCloseEvent>
#include <QHostAddress>
#include <QMetaEnum>
#include <QTcpServer>
#include <cstdio>

#include "child_program.h"
#include "ntrip_settings.h"
#include "plain_text_pane.h"
#include "ui_ntrip_caster_form.h"

namespace {

constexpr int kStartWaitMs = 30000;
// Where the caster program takes its password from.
constexpr char kCasterPasswordVariable[] = "NTRIP_CASTER_PASSWORD";
constexpr int kStopWaitMs = 3000;
constexpr int kTableColumns = 4;
// The columns that rows are removed by.
constexpr int kClientAddressColumn = 0;
constexpr int kServerAddressColumn = 1;

void setUpTable(QTableWidget* table, const QStringList& headers) {
  table->setColumnCount(kTableColumns);
  table->setHorizontalHeaderLabels(headers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void addRow(QTableWidget* table, const QString& first, const QString& second, const QString& date) {
  const int row = table->rowCount();
  table->insertRow(row);
  table->setItem(row, 0, new QTableWidgetItem(first));
  table->setItem(row, 1, new QTableWidgetItem(second));
  table->setItem(row, 2, new QTableWidgetItem(date));
}

void removeRows(QTableWidget* table, int column, const QString& text) {
  for (int row = table->rowCount() - 1; row >= 0; --row) {
    const QTableWidgetItem* item = table->item(row, column);
    if (item != nullptr && item->text() == text) table->removeRow(row);
  }
}

QString firstZeroCut(const QByteArray& bytes) {
  const int zero = bytes.indexOf('\0');
  return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

}  // namespace

NTRIP_Caster_Form::NTRIP_Caster_Form(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::NTRIP_Caster_Form),
      casterProgram(dv::childProgramPath(QStringLiteral("ntrip_caster"), QStringLiteral("ntrip_caster"))) {
  ui->setupUi(this);
  ui->lineEdit_pwd->setText(ntripPasswordSetting(QStringLiteral("CasterPassword")));
  setWindowTitle(tr("NTRIP Caster"));
  qDebug() << "NTRIP Caster path:" << casterProgram;
  connect(&casterProcess, &QProcess::readyReadStandardOutput, this, &NTRIP_Caster_Form::onStandardOutput,
          Qt::DirectConnection);
  connect(&casterProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
          &NTRIP_Caster_Form::onFinished, Qt::DirectConnection);
  connect(&casterProcess, &QProcess::readyReadStandardError, this, &NTRIP_Caster_Form::_processing_msg);
  setUpTable(ui->tableWidget_mp, {QStringLiteral("Mount Point Name"), QStringLiteral("NTRIP Server Address"),
                                  QStringLiteral("Connect Date"), QStringLiteral("Describe")});
  setUpTable(ui->tableWidget_client, {QStringLiteral("NTRIP Client Address"), QStringLiteral("Mount Point"),
                                      QStringLiteral("Connect Date"), QStringLiteral("Describe")});
}

NTRIP_Caster_Form::~NTRIP_Caster_Form() {
  stopCaster();
  casterProcess.waitForFinished(kStopWaitMs);
  delete ui;
}

void NTRIP_Caster_Form::closeEvent(QCloseEvent* event) {
  stopCaster();
  event->accept();
}

void NTRIP_Caster_Form::setInputsEnabled(bool enabled) {
  ui->lineEdit_ip->setEnabled(enabled);
  ui->lineEdit_port->setEnabled(enabled);
  ui->lineEdit_user->setEnabled(enabled);
  ui->lineEdit_pwd->setEnabled(enabled);
}

void NTRIP_Caster_Form::on_checkBox_clicked() {
  if (casterProcess.state() != QProcess::NotRunning) {
    stopCaster();
    ui->checkBox->setChecked(false);
    setInputsEnabled(true);
    return;
  }
  qDebug() << "Runing:";
  if (startCaster()) {
    ui->textBrowser->clear();
    ui->tableWidget_client->setRowCount(0);
    ui->tableWidget_mp->setRowCount(0);
    setInputsEnabled(false);
  } else {
    ui->checkBox->setChecked(false);
    setInputsEnabled(true);
  }
}

bool NTRIP_Caster_Form::startCaster() {
  // The password goes to the program in its environment, which only this user can read, never on its
  // command line, which every user can; it is never logged.
  const QStringList arguments{QStringLiteral("-host"), ui->lineEdit_ip->text(), QStringLiteral("-port"),
                              ui->lineEdit_port->text(), QStringLiteral("-u"), ui->lineEdit_user->text()};
  const quint16 port = readPortText(ui->lineEdit_port->text());
  if (port == 0) {
    insertPlainText(ui->textBrowser, QStringLiteral("Invalid port.\r\n"));
    return false;
  }
  QTcpServer probe;
  if (!probe.listen(QHostAddress(ui->lineEdit_ip->text()), port)) {
    qDebug() << "Port" << ui->lineEdit_port->text() << "is already in use";
    insertPlainText(ui->textBrowser,
                    QStringLiteral("Failed to start, the port may already be in use, please switch.\r\n"));
    return false;
  }
  qDebug() << "Port" << ui->lineEdit_port->text() << "is available";
  probe.close();
  stopRequested = false;
  logLines = CasterLogLines();
  casterProcess.setProcessChannelMode(QProcess::SeparateChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kCasterPasswordVariable), ui->lineEdit_pwd->text());
  casterProcess.setProcessEnvironment(environment);
  casterProcess.start(casterProgram, arguments, QIODevice::ReadWrite);
  return casterProcess.waitForStarted(kStartWaitMs) && casterProcess.state() == QProcess::Running;
}

void NTRIP_Caster_Form::stopCaster() {
  qInfo("Stop_Caster.");
  if (casterProcess.state() == QProcess::Running) {
    stopRequested = true;
    casterProcess.kill();
  }
}

void NTRIP_Caster_Form::onStandardOutput() {
  const QByteArray bytes = casterProcess.readAllStandardOutput();
  qDebug() << "Caster Output: " << bytes;
  insertPlainText(ui->textBrowser, firstZeroCut(bytes));
}

void NTRIP_Caster_Form::_processing_msg() {
  const QByteArray bytes = casterProcess.readAllStandardError();
  qDebug() << "Caster Output: " << bytes;
  for (const QString& line : logLines.take(bytes)) {
    qDebug() << "Output line:" << line;
    appendPlainParagraph(ui->textBrowser, line);
    const CasterLogEvent event = readCasterLogLine(line);
    if (event.kind == CasterLogEvent::None) {
      std::printf("No match found.\n");
      continue;
    }
    applyLogEvent(event);
  }
}

void NTRIP_Caster_Form::applyLogEvent(const CasterLogEvent& event) {
  switch (event.kind) {
    case CasterLogEvent::MountAdded:
      addRow(ui->tableWidget_mp, event.secondLast, event.last, event.time);
      break;
    case CasterLogEvent::ClientAdded:
      addRow(ui->tableWidget_client, event.last, event.secondLast, event.time);
      break;
    case CasterLogEvent::ClientLeft:
      removeRows(ui->tableWidget_client, kClientAddressColumn, event.last);
      break;
    case CasterLogEvent::ServerLeft:
      removeRows(ui->tableWidget_mp, kServerAddressColumn, event.last);
      break;
    case CasterLogEvent::None:
      break;
  }
}

void NTRIP_Caster_Form::onFinished(int exitCode, QProcess::ExitStatus status) {
  const char* statusName = QMetaEnum::fromType<QProcess::ExitStatus>().valueToKey(status);
  qDebug() << "Process finished with exit code" << exitCode << "and status" << statusName;
  // What the program wrote last still counts.
  _processing_msg();
  if (stopRequested) return;
  ui->checkBox->setChecked(false);
  setInputsEnabled(true);
  insertPlainText(ui->textBrowser,
                  QStringLiteral("Caster program exited (code %1, %2).\r\n").arg(exitCode).arg(QLatin1String(statusName)));
}
