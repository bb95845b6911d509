// scripts/sim-receiver started for a test: it plays a recording into a pseudo-terminal whose name it
// prints first, and answers what its answer table names; the test (or the program under test) opens that port.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <signal.h>

class SimReceiver {
 public:
  // Bounds on events, not expected times: a Python program on a busy machine may take seconds to start or end.
  static constexpr int kStartMs = 60000;
  static constexpr int kStopMs = 30000;

  // Its standard error goes to the test's own, unless `channels` keeps it for reading.
  explicit SimReceiver(const QString& recording, const QStringList& options = {},
                       QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
    process.setProcessChannelMode(channels);
    // Without a recording (only with --answers) nothing is played. The system's interpreter runs the script.
    const QStringList arguments = QStringList{QStringLiteral(DRAVO_SIM_RECEIVER)} + options;
    process.start(QStringLiteral(DRAVO_PYTHON), recording.isEmpty() ? arguments : arguments + QStringList{recording});
    while (process.waitForReadyRead(kStartMs) || process.canReadLine()) {
      if (process.canReadLine()) {
        portName = QString::fromLocal8Bit(process.readLine()).trimmed();
        break;
      }
    }
  }
  ~SimReceiver() { stop(); }

  // What it plays of `recording`: everything after the leading comment lines. Empty when the file cannot be
  // read or holds nothing else.
  static QByteArray played(const QString& recording) {
    QFile file(recording);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    int start = 0;
    while (start < data.size() && data.at(start) == '#') {
      const int end = data.indexOf('\n', start);
      if (end < 0) return {};
      start = end + 1;
    }
    return data.mid(start);
  }
  SimReceiver(const SimReceiver&) = delete;
  SimReceiver& operator=(const SimReceiver&) = delete;

  // Ends it as a user would (SIGTERM) unless it has ended by itself; its exit code, -1 when it crashed or did
  // not end.
  int stop() {
    if (process.state() != QProcess::NotRunning) {
      ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
      if (!process.waitForFinished(kStopMs)) return -1;
    }
    return exitCode();
  }
  // Waits for it to end by itself.
  bool finished(int timeoutMs = kStopMs) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
  }
  int exitCode() const { return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1; }

  QString portName;  // empty when it did not start
  QProcess process;
};
