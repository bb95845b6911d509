// A loopback stand-in for the cloud correction service: HTTPS on 127.0.0.1 at a port of the system's choice,
// served from a thread of its own, with a certificate made for the test run. It answers the bootstrap request
// and the device authorisation by its script (an answer's "%ADDRESS%" becomes its own https address), records
// every request's path and body, and can stall, send an endless body, a head past the client's bound, an answer
// that trickles in byte by byte, or end its TLS alone and wait for the client's end before closing.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

#include <poll.h>
#include <unistd.h>

#include "http_answer_reader.h"
#include "loopback_server.h"
#include "ntrip_client.h"
#include "wait_for.h"

namespace ntrip_test {

// How long a test waits on one exchange with the service: as long as the client gives it before it gives up,
// and then some (on a loaded machine an exchange can stall).
constexpr int kLoginStepMs = NTRIP_Client::kCloudDeadlineMs + kWaitForMs;

// Two self-signed certificates for 127.0.0.1 made once per test run: the one the tests trust and another.
struct TestCertificates {
  QString trustedCert;
  QString trustedKey;
  QString otherCert;
  QString otherKey;
};

constexpr int kOpensslWaitMs = 30000;

inline const TestCertificates& testCertificates() {
  static QTemporaryDir folder;
  static const TestCertificates made = [] {
    const auto make = [](const QString& name) {
      QProcess openssl;
      openssl.setStandardOutputFile(QProcess::nullDevice());
      openssl.setStandardErrorFile(QProcess::nullDevice());
      openssl.start(QStringLiteral("openssl"),
                        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-keyout"),
                         folder.filePath(name + QStringLiteral(".key")), QStringLiteral("-out"),
                         folder.filePath(name + QStringLiteral(".pem"))});
      openssl.waitForFinished(kOpensslWaitMs);
    };
    make(QStringLiteral("trusted"));
    make(QStringLiteral("other"));
    return TestCertificates{folder.filePath(QStringLiteral("trusted.pem")), folder.filePath(QStringLiteral("trusted.key")),
                            folder.filePath(QStringLiteral("other.pem")), folder.filePath(QStringLiteral("other.key"))};
  }();
  return made;
}

struct ServiceAnswer {
  int status = 200;
  QByteArray body;
  bool stall = false;        // no answer at all, the connection kept open
  bool endless = false;      // a 200 whose body never ends
  bool trickle = false;      // a 200 whose body comes one byte at a time and never ends
  bool hugeHead = false;     // a 200 whose head passes the client's bound without ending, then silence
  bool noLength = false;     // a body without its length: it runs to the end of the connection
  int missingBytes = 0;      // the answer's last bytes, which never come
  bool closeNotify = false;  // ends with TLS close_notify alone, keeping the connection until the client ends it
};

struct CloudScript {
  ServiceAnswer bootstrap;
  ServiceAnswer deviceAuth;
  bool otherCertificate = false;  // presents the certificate the client does not trust
};

struct ServiceRequest {
  QByteArray path;
  QByteArray headers;
  QByteArray body;
};

class FakeCloudService {
 public:
  static constexpr const char* kBootstrapPath = "/v1/bootstrap/getAddress";
  static constexpr const char* kDeviceAuthPath = "/router/v1/rtk/router/device/auth";

  explicit FakeCloudService(CloudScript script) : script(std::move(script)) {
    const TestCertificates& certificates = testCertificates();
    QFile certFile(this->script.otherCertificate ? certificates.otherCert : certificates.trustedCert);
    QFile keyFile(this->script.otherCertificate ? certificates.otherKey : certificates.trustedKey);
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    server.start([this](qintptr descriptor) {
      QSslSocket tls;
      tls.setSocketDescriptor(descriptor);
      serve(tls);
      tls.abort();
    });
  }

  quint16 listeningPort() const { return server.listeningPort(); }
  QString address() const { return QStringLiteral("https://127.0.0.1:%1").arg(listeningPort()); }
  QList<ServiceRequest> requests() const {
    QMutexLocker lock(&mutex);
    return received;
  }

 private:
  static constexpr int kPollMs = LoopbackServer::kPollMs;
  static constexpr int kRequestWaitMs = 5000;
  static constexpr int kEndlessPieceBytes = 64 * 1024;
  static constexpr int kTricklePaceMs = 200;
  inline static const QByteArray kAnswerStart = QByteArrayLiteral("HTTP/1.1 200 OK\r\nX-Filler: ");
  inline static const QByteArray kLongAnswerHead =
      QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n");

