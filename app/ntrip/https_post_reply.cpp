#include "https_post_reply.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include "socket_network_error.h"

namespace {

constexpr quint16 kHttpsPort = 443;
constexpr int kFirstErrorStatus = 400;
constexpr int kLastContentErrorStatus = 499;

struct StatusError {
  int status;
  QNetworkReply::NetworkError error;
};

// The network access manager's errors for the HTTP statuses it names; other statuses from 400 are unknown
// content errors, from 500 unknown server errors.
constexpr StatusError kStatusErrors[] = {
    {400, QNetworkReply::ProtocolInvalidOperationError},
    {401, QNetworkReply::AuthenticationRequiredError},
    {403, QNetworkReply::ContentAccessDenied},
    {404, QNetworkReply::ContentNotFoundError},
    {405, QNetworkReply::ContentOperationNotPermittedError},
    {407, QNetworkReply::ProxyAuthenticationRequiredError},
    {409, QNetworkReply::ContentConflictError},
    {410, QNetworkReply::ContentGoneError},
    {418, QNetworkReply::ProtocolInvalidOperationError},
    {500, QNetworkReply::InternalServerError},
    {501, QNetworkReply::OperationNotImplementedError},
    {503, QNetworkReply::ServiceUnavailableError},
};

QNetworkReply::NetworkError statusError(int status) {
  if (status < kFirstErrorStatus) return QNetworkReply::NoError;
  for (const StatusError& entry : kStatusErrors) {
    if (entry.status == status) return entry.error;
  }
  return status > kLastContentErrorStatus ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
}

}  // namespace

HttpsPostReply::HttpsPostReply(const QNetworkRequest& request, const QByteArray& body, qint64 maxBodyBytes,
                               int deadlineMs, QObject* parent)
    : BufferedReply(parent), answer(maxBodyBytes) {
  const QUrl url = request.url();
  setUrl(url);
  setRequest(request);
  setOperation(QNetworkAccessManager::PostOperation);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (target.isEmpty()) target = "/";
  // One request on the connection, and no coding of the answer but chunks.
  requestBytes = "POST " + target + " HTTP/1.1\r\nHost: " +
                 url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
                 "\r\nContent-Type: " + request.header(QNetworkRequest::ContentTypeHeader).toByteArray() +
                 "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;

  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, this,
          [this] { fail(OperationCanceledError, QStringLiteral("No whole answer within the time allowed")); });
  // What the socket holds unread stays within the bound of a head.
  socket.setReadBufferSize(kMaxHttpHeadBytes);
  socket.setSslConfiguration(request.sslConfiguration());
  connect(&socket, &QSslSocket::encrypted, this, [this] { socket.write(requestBytes); });
  connect(&socket, &QSslSocket::readyRead, this, &HttpsPostReply::onBytes);
  connect(&socket, &QSslSocket::disconnected, this, &HttpsPostReply::onClosed);
  connect(&socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // The service's close may be the end of its answer: the close decides. A service that shuts TLS down both
    // ways sends its close_notify and keeps the connection until ours comes: that close comes first.
    if (error == QAbstractSocket::RemoteHostClosedError) {
      onClosed();
    } else {
      fail(socketNetworkError(error), socket.errorString());
    }
  });
  deadline.start(deadlineMs);
  socket.connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(kHttpsPort)));
}

void HttpsPostReply::abort() { fail(OperationCanceledError, QStringLiteral("Operation canceled")); }

void HttpsPostReply::onBytes() {
  if (!isFinished()) settle(answer.take(socket.readAll()));
}

void HttpsPostReply::onClosed() {
  if (isFinished()) return;
  answer.take(socket.readAll());
  const HttpAnswerReader::State state = answer.end();
  if (state == HttpAnswerReader::State::Head || state == HttpAnswerReader::State::Body) {
    fail(RemoteHostClosedError, QStringLiteral("The connection closed before the whole answer"));
  } else {
    settle(state);
  }
}

void HttpsPostReply::settle(HttpAnswerReader::State state) {
  switch (state) {
    case HttpAnswerReader::State::Head:
    case HttpAnswerReader::State::Body:
      return;
    case HttpAnswerReader::State::Complete:
      return complete();
    case HttpAnswerReader::State::TooLarge:
      return fail(OperationCanceledError, QStringLiteral("The answer is larger than allowed"));
    case HttpAnswerReader::State::Malformed:
      return fail(ProtocolFailure, QStringLiteral("No HTTP answer"));
  }
}

void HttpsPostReply::complete() {
  deadline.stop();
  setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer.status());
  setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, answer.reason());
  unread = answer.body();
  setFinished(true);
  socket.disconnectFromHost();
  const NetworkError error = statusError(answer.status());
  if (error != NoError) {
    setError(error, QString::fromLatin1(answer.reason()));
    emit errorOccurred(error);
  }
  emit finished();
}

void HttpsPostReply::fail(NetworkError code, const QString& text) {
  if (isFinished()) return;
  deadline.stop();
  setError(code, text);
  // Finished before the socket goes, so that its last signals change nothing.
  setFinished(true);
  socket.abort();
  emit errorOccurred(code);
  emit finished();
}
