#include "ftp_reply.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkRequest>

#include "socket_network_error.h"

namespace {

constexpr quint16 kFtpControlPort = 21;
const char kAnonymous[] = "anonymous";

// Reply codes by their meaning (RFC 959).
enum Code {
  kCommandOkay = 200,
  kNotImplementedSuperfluous = 202,
  kFileStatus = 213,
  kServiceReady = 220,
  kTransferComplete = 226,
  kLoggedIn = 230,
  kFileActionOkay = 250,
  kNeedPassword = 331,
  kNeedAccount = 332,
  kFileUnavailableBusy = 450,
  kFileUnavailable = 550,
  kFileNameNotAllowed = 553,
};

bool isPreliminary(int code) { return code >= 100 && code < 200; }

// A text that would end its command line early, or add another.
bool breaksCommandLine(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

}  // namespace

FtpReply::FtpReply(const QUrl& url, QObject* parent) : BufferedReply(parent) {
  setUrl(url);
  setRequest(QNetworkRequest(url));
  setOperation(QNetworkAccessManager::GetOperation);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  connect(&control, &QTcpSocket::readyRead, this, &FtpReply::onControlBytes);
  connect(&control, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // A server may close the control connection once it has said the transfer is complete.
    if (!(transferDone && error == QAbstractSocket::RemoteHostClosedError)) onSocketError(error);
  });
  connect(&data, &QTcpSocket::connected, this, [this] { send("RETR", this->url().path().toUtf8()); });
  connect(&data, &QTcpSocket::readyRead, this, &FtpReply::onDataBytes);
  connect(&data, &QTcpSocket::disconnected, this, [this] {
    onDataBytes();
    dataClosed = true;
    finishWhenWhole();
  });
  connect(&data, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // The server closing the data connection ends the data; anything else ends the download.
    if (error != QAbstractSocket::RemoteHostClosedError) onSocketError(error);
  });
  QString refusal;
  if (url.host().isEmpty()) {
    refusal = QStringLiteral("No host");
  } else if (breaksCommandLine(url.userName()) || breaksCommandLine(url.password()) || breaksCommandLine(url.path())) {
    refusal = QStringLiteral("Line end in the login or path");
  }
  if (!refusal.isEmpty()) {
    // After the caller has connected to the reply's signals.
    const NetworkError code = url.host().isEmpty() ? HostNotFoundError : ProtocolFailure;
    QMetaObject::invokeMethod(this, [this, code, refusal] { fail(code, refusal); }, Qt::QueuedConnection);
    return;
  }
  control.connectToHost(url.host(), static_cast<quint16>(url.port(kFtpControlPort)));
}

FtpReply::~FtpReply() = default;

void FtpReply::abort() { fail(OperationCanceledError, QStringLiteral("Operation canceled")); }

void FtpReply::onControlBytes() {
  QList<FtpReplyLine> replies;
  const bool wellFormed = lines.take(control.readAll(), &replies);
  for (const FtpReplyLine& reply : replies) {
    if (isFinished()) return;
    onReply(reply.code, reply.text);
  }
  if (!wellFormed) fail(ProtocolFailure, QStringLiteral("Not an FTP server"));
}

void FtpReply::onReply(int code, const QByteArray& text) {
  if (isPreliminary(code)) {
    // Of these only the retrieval's opening answer tells something: perhaps the size.
    const qint64 size = ftpAnnouncedBytes(text);
    if (step == Step::Retrieve && announced < 0 && size >= 0) announce(size);
    return;
  }
  const QByteArray path = url().path().toUtf8();
  switch (step) {
    case Step::Greeting:
      if (code != kServiceReady) return fail(ProtocolFailure, QStringLiteral("No greeting"));
      step = Step::User;
      return send("USER", url().userName().isEmpty() ? QByteArray(kAnonymous) : url().userName().toUtf8());
    case Step::User:
      if (code == kNeedPassword || code == kNeedAccount) {
        step = Step::Password;
        return send("PASS", url().password().toUtf8());
      }
      if (code != kLoggedIn) return fail(AuthenticationRequiredError, QStringLiteral("Login refused"));
      step = Step::Type;
      return send("TYPE", "I");
    case Step::Password:
      if (code != kLoggedIn && code != kNotImplementedSuperfluous) {
        return fail(AuthenticationRequiredError, QStringLiteral("Login refused"));
      }
      step = Step::Type;
      return send("TYPE", "I");
    case Step::Type:
      if (code != kCommandOkay) return fail(ProtocolFailure, QStringLiteral("Binary type refused"));
      step = Step::Size;
      return send("SIZE", path);
    case Step::Size: {
      // A server without the command leaves the size to the retrieval's answer, or unknown.
      bool number = false;
      const qint64 size = text.trimmed().toLongLong(&number);
      if (code == kFileStatus && number && size >= 0) announce(size);
      step = Step::Passive;
      return send(control.peerAddress().protocol() == QAbstractSocket::IPv6Protocol ? "EPSV" : "PASV");
    }
    case Step::Passive:
      return openDataConnection(code, text);
    case Step::Retrieve:
      if (code == kTransferComplete || code == kFileActionOkay) {
        transferDone = true;
        return finishWhenWhole();
      }
      if (code == kFileUnavailable || code == kFileUnavailableBusy || code == kFileNameNotAllowed) {
        return fail(ContentNotFoundError, QStringLiteral("No such file"));
      }
      return fail(ProtocolFailure, QStringLiteral("Retrieval failed"));
  }
}

void FtpReply::send(const char* command, const QByteArray& argument) {
  control.write(QByteArray(command) + (argument.isEmpty() ? QByteArray() : ' ' + argument) + "\r\n");
}

void FtpReply::openDataConnection(int code, const QByteArray& text) {
  const int port = ftpPassivePort(code, text);
  if (port == 0) return fail(ProtocolFailure, QStringLiteral("No passive data port"));
  step = Step::Retrieve;
  // The data come from the server the login went to, wherever its answer points.
  data.connectToHost(control.peerAddress(), static_cast<quint16>(port));
}

void FtpReply::announce(qint64 size) {
  announced = size;
  setHeader(QNetworkRequest::ContentLengthHeader, announced);
  emit metaDataChanged();
}

void FtpReply::onDataBytes() {
  const QByteArray chunk = data.readAll();
  if (chunk.isEmpty() || isFinished()) return;
  received += chunk.size();
  unread += chunk;
  emit downloadProgress(received, announced);
  emit readyRead();
}

void FtpReply::onSocketError(QAbstractSocket::SocketError error) {
  fail(socketNetworkError(error), QStringLiteral("Connection failed"));
}

void FtpReply::finishWhenWhole() {
  if (!dataClosed || !transferDone || isFinished()) return;
  send("QUIT");
  control.disconnectFromHost();
  setFinished(true);
  emit finished();
}

void FtpReply::fail(NetworkError code, const QString& text) {
  if (isFinished()) return;
  setError(code, text);
  // Finished before the connections go, so that their last signals change nothing.
  setFinished(true);
  control.abort();
  data.abort();
  emit errorOccurred(code);
  emit finished();
}
