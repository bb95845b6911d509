#include "termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace dv {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};
int wakePipe[2] = {-1, -1};  // the handler writes the signal number; the notifier reads it

void onTerminationSignal(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &number, 1);
  errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kTerminationSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
  setHandler(onTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
  if (notifier == nullptr) return;
  setHandler(SIG_DFL);
  delete notifier;
  ::close(wakePipe[0]);
  ::close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
}

void TerminationSignals::readPending() {
  unsigned char number = 0;
  while (::read(wakePipe[0], &number, 1) == 1) emit received(number);
}

}  // namespace dv
