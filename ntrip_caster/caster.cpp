#include "caster.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "caster_log.h"
#include "request_reader.h"

namespace caster {

namespace {

const QByteArray kAccepted = QByteArrayLiteral("ICY 200 OK\r\n");
const QByteArray kBadPassword = QByteArrayLiteral("ERROR - Bad Password\r\n");
const QByteArray kMountTaken = QByteArrayLiteral("ERROR - Mount Point Taken or Invalid\r\n");
const QByteArray kUnauthorized = QByteArrayLiteral("HTTP/1.0 401 Unauthorized\r\n\r\n");
const QByteArray kBadRequest = QByteArrayLiteral("HTTP/1.0 400 Bad Request\r\n\r\n");
const QByteArray kBusy = QByteArrayLiteral("HTTP/1.0 503 Service Unavailable\r\n\r\n");

QString addressOf(const QTcpSocket* socket) {
  return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}

}  // namespace

int pendingBudget(int maxConnections) { return std::max(1, maxConnections / kPendingShareDivisor); }

struct Caster::Peer {
  enum Role { Pending, Source, Client } role = Pending;
  QByteArray mount;
  QString address;
  QByteArray received;       // the request until it is complete
  QTimer* requestTimer;      // the socket's child: it may fire the socket's end itself
};

Caster::Caster(Account account, int maxConnections, QObject* parent)
    : QObject(parent), account(std::move(account)), maxConnections(maxConnections) {}

bool Caster::listen(const QHostAddress& address, quint16 port) {
  if (!server.listen(address, port)) return false;
  // The caster accepts by itself: the server takes running out of descriptors either for the end of the
  // queue, and then tries again at once for as long as it lasts, or for a lasting fault, and then never again.
  server.pauseAccepting();
  auto* waiting = new QSocketNotifier(server.socketDescriptor(), QSocketNotifier::Read, this);
  connect(waiting, &QSocketNotifier::activated, this, &Caster::acceptWaiting);
  connect(this, &Caster::acceptingChanged, waiting, &QSocketNotifier::setEnabled);
  emit acceptingChanged(true);
  return true;
}

QString Caster::errorString() const { return server.errorString(); }

quint16 Caster::port() const { return server.serverPort(); }

void Caster::acceptWaiting() {
  for (int taken = 0; taken < kAcceptBatch; ++taken) {
    const int descriptor = ::accept4(static_cast<int>(server.socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor >= 0) {
      acceptFailing = false;
      takeConnection(descriptor);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    // Out of descriptors, say: the connections stay queued until some of the open ones have closed.
    if (!acceptFailing) {
      logWarning(QStringLiteral("Cannot accept connections: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    acceptFailing = true;
    emit acceptingChanged(false);
    QTimer::singleShot(kAcceptRetryMs, this, [this] { emit acceptingChanged(true); });
    return;
  }
}

void Caster::noteFull() {
  if (!full) {
    logWarning(QStringLiteral("Connection limit %1 reached: new connections are turned away").arg(maxConnections));
  }
  full = true;
}

void Caster::turnAway(QTcpSocket* socket) {
  noteFull();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->write(kBusy);
  socket->disconnectFromHost();
}

void Caster::dropOldestPending() {
  if (!crowded) {
    logWarning(QStringLiteral("Waiting connection limit %1 reached: the oldest waiting connections are dropped")
                   .arg(pendingBudget(maxConnections)));
  }
  crowded = true;
  // The abort reports the disconnection at once, which takes the peer out of the lists.
  pendingOrder.first()->abort();
}

void Caster::takeConnection(int descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    ::close(descriptor);
    delete socket;
    return;
  }
  if (admittedCount() >= maxConnections) {
    turnAway(socket);
    return;
  }
  if (pendingOrder.size() >= pendingBudget(maxConnections)) {
    dropOldestPending();
  } else {
    crowded = false;
  }
  auto* peer = new Peer;
  peer->address = addressOf(socket);
  peers.insert(socket, peer);
  pendingOrder.append(socket);
  peer->requestTimer = new QTimer(socket);
  peer->requestTimer->setSingleShot(true);
  connect(peer->requestTimer, &QTimer::timeout, socket, [this, socket] {
    logWarning(QStringLiteral("Request timed out %1").arg(peers.value(socket)->address));
    socket->abort();
  });
  peer->requestTimer->start(kRequestTimeoutMs);
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    const Peer* peer = peers.value(socket);
    if (peer == nullptr) return;
    if (peer->role == Peer::Pending) onRequestBytes(socket);
    else if (peer->role == Peer::Source) onSourceBytes(socket);
    else socket->readAll();  // a client's uploads are not used
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
}

void Caster::onRequestBytes(QTcpSocket* socket) {
  Peer* peer = peers.value(socket);
  // Never hold more than one header block's worth: the reader needs no more to decide.
  peer->received += socket->read(kMaxRequestHeader + 1 - peer->received.size());
  const Request request = readRequest(peer->received);
  switch (request.kind) {
    case RequestKind::Incomplete:
      return;
    case RequestKind::TooLong:
      logWarning(QStringLiteral("Request header too long %1").arg(peer->address));
      answer(socket, kBadRequest);
      return;
    case RequestKind::Malformed:
      logWarning(QStringLiteral("Malformed request %1").arg(peer->address));
      answer(socket, kBadRequest);
      return;
    case RequestKind::SourceTable:
      logInfo(QStringLiteral("Source table request %1").arg(peer->address));
      answer(socket, sourceTable());
      return;
    case RequestKind::Mount:
      peer->requestTimer->stop();
      acceptClient(socket, request.mount,
                   request.hasCredentials && request.user == account.user &&
                       request.userPassword == account.password);
      return;
    case RequestKind::Source:
      peer->requestTimer->stop();
      // What came after the header block is already stream data; so is whatever is still waiting.
      acceptSource(socket, request.mount, request.password,
                   peer->received.mid(request.headerLength) + socket->readAll());
      return;
  }
}

void Caster::answer(QTcpSocket* socket, const QByteArray& reply) {
  Peer* peer = peers.value(socket);
  peer->requestTimer->stop();
  peer->received.clear();
  socket->write(reply);
  socket->disconnectFromHost();
}

void Caster::acceptSource(QTcpSocket* socket, const QByteArray& mount, const QByteArray& password,
                          const QByteArray& streamBytes) {
  if (password != account.password) {
    refuse(socket, "Bad password for mount point", mount, kBadPassword);
  } else if (sources.contains(mount)) {
    refuse(socket, "Mount point already open", mount, kMountTaken);
  } else if (admit(socket, Peer::Source, mount, "Add a mount point")) {
    sources.insert(mount, socket);
    if (!streamBytes.isEmpty()) relay(mount, streamBytes);
  }
}

void Caster::acceptClient(QTcpSocket* socket, const QByteArray& mount, bool credentialsMatch) {
  if (!sources.contains(mount)) {
    refuse(socket, "Unknown mount point", mount, sourceTable());
  } else if (!credentialsMatch) {
    refuse(socket, "Unauthorized client", mount, kUnauthorized);
  } else {
    admit(socket, Peer::Client, mount, "Add a NTRIP Client");
  }
}

void Caster::refuse(QTcpSocket* socket, const char* event, const QByteArray& mount, const QByteArray& reply) {
  logWarning(QStringLiteral("%1 %2 %3").arg(QLatin1String(event), QString::fromUtf8(mount), peers.value(socket)->address));
  answer(socket, reply);
}

bool Caster::admit(QTcpSocket* socket, int role, const QByteArray& mount, const char* event) {
  // Sources and clients admitted while this one was sending its request may have filled the places.
  if (admittedCount() >= maxConnections) {
    noteFull();
    answer(socket, kBusy);
    return false;
  }
  pendingOrder.removeOne(socket);
  Peer* peer = peers.value(socket);
  peer->role = static_cast<Peer::Role>(role);
  peer->mount = mount;
  peer->received.clear();
  peer->received.squeeze();
  socket->write(kAccepted);
  logInfo(QStringLiteral("%1 %2 %3").arg(QLatin1String(event), QString::fromUtf8(mount), peer->address));
  return true;
}

void Caster::onSourceBytes(QTcpSocket* socket) { relay(peers.value(socket)->mount, socket->readAll()); }

void Caster::relay(const QByteArray& mount, const QByteArray& bytes) {
  QList<QTcpSocket*> behind;
  for (auto it = peers.cbegin(); it != peers.cend(); ++it) {
    if (it.value()->role != Peer::Client || it.value()->mount != mount) continue;
    it.key()->write(bytes);
    if (it.key()->bytesToWrite() > kMaxClientBacklog) behind.append(it.key());
  }
  // Dropped after the walk: an abort reports the disconnection at once.
  for (QTcpSocket* socket : behind) {
    logWarning(QStringLiteral("Client too slow %1").arg(peers.value(socket)->address));
    socket->abort();
  }
}

void Caster::onDisconnected(QTcpSocket* socket) {
  Peer* peer = peers.take(socket);
  if (peer == nullptr) return;
  pendingOrder.removeOne(socket);
  full = full && admittedCount() >= maxConnections;
  peer->requestTimer->stop();
  if (peer->role == Peer::Client) {
    logInfo(QStringLiteral("Client disconnect %1").arg(peer->address));
  } else if (peer->role == Peer::Source) {
    sources.remove(peer->mount);
    logInfo(QStringLiteral("Server disconnect %1").arg(peer->address));
    // The mount point is gone: its clients are closed too, after the walk (a close can report at once).
    QList<QTcpSocket*> clients;
    for (auto it = peers.cbegin(); it != peers.cend(); ++it) {
      if (it.value()->role == Peer::Client && it.value()->mount == peer->mount) clients.append(it.key());
    }
    for (QTcpSocket* client : clients) client->disconnectFromHost();
  }
  delete peer;
  socket->deleteLater();
}

QByteArray Caster::sourceTable() const {
  QByteArray body;
  QList<QByteArray> mounts = sources.keys();
  std::sort(mounts.begin(), mounts.end());
  for (const QByteArray& mount : mounts) {
    body += "STR;" + mount + ";" + mount + ";RTCM 3;;0;;;;0.00;0.00;0;0;DRAVO;none;B;N;0;\r\n";
  }
  body += "ENDSOURCETABLE\r\n";
  return "SOURCETABLE 200 OK\r\nServer: NTRIP DRAVO caster\r\nContent-Type: text/plain\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace caster
