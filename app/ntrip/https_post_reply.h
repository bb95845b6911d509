// One HTTPS POST as a network reply, its answer read within bounds: the head within kMaxHttpHeadBytes, the body
// within the size given, and the whole exchange (connection, handshake, request and answer) within a deadline
// however slowly the bytes come. The network access manager bounds none of these.
//
// It reports as that manager does: the socket's error as a network error, an HTTP status from 400 as its content
// or server error after the whole answer, an abort as OperationCanceledError; a passed deadline or an answer over
// its bounds ends it the same way. The status attribute and the body are there once the answer is complete.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

#include "buffered_reply.h"
#include "http_answer_reader.h"

class HttpsPostReply : public BufferedReply {
  Q_OBJECT

 public:
  // Starts at once: the request's URL, TLS configuration and content type header, the body as it stands.
  HttpsPostReply(const QNetworkRequest& request, const QByteArray& body, qint64 maxBodyBytes, int deadlineMs,
                 QObject* parent = nullptr);

  void abort() override;

 private:
  void sendRequest();
  void onBytes();
  // The service closed the connection, or only its side of TLS (close_notify): the answer ends here.
  void onClosed();
  // Ends the reply when the answer's state calls for it.
  void settle(HttpAnswerReader::State state);
  void complete();
  void fail(NetworkError code, const QString& text);

  QSslSocket socket;
  QTimer deadline;
  HttpAnswerReader answer;
  QByteArray requestBytes;
};
