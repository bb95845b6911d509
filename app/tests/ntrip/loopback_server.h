// The thread of a loopback test peer: listens on 127.0.0.1 at a port of the system's choice and hands each
// accepted connection, as a socket descriptor, to the peer's serving function, one connection at a time, until
// it is destroyed. A peer keeps it as its last member, so that it stops before the rest of the peer goes.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace ntrip_test {

class LoopbackServer {
 public:
  using Serve = std::function<void(qintptr descriptor)>;

  LoopbackServer() = default;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    stopping = true;
    if (thread) thread->wait();
  }

  // Starts serving, once everything the serving function uses is ready; returns when the port is open (or
  // could not be: the port is then 65535, where no connection is answered).
  void start(Serve serve) {
    thread.reset(QThread::create([this, serve = std::move(serve)] { run(serve); }));
    thread->start();
    while (port.load() == 0) QThread::msleep(kPollMs);
  }

  quint16 listeningPort() const { return static_cast<quint16>(port.load()); }
  // True once the peer is going: a serving function that waits or loops ends then.
  bool isStopping() const { return stopping.load(); }

  static constexpr int kPollMs = 20;

 private:
  // Hands the accepted connections over as descriptors, for the peer's own socket type to take.
  class DescriptorServer : public QTcpServer {
   public:
    QList<qintptr> descriptors;

   protected:
    void incomingConnection(qintptr descriptor) override { descriptors << descriptor; }
  };

  void run(const Serve& serve) {
    DescriptorServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
      port = -1;
      return;
    }
    port = server.serverPort();
    while (!stopping) {
      if (!server.waitForNewConnection(kPollMs)) continue;
      while (!server.descriptors.isEmpty()) serve(server.descriptors.takeFirst());
    }
  }

  std::unique_ptr<QThread> thread;
  std::atomic<int> port{0};
  std::atomic<bool> stopping{false};
};

}  // namespace ntrip_test
