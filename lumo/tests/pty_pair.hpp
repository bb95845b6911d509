// Test helper: a pseudo-terminal pair. The port under test opens `path()`; the test plays the device on the
// master side. The test keeps the slave open too, so that the terminal and its settings outlive the port's
// opens and can be looked at.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "wait_bound.h"

class PtyPair {
 public:
  using Bytes = std::vector<uint8_t>;

  PtyPair() {
    termios raw{};
    ::cfmakeraw(&raw);
    char name[64] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = name;
  }
  ~PtyPair() {
    close_master();
    if (slave_ >= 0) ::close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& path() const { return path_; }

  // The terminal's settings as the port left them.
  termios settings() const {
    termios current{};
    ::tcgetattr(slave_, &current);
    return current;
  }

  // The device hangs up.
  void close_master() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Sends everything, waiting for room up to `ms`; false when the time ran out.
  bool send(const uint8_t* data, size_t size, int ms = kPatienceMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (size > 0) {
      const ssize_t n = ::write(master_, data, size);
      if (n > 0) {
        data += n;
        size -= static_cast<size_t>(n);
      } else if (!wait(POLLOUT, deadline)) {
        return false;
      }
    }
    return true;
  }
  bool send(const Bytes& bytes, int ms = kPatienceMs) { return send(bytes.data(), bytes.size(), ms); }
  bool send(const std::string& text) { return send(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

  // What the device receives until `size` bytes came or `ms` passed.
  Bytes receive(size_t size, int ms = kPatienceMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Bytes out;
    uint8_t buffer[4096];
    while (out.size() < size) {
      const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, size - out.size()));
      if (n > 0) {
        out.insert(out.end(), buffer, buffer + n);
      } else if (!wait(POLLIN, deadline)) {
        break;
      }
    }
    return out;
  }

  // Tests wait on events and end as soon as they happen.
  static constexpr int kPatienceMs = dravo_test::kWaitMs;

 private:
  bool wait(short events, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{master_, events, 0};
    return ::poll(&watched, 1, static_cast<int>(left.count())) > 0;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};
