// What the assistance tests share: an FTP server of their own on 127.0.0.1 (Debian's pyftpdlib, ended by the
// test or by its own time limit), a listener that accepts and says nothing, the [AGNSS] settings that point a
// page at them, stand-in helpers, and the Qt messages of the test.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "child_program.h"
#include "ftp_manager.h"
#include "settings_folder.h"
#include "wait_for.h"

namespace dv::test {

constexpr char kFtpUser[] = "agnss";
// Characters a URL must escape, so that a page that does not decode its login fails.
constexpr char kFtpPassword[] = "s3cret@pw:1/x";
constexpr char kServerLimitSeconds[] = "120";

// The server's folder holds the files the tests fetch, each with content of its own.
class FtpServer {
 public:
  explicit FtpServer(const QStringList& files) {
    for (const QString& name : files) {
      const QString path = folder.filePath(name);
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(content(name));
    }
    server.start(QStringLiteral("timeout"),
                 {QString::fromLatin1(kServerLimitSeconds), QStringLiteral("/usr/bin/python3"), QStringLiteral("-m"),
                  QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                  QStringLiteral("0"), QStringLiteral("-d"), folder.path(), QStringLiteral("-u"),
                  QString::fromLatin1(kFtpUser), QStringLiteral("-P"), QString::fromLatin1(kFtpPassword)});
    static const QRegularExpression started(QStringLiteral("starting FTP server on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray said;
    waitFor([&] {
      said += server.readAllStandardError();
      const QRegularExpressionMatch match = started.match(QString::fromLocal8Bit(said));
      if (match.hasMatch()) port = match.captured(1).toInt();
      return port != 0 || server.state() == QProcess::NotRunning;
    });
  }
  ~FtpServer() {
    server.terminate();
    if (!server.waitForFinished(kStopMs)) server.kill();
    server.waitForFinished(kStopMs);
  }

  // What the server holds under `name`: different for every name.
  static QByteArray content(const QString& name) { return (name + QStringLiteral(" ephemeris\n")).toUtf8().repeated(3); }

  static constexpr int kStopMs = 5000;
  QTemporaryDir folder;
  QProcess server;
  int port = 0;
};

// Accepts connections and never says a word; counts the connections its peers have closed.
class StalledServer {
 public:
  StalledServer() {
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++accepted;
        QObject::connect(socket, &QTcpSocket::disconnected, &server, [this] { ++closed; });
      }
    });
  }
  int port() const { return server.serverPort(); }

  int accepted = 0;
  int closed = 0;

 private:
  QTcpServer server;
};

// An FTP server that lies: it announces `announced` bytes for any file (no size when negative) and then sends
// `sent` bytes before it says the transfer is complete. One client at a time.
class LyingFtpServer {
 public:
  LyingFtpServer(qint64 announced, qint64 sent) : announced(announced), sent(sent) {
    control.listen(QHostAddress::LocalHost);
    data.listen(QHostAddress::LocalHost);
    QObject::connect(&control, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = control.nextPendingConnection()) {
        session = socket;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        socket->write("220 ready\r\n");
      }
    });
    QObject::connect(&data, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = data.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        feed(socket);
      }
    });
  }
  int port() const { return control.serverPort(); }

 private:
  static constexpr qint64 kChunk = 64 * 1024;

  void answer(QTcpSocket* socket) {
    while (socket->canReadLine()) {
      const QByteArray command = socket->readLine().left(4).toUpper();
      if (command == "USER") socket->write("331 password\r\n");
      else if (command == "PASS") socket->write("230 in\r\n");
      else if (command == "TYPE") socket->write("200 binary\r\n");
      else if (command == "SIZE") socket->write(announced < 0 ? "502 no size\r\n" : "213 " + QByteArray::number(announced) + "\r\n");
      else if (command == "PASV") socket->write("227 passive (127,0,0,1," + QByteArray::number(data.serverPort() / 256) + "," + QByteArray::number(data.serverPort() % 256) + ")\r\n");
      else if (command == "RETR") socket->write("150 here it comes\r\n");
      else socket->write("221 bye\r\n");
    }
  }
  // The next chunk once the last has gone out; then the end.
  void feed(QTcpSocket* socket) {
    if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState) return;
    if (written < sent) {
      const qint64 size = std::min(kChunk, sent - written);
      socket->write(QByteArray(static_cast<int>(size), 'e'));
      written += size;
      return;
    }
    socket->disconnectFromHost();
    if (session) session->write("226 complete\r\n");
  }

  qint64 announced;
  qint64 sent;
  qint64 written = 0;
  QTcpServer control;
  QTcpServer data;
  QPointer<QTcpSocket> session;
};

