// One file fetched from an FTP server, as a network reply: login, binary type, the file's size, a passive data
// connection and the retrieval. The data come as they arrive; the size the server announces becomes the
// content length header. Both connections belong to the reply and close when it ends, whatever the server
// does.
#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <QUrl>

#include "buffered_reply.h"
#include "ftp_reply_lines.h"

class FtpReply : public BufferedReply {
  Q_OBJECT

 public:
  // Starts fetching the URL's path (relative to the login folder) at once.
  explicit FtpReply(const QUrl& url, QObject* parent = nullptr);
  ~FtpReply() override;

  void abort() override;

 private:
  enum class Step { Greeting, User, Password, Type, Size, Passive, Retrieve };

  void onControlBytes();
  void onReply(int code, const QByteArray& text);
  void send(const char* command, const QByteArray& argument = QByteArray());
  void openDataConnection(int code, const QByteArray& text);
  void announce(qint64 size);
  void onDataBytes();
  void onSocketError(QAbstractSocket::SocketError error);
  void finishWhenWhole();
  void fail(NetworkError code, const QString& text);

  QTcpSocket control;
  QTcpSocket data;
  FtpReplyLines lines;
  Step step = Step::Greeting;
  qint64 received = 0;
  qint64 announced = -1;
  bool dataClosed = false;
  bool transferDone = false;
};
