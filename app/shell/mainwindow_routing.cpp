// The main window's share of the byte traffic: received bytes to the raw log, the parser centre and the
// console; bytes to send to the port, echoed to the console; complete frames to the per-protocol logs.
#include <QElapsedTimer>
#include <algorithm>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

#include "console_chunks.h"
#include "control_line_command.h"
#include "database/qnmeaapisender.h"
#include "dravo_com.h"
#include "mainwindow.h"
#include "ntrip_server_form.h"
#include "stream_log.h"

namespace {
constexpr int kLineFlushMs = 300;
// Received bytes taken from the port at once.
constexpr int kReadStepBytes = 256 << 10;
// The console's display keeps no more lines than this; older waiting chunks would never be seen.
constexpr std::size_t kMaxConsoleBacklog = 30000;
// Bytes that may wait for the console: a replay hands over chunks far faster than any display shows them.
constexpr qint64 kMaxConsoleBacklogBytes = qint64{8} << 20;
// Bytes handed to the console at once (at least one chunk), so that one hand-over stays short.
constexpr qint64 kConsoleBatchBytes = qint64{256} << 10;
constexpr qint64 kConsoleSliceMs = 10;
// After a full slice the console waits this long, so that a flood never takes more than about half of the
// GUI thread.
constexpr int kConsoleRestMs = 10;
// Chunks handed to the console at once, which lays its text out once per hand-over.
constexpr std::size_t kConsoleBatchChunks = 64;
const QString kDistinguishProtocolKey = QStringLiteral("DistinguishProtocol");
}  // namespace

DRAVO_COM* MainWindow::console() const { return viewWidget<DRAVO_COM>(Q_ViewCenter::view::DRAVO_COM); }

void MainWindow::queueForConsole(dv_global::IOType io, dv_global::DataType type, const QByteArray& bytes) {
  if (console() == nullptr) return;
  queueForConsole(WaitingChunk{type, io, QDateTime::currentDateTime(), bytes, {0, bytes.size()}});
}

void MainWindow::queueForConsole(const QByteArray& received, const ConsoleChunks& cut) {
  if (recording || console() == nullptr) return;
  consoleDrops.drop(static_cast<quint64>(cut.skipped));
  // The lines of one read came together.
  const QDateTime now = QDateTime::currentDateTime();
  for (const ConsoleChunk& part : cut.chunks) {
    queueForConsole(WaitingChunk{dv_global::Read, dv_global::Uart, now, received, part});
  }
}

void MainWindow::queueForConsole(WaitingChunk chunk) {
  consoleBacklogBytes += chunk.part.size;
  consoleBacklog.push_back(std::move(chunk));
  // The oldest give way, the newest chunk always stays.
  while (consoleBacklog.size() > 1 &&
         (consoleBacklog.size() > kMaxConsoleBacklog || consoleBacklogBytes > kMaxConsoleBacklogBytes)) {
    consoleBacklogBytes -= consoleBacklog.front().part.size;
    consoleBacklog.pop_front();
    consoleDrops.drop();
  }
  if (consoleShowPending) return;
  consoleShowPending = true;
  QMetaObject::invokeMethod(this, &MainWindow::showConsoleBacklog, Qt::QueuedConnection);
}

void MainWindow::showConsoleBacklog() {
  consoleShowPending = false;
  DRAVO_COM* view = console();
  QElapsedTimer slice;
  slice.start();
  while (view != nullptr && !consoleBacklog.empty()) {
    if (slice.elapsed() >= kConsoleSliceMs) {
      // The rest follows once the events that came meanwhile have been served.
      consoleShowPending = true;
      QTimer::singleShot(kConsoleRestMs, this, &MainWindow::showConsoleBacklog);
      return;
    }
    QList<DataStruct> batch;
    qint64 batchBytes = 0;
    while (!consoleBacklog.empty() && static_cast<std::size_t>(batch.size()) < kConsoleBatchChunks &&
           (batch.isEmpty() || batchBytes + consoleBacklog.front().part.size <= kConsoleBatchBytes)) {
      const WaitingChunk& next = consoleBacklog.front();
      batch.append(DataStruct{next.type, next.io, next.time, next.bytes.mid(next.part.from, next.part.size)});
      batchBytes += next.part.size;
      consoleBacklogBytes -= next.part.size;
      consoleBacklog.pop_front();
    }
    view->appendDatas(batch);
  }
}

