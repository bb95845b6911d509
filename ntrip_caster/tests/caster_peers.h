// The built caster program on a free loopback port, and the sources and clients that talk to it.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <sys/resource.h>

#include "wait_bound.h"

namespace caster_test {

constexpr int kPeerWaitMs = dravo_test::kWaitMs;

inline quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Waits on the socket until `done` holds or the time is over; the socket's bytes gather in `received`.
inline bool readUntil(QTcpSocket& socket, QByteArray& received, const std::function<bool()>& done,
                      int timeoutMs = kPeerWaitMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.hasExpired(timeoutMs)) return false;
    if (socket.bytesAvailable() == 0 && socket.state() != QAbstractSocket::ConnectedState) return done();
    socket.waitForReadyRead(50);
    received += socket.readAll();
  }
  return true;
}

// Writes and waits until the socket has handed every byte to the system.
inline bool writeAll(QTcpSocket& socket, const QByteArray& bytes) {
  socket.write(bytes);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kPeerWaitMs)) return false;
  }
  return true;
}

inline bool waitForClose(QTcpSocket& socket, QByteArray& received, int timeoutMs = kPeerWaitMs) {
  return readUntil(socket, received, [&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                   timeoutMs);
}

// Gathers what the process writes on standard error into `log` until it holds `phrase`, or the time is over.
inline bool waitForLogOf(QProcess& process, QByteArray& log, const QByteArray& phrase) {
  QElapsedTimer elapsed;
  elapsed.start();
  for (;;) {
    log += process.readAllStandardError();
    if (log.contains(phrase)) return true;
    if (elapsed.hasExpired(kPeerWaitMs)) return false;
    process.waitForReadyRead(50);
  }
}

// How a test starts the caster.
struct CasterStart {
  QString user = "admin";
  QString password = "804719";
  bool passwordInEnvironment = false;  // instead of "-p"
  QStringList moreOptions;
  rlim_t descriptorLimit = 0;  // 0: the test's own
};

// The caster's process, with its own limit of open descriptors when one is set.
class CasterProcess : public QProcess {
 public:
  rlim_t descriptorLimit = 0;

 protected:
  void setupChildProcess() override {
    if (descriptorLimit == 0) return;
    const rlimit limit{descriptorLimit, descriptorLimit};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
};

inline CasterStart withAccount(const QString& user, const QString& password) {
  CasterStart start;
  start.user = user;
  start.password = password;
  return start;
}

class CasterProgram {
 public:
  CasterProgram(const QString& user = "admin", const QString& password = "804719")
      : CasterProgram(withAccount(user, password)) {}
  explicit CasterProgram(const CasterStart& start) : port(freePort()) {
    QStringList arguments{"-host", "127.0.0.1", "-port", QString::number(port), "-u", start.user};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (start.passwordInEnvironment) {
      environment.insert("NTRIP_CASTER_PASSWORD", start.password);
    } else {
      arguments << "-p" << start.password;
    }
    process.setProcessEnvironment(environment);
    process.descriptorLimit = start.descriptorLimit;
    process.start(NTRIP_CASTER_PROGRAM, arguments + start.moreOptions);
    process.waitForStarted(kPeerWaitMs);
    waitForLog("Caster listening");
  }
  ~CasterProgram() {
    process.kill();
    process.waitForFinished(kPeerWaitMs);
  }

  // Everything the caster logged so far.
  QByteArray log() {
    process.waitForReadyRead(0);
    logText += process.readAllStandardError();
    return logText;
  }
  bool waitForLog(const QByteArray& phrase) { return waitForLogOf(process, logText, phrase); }

  // A connection that has sent `request` and holds the answer's first line in `reply` (or the whole answer
  // when the caster closes first).
  bool open(QTcpSocket& socket, const QByteArray& request, QByteArray& reply) {
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kPeerWaitMs)) return false;
    return writeAll(socket, request) && readUntil(socket, reply, [&] { return reply.contains('\n'); });
  }

  quint16 port;
  CasterProcess process;
  QByteArray logText;
};

inline QByteArray sourceLogin(const QByteArray& password, const QByteArray& mount) {
  return "SOURCE " + password + " " + mount + "\r\nSource-Agent: NTRIP test\r\n\r\n";
}

inline QByteArray mountRequest(const QByteArray& mount, const QByteArray& userColonPassword) {
  return "GET /" + mount + " HTTP/1.0\r\nUser-Agent: NTRIP test\r\nAuthorization: Basic " +
         userColonPassword.toBase64() + "\r\n\r\n";
}

}  // namespace caster_test