// The [AGNSS] keys of both families in the program's settings pointed at one server.
inline void pointAt(const QString& host, int port, const QString& password = QString::fromLatin1(kFtpPassword),
                    int timeoutMs = kDefaultFtpTimeoutMs, qint64 maxFileBytes = kDefaultFtpMaxFileBytes) {
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  for (const char* family : {"Epo", "Hd"}) {
    const QString prefix = QStringLiteral("AGNSS/") + QLatin1String(family);
    settings.setValue(prefix + "Host", host);
    settings.setValue(prefix + "Port", port);
    settings.setValue(prefix + "User", QString::fromLatin1(kFtpUser));
    settings.setValue(prefix + "Password", password);
  }
  settings.setValue("AGNSS/FtpTimeoutMs", timeoutMs);
  settings.setValue("AGNSS/FtpMaxFileBytes", maxFileBytes);
}

// Where the pages put the files.
inline QString agnssFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/AGNSS_File"); }

// Every Qt message while it lives.
class MessageCapture {
 public:
  MessageCapture() {
    QDir().mkpath(agnssFolder());
    current() = this;
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
      current()->messages << text;
    });
  }
  ~MessageCapture() {
    qInstallMessageHandler(previous);
    current() = nullptr;
  }
  QStringList messages;

 private:
  static MessageCapture*& current() {
    static MessageCapture* capture = nullptr;
    return capture;
  }
  QtMessageHandler previous = nullptr;
};

// The EPO files of all systems, offline and online, and their local paths as the helper gets them.
const QStringList kEpoOffline = {QStringLiteral("EPO_GR_3_1.DAT"), QStringLiteral("EPO_BDS_3.DAT"),
                                 QStringLiteral("EPO_GAL_3.DAT")};
const QStringList kEpoOnline = {QStringLiteral("NG_R.DAT"), QStringLiteral("NBD2.DAT"), QStringLiteral("NGA.DAT")};
inline QString epoPaths(const QStringList& names) {
  QStringList paths;
  for (const QString& name : names) paths << agnssFolder() + QLatin1Char('/') + name;
  return paths.join(QLatin1Char(','));
}

// A helper that records its arguments (one a line) in `argumentsFile` and then runs `body`.
// Points the paths of the programs shipped beside DRAVO2 at a test's folder for as long as it lives.
struct ChildProgramFolder {
  explicit ChildProgramFolder(const QString& folder) { dv::setChildProgramFolder(folder); }
  ~ChildProgramFolder() { dv::setChildProgramFolder({}); }
  ChildProgramFolder(const ChildProgramFolder&) = delete;
  ChildProgramFolder& operator=(const ChildProgramFolder&) = delete;
};

// The stand-in helper's path under a folder given to ChildProgramFolder.
inline QString helperPathIn(const QTemporaryDir& folder) { return folder.filePath("nv_agnss/zagnss"); }

inline QString writeHelper(const QString& path, const QString& argumentsFile, const QString& body) {
  QDir().mkpath(QFileInfo(path).path());
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly)) return {};
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2").arg(argumentsFile, body).toLocal8Bit());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

inline QStringList recordedArguments(const QString& argumentsFile) {
  QFile file(argumentsFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList items = QString::fromLocal8Bit(file.readAll()).split('\n');
  items.removeLast();
  return items;
}

}  // namespace dv::test
