// A pseudo-terminal pair for serial port tests: QUart opens `path`, the test plays the module on `module`.
#pragma once

#include "stream_pattern.h"
#include "wait_bound.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace dv::test {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    char name[64] = {};
    if (::openpty(&module, &slave, name, nullptr, nullptr) == 0) path = QString::fromLocal8Bit(name);
  }
  ~PseudoTerminal() {
    closeModule();
    if (slave >= 0) ::close(slave);  // held so the terminal and its settings outlive QUart's opens
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The module hangs up.
  void closeModule() {
    if (module >= 0) ::close(module);
    module = -1;
  }

  // The terminal's settings as its user sees them.
  termios settings() const {
    termios current{};
    ::tcgetattr(module, &current);
    return current;
  }

  bool send(const char* data, std::size_t size) const {
    while (size > 0) {
      const ssize_t written = ::write(module, data, size);
      if (written <= 0) return false;
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
  bool send(const QByteArray& data) const { return send(data.constData(), static_cast<std::size_t>(data.size())); }

  // What the module receives until `size` bytes came or nothing came for quietMs.
  QByteArray receive(int size, int quietMs = dravo_test::kWaitMs) const {
    QByteArray received;
    char chunk[4096];
    pollfd wait{module, POLLIN, 0};
    while (received.size() < size && ::poll(&wait, 1, quietMs) > 0) {
      const ssize_t count = ::read(module, chunk, sizeof chunk);
      if (count <= 0) break;
      received.append(chunk, static_cast<int>(count));
    }
    return received;
  }

  int module = -1;
  int slave = -1;
  QString path;
};

// Opening a connection's database (with its catalogue) can take tens of seconds under a sanitizer on a busy
// machine; tests waiting for it give it the tests' whole bound.
constexpr int kStoreOpenMs = dravo_test::kWaitMs;

// Runs the event loop until the condition holds or the time is up. Events are served as they come, as in the
// program; the condition, which may be costly (a console's whole text, a picture of a page), is checked every
// few milliseconds rather than after every event.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = dravo_test::kWaitMs) {
  constexpr int kCheckMs = 5;
  QElapsedTimer clock;
  clock.start();
  bool due = false;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&due] { due = true; });
  check.start(kCheckMs);
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    due = false;
    while (!due) {  // set by the check timer
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // Objects the test let go with deleteLater() go as they do in QTest::qWait.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  return true;
}

// Bytes the threads of this process named `name` have read so far (the kernel's count of their reads), so
// that a test can tell what was taken from a device without serving any event.
inline std::uint64_t bytesReadByThreads(const QString& name) {
  std::uint64_t total = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.toLatin1()) continue;
    QFile io(tasks.filePath(task + QStringLiteral("/io")));
    if (!io.open(QIODevice::ReadOnly)) continue;
    const QByteArray first = io.readLine();  // "rchar: <count>"
    total += first.mid(first.indexOf(':') + 1).trimmed().toULongLong();
  }
  return total;
}

// Waits for the condition without serving events, as a thread busy with something else would.
template <typename Condition>
bool waitBusy(Condition condition, int timeoutMs = dravo_test::kWaitMs) {
  constexpr unsigned long kPollMs = 1;
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

inline QByteArray streamPattern(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  fillStreamPattern(bytes.data(), static_cast<std::size_t>(size));
  return bytes;
}

}  // namespace dv::test
