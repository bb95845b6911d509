// The main window's share of the byte traffic: received bytes to the raw log, the parser centre and the
// console; bytes to send to the port, echoed to the console; complete frames to the per-protocol logs.
#include <QMdiSubWindow>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

#include "console_chunks.h"
#include "control_line_command.h"
#include "database/qnmeaapisender.h"
#include "dravo_com.h"
#include "mainwindow.h"
#include "stream_log.h"

namespace {
constexpr int kLineFlushMs = 300;
const QString kDistinguishProtocolKey = QStringLiteral("DistinguishProtocol");
}  // namespace

DRAVO_COM* MainWindow::console() {
  QMdiSubWindow* subWindow = viewCenter->get(Q_ViewCenter::view::DRAVO_COM);
  return subWindow == nullptr ? nullptr : qobject_cast<DRAVO_COM*>(subWindow->widget());
}

void MainWindow::showInConsole(DRAVO_COM* view, dv_global::IOType io, dv_global::DataType type,
                               const QByteArray& bytes) {
  view->appendDatas(DataStruct{type, io, QDateTime::currentDateTime(), bytes});
}

void MainWindow::onReadyRead() {
  const QByteArray bytes = uart->readAll();
  if (bytes.isEmpty()) return;
  if (rawLogging) writeStreamRecord(rawLoggerName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  parserCenter.inputData(dv_global::Read, dv_global::Uart, bytes, dv_global::Protocols(protocolMask));
  // The NTRIP server view joins here once the program has it.

  const ConsoleChunks cut = cutConsoleChunks(pendingLine + bytes);
  pendingLine = cut.held;
  if (!pendingLine.isEmpty()) lineFlushTimer->start(kLineFlushMs);  // restarts a running timer
  DRAVO_COM* view = recording ? nullptr : console();
  if (view == nullptr) return;
  for (const QByteArray& chunk : cut.chunks) showInConsole(view, dv_global::Uart, dv_global::Read, chunk);
}

void MainWindow::flushPendingLine() {
  if (pendingLine.isEmpty() || recording) return;
  if (DRAVO_COM* view = console()) showInConsole(view, dv_global::Uart, dv_global::Read, pendingLine);
  pendingLine.clear();
}

void MainWindow::ReadDataFromFile(const QByteArray& data) {
  if (data.isEmpty()) {
    // The end of a replay: in the analysis mode the stored epochs are read back now.
    if (!defaultMode) emit dbSender->changeGet(true);
    return;
  }
  if (DRAVO_COM* view = console()) showInConsole(view, dv_global::File, dv_global::Read, data);
  parserCenter.inputData(dv_global::Read, dv_global::File, data, dv_global::Protocols(protocolMask));
}

void MainWindow::sendConsoleData(const QByteArray& data) {
  const bool open = uart->isOpen();
  if (!open) qDebug("uart is not open");
  if (dv_global::instance()->currentIO() != dv_global::Uart || !open) return;
  if (!isControlLineCommand(data)) {
    writeToPort(data);
    return;
  }
  const ControlLineCommand command = parseControlLineCommand(data);
  if (command.line == ControlLineCommand::Line::DataTerminalReady) uart->setDataTerminalReady(command.on);
  if (command.line == ControlLineCommand::Line::RequestToSend) uart->setRequestToSend(command.on);
}

void MainWindow::sendData(const QByteArray& data) {
  if (uart->isOpen()) writeToPort(data);
}

void MainWindow::sendData(const char* data, uint size) { sendData(QByteArray::fromRawData(data, static_cast<int>(size))); }

void MainWindow::echoWritten(const QByteArray& data) {
  if (DRAVO_COM* view = console()) showInConsole(view, dv_global::Uart, dv_global::Write, data);
}

void MainWindow::writeProtocolRecord(bool logging, const QString& loggerName, const char* data, std::size_t size) {
  // A replay after a connection must not add to that connection's logs.
  if (!logging || dv_global::instance()->currentIO() != dv_global::Uart) return;
  if (!QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).value(kDistinguishProtocolKey, false).toBool()) {
    return;
  }
  writeStreamRecord(loggerName, data, size);
}

void MainWindow::onEpochReady(nmea_s& record) {
  if (record.nmea_source != nmea_s::source_nmea) record.clear(nmea_s::source_nmea);
  // The first data of a measurement started by a restart.
  if (uart->isOpen() && record.total_epochs == 0 && !record.status && record.gnss_quality == 0) {
    record.update_ttff(QDateTime::currentDateTimeUtc(), nmea_s::receive_time);
  }
  emit dbSender->push(record);
}
