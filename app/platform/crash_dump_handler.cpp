#include "crash_dump_handler.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include "crash_dump_writer.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Room for the dump writer's buffers and the stack walk, also when the crash is a stack overflow.
constexpr std::size_t kAlternateStackSize = 256 * 1024;

alignas(16) char alternateStack[kAlternateStackSize];
// The handler reads the folder from here: no conversion and no allocation inside the crash.
char dumpFolder[PATH_MAX];
std::atomic<bool> dumping{false};

void onCrashSignal(int signal, siginfo_t* info, void* context) {
  // One dump per crash: a second thread that crashes meanwhile waits for the process to end.
  if (dumping.exchange(true)) {
    for (;;) ::pause();
  }
  dv::writeCrashDump(dumpFolder, signal, info, context);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Delivered when the handler returns (the signal is blocked until then), now with the default action.
  ::raise(signal);
}

void install() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  dv::prepareStackWalk();

  struct sigaction action {};
  action.sa_sigaction = onCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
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
