// A module that streams into its side of a pseudo-terminal on a thread of its own, at a steady rate or as fast
// as the terminal takes it, until told to stop: it writes only what the terminal takes without waiting, as a
// module whose line never stops, so that it can always be stopped.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace dv::test {

class StreamingModule {
 public:
  // As fast as the terminal takes it.
  static constexpr qint64 kUnpaced = 0;

  // `module` is the module's side of the terminal; `stream` must outlive the player.
  StreamingModule(int module, const QByteArray& stream, qint64 bytesPerSecond)
      : player([this, module, &stream, bytesPerSecond] { play(module, stream, bytesPerSecond); }) {}
  ~StreamingModule() { stop(); }
  StreamingModule(const StreamingModule&) = delete;
  StreamingModule& operator=(const StreamingModule&) = delete;

  // Stops it; how many bytes the terminal took.
  int stop() {
    stopping = true;
    if (player.joinable()) player.join();
    return sent;
  }

 private:
  void play(int module, const QByteArray& stream, qint64 bytesPerSecond) {
    constexpr int kRoomWaitMs = 1;
    constexpr qint64 kMsPerSecond = 1000;
    ::fcntl(module, F_SETFL, ::fcntl(module, F_GETFL) | O_NONBLOCK);
    QElapsedTimer clock;
    clock.start();
    while (sent < stream.size() && !stopping) {
      const qint64 due =
          bytesPerSecond == kUnpaced ? stream.size() : clock.elapsed() * bytesPerSecond / kMsPerSecond;
      const int end = static_cast<int>(std::min<qint64>(stream.size(), due));
      pollfd room{module, POLLOUT, 0};
      if (sent >= end || ::poll(&room, 1, kRoomWaitMs) <= 0) {
        if (sent >= end) QThread::msleep(kRoomWaitMs);
        continue;
      }
      const ssize_t written = ::write(module, stream.constData() + sent, static_cast<std::size_t>(end - sent));
      if (written > 0) sent += static_cast<int>(written);
    }
  }

  std::atomic<bool> stopping{false};
  std::atomic<int> sent{0};
  std::thread player;
};

}  // namespace dv::test
