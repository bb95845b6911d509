// A caster on a loopback port, in a thread of its own (the server view blocks the GUI thread while it waits for
// the caster): it takes one connection after another, reads each request up to its empty line, answers by
// script and records everything it received.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

class SourceCaster {
 public:
  enum Script { Accept, AcceptInTwoPieces, Refuse, Markup, Silence, AcceptThenClose };

  explicit SourceCaster(Script script) : script(script) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    worker = std::thread([this] { run(); });
  }
  ~SourceCaster() {
    stopping = true;
    worker.join();
    ::close(listener);
  }

  // What each connection brought, in order of the connections.
  QList<QByteArray> received() {
    std::lock_guard<std::mutex> lock(mutex);
    return connections;
  }
  int closedConnections() const { return closed; }

  quint16 port = 0;

 private:
  static constexpr int kPollMs = 20;
  static constexpr int kCloseAfterMs = 300;

  bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, kPollMs) > 0;
  }
  void send(int fd, const char* text) { (void)::send(fd, text, std::strlen(text), MSG_NOSIGNAL); }

  void run() {
    while (!stopping) {
      if (!readable(listener)) continue;
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) continue;
      {
        std::lock_guard<std::mutex> lock(mutex);
        connections.append(QByteArray());
      }
      serve(fd);
      ::close(fd);
      ++closed;
    }
  }

  void serve(int fd) {
    bool answered = false;
    const auto start = std::chrono::steady_clock::now();
    while (!stopping) {
      if (readable(fd)) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        std::lock_guard<std::mutex> lock(mutex);
        connections.last().append(buffer, static_cast<int>(n));
      }
      if (!answered && requestComplete()) {
        answered = true;
        answer(fd);
      }
      if (answered && script == AcceptThenClose &&
          std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kCloseAfterMs)) {
        return;
      }
    }
  }

  bool requestComplete() {
    std::lock_guard<std::mutex> lock(mutex);
    return connections.last().contains("\r\n\r\n");
  }

  void answer(int fd) {
    switch (script) {
      case Accept:
      case AcceptThenClose:
        send(fd, "ICY 200 OK\r\n");
        break;
      case AcceptInTwoPieces:
        send(fd, "ICY 200 ");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        send(fd, "OK\r\n");
        break;
      case Refuse:
        send(fd, "ERROR - Bad Password\r\n");
        break;
      case Markup:
        send(fd, "<b>busy</b> <a href='x'>link</a>\r\n");
        break;
      case Silence:
        break;
    }
  }

  Script script;
  int listener = -1;
  std::thread worker;
  std::atomic<bool> stopping{false};
  std::atomic<int> closed{0};
  std::mutex mutex;
  QList<QByteArray> connections;
};
