// A network reply whose data wait in a buffer of its own until they are read: the base of the replies the
// desktop program makes over its own sockets. It declares no signals or slots of its own.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <algorithm>
#include <cstring>

class BufferedReply : public QNetworkReply {
 public:
  using QNetworkReply::QNetworkReply;

  qint64 bytesAvailable() const override { return unread.size() + QNetworkReply::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 count = std::min<qint64>(maxSize, unread.size());
    std::memcpy(data, unread.constData(), static_cast<std::size_t>(count));
    unread.remove(0, static_cast<int>(count));
    return count;
  }

  QByteArray unread;  // received and not read yet
};