void MainWindow::onReadyRead() {
  if (!takeReceived() || readQueued) return;
  readQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        readQueued = false;
        onReadyRead();
      },
      Qt::QueuedConnection);
}

bool MainWindow::takeReceived() {
  const QByteArray bytes = uart->readData(kReadStepBytes, 0);
  if (bytes.isEmpty()) return false;
  if (rawLogging) writeStreamRecord(rawLoggerName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  parserCenter.inputData(dv_global::Read, dv_global::Uart, bytes, dv_global::Protocols(protocolMask));
  // Only bytes read from the port go to the caster; replayed ones never do.
  if (auto* server = viewWidget<NTRIP_Server_Form>(Q_ViewCenter::view::DRAVO_Server)) server->pushData(bytes);

  const QByteArray lines = pendingLine + bytes;
  const ConsoleChunks cut = cutConsoleChunks(lines, static_cast<int>(kMaxConsoleBacklog));
  pendingLine = cut.held;
  if (!pendingLine.isEmpty()) lineFlushTimer->start(kLineFlushMs);  // restarts a running timer
  queueForConsole(lines, cut);
  return bytes.size() >= kReadStepBytes;
}

void MainWindow::flushPendingLine() {
  if (pendingLine.isEmpty() || recording) return;
  queueForConsole(dv_global::Uart, dv_global::Read, pendingLine);
  pendingLine.clear();
}

void MainWindow::ReadDataFromFile(const QByteArray& data) {
  if (data.isEmpty()) {
    // The end of a replay: in the analysis mode the stored epochs are read back now. The bar goes on ticking
    // with empty chunks; the store hears of the end once.
    if (!defaultMode && !replayEnded) emit dbSender->changeGet(true);
    replayEnded = true;
    return;
  }
  replayEnded = false;
  const bool shown = consoleFollowsReplay();
  rowsWanted = shown;
  if (shown) queueForConsole(dv_global::File, dv_global::Read, data);
  parserCenter.inputData(dv_global::Read, dv_global::File, data, dv_global::Protocols(protocolMask));
}

bool MainWindow::consoleFollowsReplay() const {
  const DRAVO_COM* view = console();
  return view != nullptr && (defaultMode || view->isVisible());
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

void MainWindow::clickDTR(bool checked) {
  if (uart->isOpen()) uart->setDataTerminalReady(checked);
}

void MainWindow::clickRTS(bool checked) {
  if (uart->isOpen()) uart->setRequestToSend(checked);
}

void MainWindow::echoWritten(const QByteArray& data) { queueForConsole(dv_global::Uart, dv_global::Write, data); }

void MainWindow::updateProtocolLogs() {
  // Only while a serial connection is current: a replay after a connection must not add to its logs. The
  // setting is read here rather than for every frame, which would cost more than the frame itself.
  const bool connected = dv_global::instance()->currentIO() == dv_global::Uart;
  const bool distinguish = connected &&
                           QSettings(dv_global::instance()->configPath(), QSettings::IniFormat)
                               .value(kDistinguishProtocolKey, false)
                               .toBool();
  nmeaLogWritten = distinguish && nmeaLogging;
  rtcmLogWritten = distinguish && rtcmLogging;
  rbxLogWritten = distinguish && rbxLogging;
  // The text made from RTCM is logged whatever the setting.
  rtcm2nmeaLogWritten = connected && rtcm2nmeaLogging;
}

void MainWindow::writeProtocolRecord(const std::atomic<bool>& written, const QString& loggerName, const char* data,
                                     std::size_t size) {
  if (written) writeStreamRecord(loggerName, data, size);
}

void MainWindow::onEpochReady(nmea_s& record) {
  if (record.nmea_source != nmea_s::source_nmea) record.clear(nmea_s::source_nmea);
  // The first data of a measurement started by a restart.
  if (uart->isOpen() && record.total_epochs == 0 && !record.status && record.gnss_quality == 0) {
    record.update_ttff(QDateTime::currentDateTimeUtc(), nmea_s::receive_time);
  }
  // The parser waits for the store rather than outrun it: every epoch is written.
  dbSender->reserveRoom();
  emit dbSender->push(record);
}
