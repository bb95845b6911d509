#include "crash_dump_handler.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include "alternate_signal_stack.h"
#include "crash_dump_writer.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The handler reads the folder from here: no conversion and no allocation inside the crash.
char dumpFolder[PATH_MAX];
std::atomic<bool> dumping{false};

// The process ends by `signal` itself: its default action from now on, delivered when the handler returns
// (the signal is blocked until then) or, for a fault, when the faulting instruction runs again.
void endBySignal(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

// The other crash signals stay blocked while it runs: a fault inside the dump (in the stack walk, say) then
// ends the process at once by that fault's signal, with the dump as far as it was written.
void onCrashSignal(int signal, siginfo_t* info, void* context) {
  // One dump per crash: a second thread that crashes meanwhile does not wait for the first one's dump, which
  // may never end.
  if (!dumping.exchange(true)) dv::writeCrashDump(dumpFolder, signal, info, context);
  endBySignal(signal);
}

void install() {
  dv::useAlternateSignalStack();
  dv::prepareStackWalk();

  struct sigaction action {};
  action.sa_sigaction = onCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kCrashSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kCrashSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

CrashDumpHandler& CrashDumpHandler::instance() {
  static CrashDumpHandler handler;
  return handler;
}

void CrashDumpHandler::setDumpPath(const QString& folder) {
  path = folder;
  const QByteArray encoded = QFile::encodeName(folder);
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(encoded.size()), PATH_MAX - 1);
  std::memcpy(dumpFolder, encoded.constData(), length);
  dumpFolder[length] = '\0';
  if (installed) return;
  installed = true;
  install();
}
