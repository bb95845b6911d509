// An NTRIP 1.0 caster on one address: sources log in with the caster's password and open one mount point each;
// clients read a mount point with the caster's user name and password as Basic credentials, or ask for the
// source table of the open mount points. Every byte a source sends goes to each of its clients in order.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

namespace caster {

// How long a peer may take to send its whole request.
constexpr int kRequestTimeoutMs = 10000;
// After a failed accept (out of descriptors, say), accepting pauses this long before it is tried again.
constexpr int kAcceptRetryMs = 250;
// Most connections taken at one turn of the event loop, so that a flood of them leaves room for the peers.
constexpr int kAcceptBatch = 64;
// A client this many bytes behind its source is dropped.
constexpr qint64 kMaxClientBacklog = 1024 * 1024;
// Connections still sending their request have room of their own beside the sources and clients: this fraction
// of the connection limit, at least one. Peers that open connections and say nothing then cannot take the
// places of those that log in.
constexpr int kPendingShareDivisor = 4;

// How many connections may wait for their request to complete at once; the oldest goes when one more comes.
int pendingBudget(int maxConnections);

struct Account {
  QByteArray user;
  QByteArray password;
};

class Caster : public QObject {
  Q_OBJECT

 public:
  // At most `maxConnections` sources and clients are open at once; one more is answered as busy and closed.
  // Connections whose request has not completed are counted apart, within pendingBudget(maxConnections).
  Caster(Account account, int maxConnections, QObject* parent = nullptr);

  bool listen(const QHostAddress& address, quint16 port);
  QString errorString() const;
  quint16 port() const;

 signals:
  // Whether the connections waiting on the listening socket are taken; off for a while after a failed accept.
  void acceptingChanged(bool accepting);

 private:
  struct Peer;

  void acceptWaiting();
  // Makes the accepted connection a waiting peer, or turns it away when the limit is reached.
  void takeConnection(int descriptor);
  void turnAway(QTcpSocket* socket);
  // Logs the first time the sources and clients fill the limit.
  void noteFull();
  // Closes the connection that has waited longest for its request, to make room for a new one.
  void dropOldestPending();
  int admittedCount() const { return peers.size() - pendingOrder.size(); }
  void onRequestBytes(QTcpSocket* socket);
  void onSourceBytes(QTcpSocket* socket);
  void onDisconnected(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const QByteArray& reply);
  void acceptSource(QTcpSocket* socket, const QByteArray& mount, const QByteArray& password,
                    const QByteArray& streamBytes);
  void acceptClient(QTcpSocket* socket, const QByteArray& mount, bool credentialsMatch);
  // Logs the refusal with the mount point and the peer's address, answers and closes.
  void refuse(QTcpSocket* socket, const char* event, const QByteArray& mount, const QByteArray& reply);
  // Makes the peer a source or client (a Peer role) of the mount point and logs the event for the caster view;
  // false, with the peer answered as busy, when the sources and clients already fill the limit.
  bool admit(QTcpSocket* socket, int role, const QByteArray& mount, const char* event);
  void relay(const QByteArray& mount, const QByteArray& bytes);
  QByteArray sourceTable() const;

  Account account;
  int maxConnections;
  QTcpServer server;
  bool acceptFailing = false;  // said once per run of failures
  bool full = false;           // said once each time the limit is reached
  bool crowded = false;        // said once for each run of connections that find no room to wait
  // Every open connection and what it is.
  QHash<QTcpSocket*, Peer*> peers;
  // The connections that are no source or client, oldest first.
  QList<QTcpSocket*> pendingOrder;
  // The source of each open mount point.
  QHash<QByteArray, QTcpSocket*> sources;
};

}  // namespace caster
