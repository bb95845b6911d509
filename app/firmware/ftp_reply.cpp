#include "ftp_reply.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr quint16 kFtpPort = 21;
// A reply line longer than this is no FTP reply: the server is not one.
constexpr int kLongestReplyLine = 8192;
constexpr int kCodeDigits = 3;
constexpr int kPortHighByte = 256;
constexpr int kLargestByte = 255;
const char kAnonymous[] = "anonymous";

// Reply codes by their meaning (RFC 959).
enum Code {
  kOpeningData = 125,
  kFileStatusOkay = 150,
  kCommandOkay = 200,
  kNotImplementedSuperfluous = 202,
  kFileStatus = 213,
  kServiceReady = 220,
  kTransferComplete = 226,
  kPassiveMode = 227,
  kExtendedPassiveMode = 229,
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

QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
      return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
      return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
      return QNetworkReply::TimeoutError;
    default:
      return QNetworkReply::UnknownNetworkError;
  }
}

}  // namespace

FtpReply::FtpReply(const QUrl& url, QObject* parent) : QNetworkReply(parent) {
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
  control.connectToHost(url.host(), static_cast<quint16>(url.port(kFtpPort)));
}

FtpReply::~FtpReply() = default;

void FtpReply::abort() { fail(OperationCanceledError, QStringLiteral("Operation canceled")); }

qint64 FtpReply::bytesAvailable() const { return pending.size() + QNetworkReply::bytesAvailable(); }

qint64 FtpReply::readData(char* buffer, qint64 maxSize) {
  const qint64 count = std::min<qint64>(maxSize, pending.size());
  std::memcpy(buffer, pending.constData(), static_cast<std::size_t>(count));
  pending.remove(0, static_cast<int>(count));
  return count;
}

void FtpReply::onControlBytes() {
  controlLine += control.readAll();
  for (int end; !isFinished() && (end = controlLine.indexOf('\n')) >= 0;) {
    QByteArray line = controlLine.left(end);
    controlLine.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray code = line.left(kCodeDigits);
    bool numeric = code.size() == kCodeDigits;
    for (const char digit : code) numeric = numeric && digit >= '0' && digit <= '9';
    const char separator = line.size() > kCodeDigits ? line.at(kCodeDigits) : ' ';
    // A reply of several lines begins with "ddd-" and ends with "ddd ", whatever lies between.
    if (!openReply.isEmpty()) {
      if (code != openReply || separator != ' ') continue;
      openReply.clear();
    } else if (!numeric) {
      fail(ProtocolFailure, QStringLiteral("Not an FTP reply"));
      return;
    } else if (separator == '-') {
      openReply = code;
      continue;
    }
    onReply(code.toInt(), line.mid(kCodeDigits + 1));
  }
  if (!isFinished() && controlLine.size() > kLongestReplyLine) fail(ProtocolFailure, QStringLiteral("Reply too long"));
}

void FtpReply::onReply(int code, const QByteArray& text) {
  const QByteArray path = url().path().toUtf8();
  switch (step) {
    case Step::Greeting:
      if (isPreliminary(code)) return;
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
      if (code == kFileStatus && number && size >= 0) {
        announced = size;
        setHeader(QNetworkRequest::ContentLengthHeader, announced);
        emit metaDataChanged();
      }
      step = Step::Passive;
      return send(control.peerAddress().protocol() == QAbstractSocket::IPv6Protocol ? "EPSV" : "PASV");
    }
    case Step::Passive:
      return openDataConnection(code, text);
    case Step::Retrieve:
      if (code == kOpeningData || code == kFileStatusOkay) {
        static const QRegularExpression bytes(QStringLiteral("\\((\\d+) bytes\\)"));
        const QRegularExpressionMatch match = bytes.match(QString::fromLatin1(text));
        if (announced < 0 && match.hasMatch()) {
          announced = match.captured(1).toLongLong();
          setHeader(QNetworkRequest::ContentLengthHeader, announced);
          emit metaDataChanged();
        }
        return;
      }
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
  static const QRegularExpression passive(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
  static const QRegularExpression extended(QStringLiteral("\\(\\|\\|\\|(\\d+)\\|\\)"));
  int port = 0;
  if (code == kPassiveMode) {
    const QRegularExpressionMatch match = passive.match(QString::fromLatin1(text));
    const int high = match.captured(5).toInt(), low = match.captured(6).toInt();
    if (match.hasMatch() && high <= kLargestByte && low <= kLargestByte) port = high * kPortHighByte + low;
  } else if (code == kExtendedPassiveMode) {
    const QRegularExpressionMatch match = extended.match(QString::fromLatin1(text));
    if (match.hasMatch()) port = match.captured(1).toInt();
  }
  if (port <= 0 || port > std::numeric_limits<quint16>::max()) {
    return fail(ProtocolFailure, QStringLiteral("No passive data port"));
  }
  step = Step::Retrieve;
  // The data come from the server the login went to, wherever its answer points.
  data.connectToHost(control.peerAddress(), static_cast<quint16>(port));
}

void FtpReply::onDataBytes() {
  const QByteArray chunk = data.readAll();
  if (chunk.isEmpty() || isFinished()) return;
  received += chunk.size();
  pending += chunk;
  emit downloadProgress(received, announced);
  emit readyRead();
}

void FtpReply::onSocketError(QAbstractSocket::SocketError error) {
  fail(networkErrorOf(error), QStringLiteral("Connection failed"));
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