  void serve(QSslSocket& tls) {
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.startServerEncryption();
    if (!tls.waitForEncrypted(kRequestWaitMs)) return;
    ServiceRequest request;
    if (!readRequest(tls, &request)) return;
    {
      QMutexLocker lock(&mutex);
      received << request;
    }
    const ServiceAnswer& answer = request.path == kBootstrapPath ? script.bootstrap : script.deviceAuth;
    if (answer.stall) return linger(tls);
    if (answer.endless) return endless(tls);
    if (answer.trickle) return trickle(tls);
    if (answer.hugeHead) {
      writeAll(tls, kAnswerStart + QByteArray(kMaxHttpHeadBytes + 1 - kAnswerStart.size(), 'a'));
      return linger(tls);
    }
    QByteArray body = answer.body;
    body.replace("%ADDRESS%", address().toLatin1());
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\nContent-Type: application/json\r\n";
    if (!answer.noLength) bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n" + body;
    bytes.chop(answer.missingBytes);
    writeAll(tls, bytes);
    if (answer.closeNotify) return endTlsAlone(tls);
    tls.disconnectFromHost();
    if (tls.state() != QAbstractSocket::UnconnectedState) tls.waitForDisconnected(kRequestWaitMs);
  }

  // Sends close_notify and keeps the connection open until the client answers with its own close_notify or
  // closes the connection: a copy of the connection's descriptor holds it while the TLS socket, having sent
  // close_notify, lets go of its own. The client has nothing else to send then.
  void endTlsAlone(QSslSocket& tls) {
    const int connection = ::dup(static_cast<int>(tls.socketDescriptor()));
    tls.disconnectFromHost();
    if (tls.state() != QAbstractSocket::UnconnectedState) tls.waitForDisconnected(kRequestWaitMs);
    pollfd client{connection, POLLIN, 0};
    while (!server.isStopping() && ::poll(&client, 1, kPollMs) == 0) {
    }
    ::close(connection);
  }

  bool readRequest(QSslSocket& tls, ServiceRequest* request) {
    QByteArray bytes;
    QElapsedTimer waited;
    waited.start();
    int headerEnd = -1;
    qint64 length = -1;
    while (!server.isStopping() && waited.elapsed() < kRequestWaitMs) {
      // What came with the end of the handshake is there before any wait.
      if (tls.bytesAvailable() == 0) tls.waitForReadyRead(kPollMs);
      bytes += tls.readAll();
      if (headerEnd < 0 && (headerEnd = bytes.indexOf("\r\n\r\n")) >= 0) {
        request->headers = bytes.left(headerEnd);
        const int at = request->headers.toLower().indexOf("content-length:");
        length = at < 0 ? 0 : request->headers.mid(at + 15, request->headers.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        request->path = request->headers.split(' ').value(1);
      }
      if (headerEnd >= 0 && bytes.size() - headerEnd - 4 >= length) {
        request->body = bytes.mid(headerEnd + 4, static_cast<int>(length));
        return true;
      }
    }
    return false;
  }

  void writeAll(QSslSocket& tls, const QByteArray& bytes) {
    tls.write(bytes);
    while (!server.isStopping() && tls.encryptedBytesToWrite() + tls.bytesToWrite() > 0 &&
           tls.state() == QAbstractSocket::ConnectedState) {
      tls.waitForBytesWritten(kPollMs);
    }
  }

  void linger(QSslSocket& tls) {
    while (!server.isStopping() && tls.state() == QAbstractSocket::ConnectedState) tls.waitForReadyRead(kPollMs);
  }

  // A body announced as larger than any answer may be, sent until the client gives up.
  void endless(QSslSocket& tls) {
    writeAll(tls, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000000\r\n\r\n");
    const QByteArray piece(kEndlessPieceBytes, ' ');
    while (!server.isStopping() && tls.state() == QAbstractSocket::ConnectedState) writeAll(tls, piece);
  }

  // A byte far more often than any time-out a client would set for a stalled transfer.
  void trickle(QSslSocket& tls) {
    writeAll(tls, kLongAnswerHead);
    while (!server.isStopping() && tls.state() == QAbstractSocket::ConnectedState) {
      writeAll(tls, "a");
      tls.waitForReadyRead(kTricklePaceMs);
    }
  }

  const CloudScript script;
  QSslCertificate certificate;
  QSslKey key;
  mutable QMutex mutex;
  QList<ServiceRequest> received;
  LoopbackServer server;  // last: stops first
};

}  // namespace ntrip_test
