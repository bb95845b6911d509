// A virtual X server of one's own (Xvfb) with one screen of a given size and resolution, on a display number
// the server picks itself; it ends with the object. For the tests and benchmarks that run the real program on a
// screen as a user's.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>

namespace dv::test {

class VirtualDisplay {
 public:
  static constexpr int kStartMs = 30000;  // a server start on a busy machine
  static constexpr int kStopMs = 10000;
  static constexpr int kColourDepth = 24;

  VirtualDisplay(QSize size, int dotsPerInch) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) return;
    server.setStandardErrorFile(QProcess::nullDevice());
    // With "-displayfd 1" the server writes its display number to its output once it takes connections.
    server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"),
                           QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(kColourDepth),
                           QStringLiteral("-dpi"), QString::number(dotsPerInch), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (!answer.endsWith('\n') && clock.elapsed() < kStartMs) {
      if (server.waitForReadyRead(static_cast<int>(kStartMs - clock.elapsed()))) answer += server.readAllStandardOutput();
      if (server.state() == QProcess::NotRunning) break;
    }
    bool isNumber = false;
    const int number = answer.trimmed().toInt(&isNumber);
    if (answer.endsWith('\n') && isNumber) displayName = QStringLiteral(":%1").arg(number);
  }
  ~VirtualDisplay() {
    if (server.state() == QProcess::NotRunning) return;
    server.terminate();
    if (!server.waitForFinished(kStopMs)) {
      server.kill();
      server.waitForFinished(kStopMs);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }
  // The value of DISPLAY that reaches the server; empty when it did not start.
  const QString& name() const { return displayName; }

 private:
  QProcess server;
  QString displayName;
};

}  // namespace dv::test
