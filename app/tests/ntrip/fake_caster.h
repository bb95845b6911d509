// A loopback NTRIP caster for the client's tests: real TCP on 127.0.0.1 at a port of the system's choice,
// served from a thread of its own (the client blocks the test's thread while it connects). It answers one
// connection at a time by its script and records each request and every byte uploaded after it, with the
// time it came. It stops with its test.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>

#include "loopback_server.h"
#include "wait_bound.h"

namespace ntrip_test {

enum class Answer {
  Stream,              // "ICY 200 OK", then the stream bytes
  Unauthorized,        // "HTTP/1.0 401 Unauthorized"
  OtherTerminal,       // "LoginOnOtherTerminal"
  SourceTable,         // the source table, as for a mount point it does not have
  Garbage,             // bytes that mean nothing
  SecondVersion,       // "HTTP/1.1 200 OK" with chunked transfer
  Silence,             // nothing, connection kept open
  CloseWithoutAnswer,  // the connection closed at once
};

struct Upload {
  qint64 ms;  // since the status line went out
  QByteArray bytes;
};

struct CasterScript {
  Answer answer = Answer::Stream;
  QByteArray user = "rover";
  QByteArray password = "s3cret";
  QList<QByteArray> tablePieces;  // the source table, written in this many pieces
  QByteArray firstBytes;          // sent with the status line in one write
  QByteArray stream;              // sent after the status line, chunk by chunk
  int chunkBytes = 64;
  int chunkMs = 5;
  qint64 dropAfter = -1;  // the first stream ends after this many bytes of `stream`, then streams go on whole
  bool endStream = true;  // close once `stream` is sent; otherwise keep listening for uploads
  // For a caster that wants sealed requests: opens the Basic credential, which must give `user`.
  std::function<QByteArray(const QByteArray&)> openCredential;
};

class FakeCaster {
 public:
  explicit FakeCaster(CasterScript script) : script(std::move(script)) {
    clock.start();
    server.start([this](qintptr descriptor) {
      QTcpSocket client;
      client.setSocketDescriptor(descriptor);
      serve(&client);
      client.abort();
    });
  }

  quint16 listeningPort() const { return server.listeningPort(); }
  QList<QByteArray> requests() const {
    QMutexLocker lock(&mutex);
    return received;
  }
  QList<Upload> uploads() const {
    QMutexLocker lock(&mutex);
    return uploaded;
  }
  // Every byte of the streams sent after their status lines, in order.
  QByteArray streamed() const {
    QMutexLocker lock(&mutex);
    return sent;
  }
  int streamsBegun() const { return streams.load(); }

 private:
  static constexpr int kPollMs = LoopbackServer::kPollMs;
  // A client on a busy machine may take long to send its request; one that hangs up has sent all it will.
  QByteArray readHeader(QTcpSocket* client) {
    QByteArray header;
    QElapsedTimer waited;
    waited.start();
    while (!server.isStopping() && !header.contains("\r\n\r\n") && waited.elapsed() < dravo_test::kWaitMs) {
      if (client->waitForReadyRead(kPollMs)) {
        header += client->readAll();
      } else if (client->state() != QAbstractSocket::ConnectedState) {
        break;
      }
    }
    return header;
  }

  void writeNow(QTcpSocket* client, const QByteArray& bytes) {
    client->write(bytes);
    while (client->bytesToWrite() > 0 && client->state() == QAbstractSocket::ConnectedState) {
      client->waitForBytesWritten(kPollMs);
    }
  }

  void serve(QTcpSocket* client) {
    const QByteArray header = readHeader(client);
    {
      QMutexLocker lock(&mutex);
      received << header;
    }
    if (header.startsWith("GET / ")) {
      for (const QByteArray& piece : script.tablePieces) {
        writeNow(client, piece);
        QThread::msleep(kPollMs);
      }
      return;
    }
    if (!authorised(header) && script.answer == Answer::Stream) {
      writeNow(client, "HTTP/1.0 401 Unauthorized\r\n\r\n");
      return;
    }
    switch (script.answer) {
      case Answer::Stream:
        return stream(client);
      case Answer::Unauthorized:
        return writeNow(client, "HTTP/1.0 401 Unauthorized\r\n\r\n");
      case Answer::OtherTerminal:
        return writeNow(client, "ERROR - LoginOnOtherTerminal\r\n");
      case Answer::SourceTable:
        for (const QByteArray& piece : script.tablePieces) writeNow(client, piece);
        return;
      case Answer::Garbage:
        writeNow(client, QByteArray("\x01\xfe garbage \x7f", 12));
        return linger(client);
      case Answer::SecondVersion:
        writeNow(client, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n\xd3\x00\x01\x02\r\n");
        return linger(client);
      case Answer::Silence:
        return linger(client);
      case Answer::CloseWithoutAnswer:
        return;
    }
  }

  bool authorised(const QByteArray& header) const {
    if (!script.openCredential) {
      return header.contains("Authorization: Basic " + (script.user + ':' + script.password).toBase64() + "\r\n");
    }
    const QByteArray field = "Authorization: Basic ";
    const int start = header.indexOf(field) + field.size();
    return start >= field.size() &&
           script.openCredential(QByteArray::fromBase64(header.mid(start, header.indexOf("\r\n", start) - start))) ==
               script.user;
  }

  // Keeps the connection open, recording uploads, until the client goes or the test ends.
  void linger(QTcpSocket* client) {
    while (!server.isStopping() && client->state() == QAbstractSocket::ConnectedState) record(client);
  }

  void record(QTcpSocket* client, int waitMs = kPollMs) {
    if (!client->waitForReadyRead(waitMs)) return;
    const QByteArray bytes = client->readAll();
    QMutexLocker lock(&mutex);
    uploaded << Upload{clock.elapsed() - statusMs, bytes};
  }

  void stream(QTcpSocket* client) {
    {
      QMutexLocker lock(&mutex);
      statusMs = clock.elapsed();
      sent += script.firstBytes;
    }
    const bool drops = streams.fetch_add(1) == 0 && script.dropAfter >= 0;
    writeNow(client, "ICY 200 OK\r\n" + script.firstBytes);
    const qint64 end = drops ? std::min<qint64>(script.dropAfter, script.stream.size()) : script.stream.size();
    qint64 offset = 0;
    QElapsedTimer pace;
    pace.start();
    while (!server.isStopping() && client->state() == QAbstractSocket::ConnectedState) {
      if (offset < end && pace.elapsed() >= script.chunkMs) {
        const QByteArray chunk = script.stream.mid(offset, std::min<qint64>(script.chunkBytes, end - offset));
        writeNow(client, chunk);
        offset += chunk.size();
        pace.restart();
        QMutexLocker lock(&mutex);
        sent += chunk;
      }
      if (offset >= end && (drops || script.endStream)) return;
      record(client, offset < end ? 1 : kPollMs);
    }
  }

  const CasterScript script;
  QElapsedTimer clock;
  std::atomic<int> streams{0};
  mutable QMutex mutex;
  QList<QByteArray> received;
  QList<Upload> uploaded;
  QByteArray sent;
  qint64 statusMs = 0;
  LoopbackServer server;  // last: stops first
};

}  // namespace ntrip_test
