#include "crash_dump_writer.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <boost/stacktrace/safe_dump_to.hpp>
#include <cerrno>
#include <climits>
#include <cstring>

#include "signal_safe_text.h"

namespace dv {
namespace {

constexpr std::size_t kGuidBytes = 16;
constexpr std::size_t kCopyChunk = 4096;
constexpr char kDumpSuffix[] = ".dmp";
constexpr char kModuleMap[] = "/proc/self/maps";
constexpr char kRandomSource[] = "/dev/urandom";

struct SignalName {
  int number;
  const char* name;
};
constexpr SignalName kSignalNames[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};

const char* signalName(int signal) {
  for (const SignalName& entry : kSignalNames) {
    if (entry.number == signal) return entry.name;
  }
  return "other";
}

// Appends `tail` to the zero-terminated `text` held in `size` bytes; false when it does not fit.
bool append(char* text, std::size_t size, const char* tail) {
  const std::size_t used = std::strlen(text);
  const std::size_t more = std::strlen(tail);
  if (used + more >= size) return false;
  std::memcpy(text + used, tail, more + 1);
  return true;
}

bool makeGuid(char (&guid)[kGuidTextSize]) {
  unsigned char bytes[kGuidBytes];
  const int fd = ::open(kRandomSource, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof bytes)) return false;
  formatGuid(bytes, guid);
  return true;
}

void writeRegisters(SignalSafeText& out, const void* context) {
#if defined(__x86_64__)
  struct Register {
    const char* name;
    int index;
  };
  static constexpr Register kRegisters[] = {
      {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},
      {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
      {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL},
  };
  const auto* uc = static_cast<const ucontext_t*>(context);
  out.text("registers:\n");
  for (const Register& reg : kRegisters) {
    out.text("  ").text(reg.name).text(" ").hex(static_cast<std::uint64_t>(uc->uc_mcontext.gregs[reg.index]));
    out.text("\n");
  }
#else
  (void)out;
  (void)context;
#endif
}

void writeStack(SignalSafeText& out, int fd) {
  // One slot more than frames: the walk ends the list with a null entry.
  const void* frames[kMaxDumpFrames + 1] = {};
  // The count includes the null entry.
  const std::size_t stored = boost::stacktrace::safe_dump_to(0, frames, sizeof frames);
  const std::size_t count = stored > 0 ? stored - 1 : 0;
  out.text("stack (").decimal(static_cast<std::int64_t>(count)).text(" frames):\n");
  out.flush();
  backtrace_symbols_fd(const_cast<void* const*>(frames), static_cast<int>(count), fd);
}

void copyModuleMap(SignalSafeText& out, int fd) {
  out.text("modules:\n");
  out.flush();
  const int maps = ::open(kModuleMap, O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char chunk[kCopyChunk];
  for (;;) {
    const ssize_t got = ::read(maps, chunk, sizeof chunk);
    if (got <= 0) break;
    if (::write(fd, chunk, static_cast<std::size_t>(got)) != got) break;
  }
  ::close(maps);
}

}  // namespace

void prepareDumpFolder(const char* folder) {
  char prefix[PATH_MAX];
  const std::size_t length = std::strlen(folder);
  if (length >= sizeof prefix) return;
  for (std::size_t end = 1; end <= length; ++end) {
    if (end < length && folder[end] != '/') continue;
    std::memcpy(prefix, folder, end);
    prefix[end] = '\0';
    ::mkdir(prefix, kDumpFolderMode);
  }
}

bool writeCrashDump(const char* folder, int signal, const siginfo_t* info, const void* context) {
  const int savedErrno = errno;
  prepareDumpFolder(folder);
  char guid[kGuidTextSize];
  char path[PATH_MAX] = {};
  if (!makeGuid(guid) || !append(path, sizeof path, folder) || !append(path, sizeof path, "/") ||
      !append(path, sizeof path, guid) || !append(path, sizeof path, kDumpSuffix)) {
    errno = savedErrno;
    return false;
  }
  const int fd = ::open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kDumpFileMode);
  if (fd < 0) {
    errno = savedErrno;
    return false;
  }
  {
    SignalSafeText out(fd);
    out.text("DRAVO2 crash dump\n");
    out.text("signal: ").decimal(signal).text(" (").text(signalName(signal)).text(")\n");
    out.text("code: ").decimal(info->si_code).text("\n");
    // A signal sent by a process has a sender instead of a fault address.
    if (info->si_code <= 0) {
      out.text("sent by process: ").decimal(info->si_pid).text("\n");
    } else {
      out.text("fault address: ").hex(reinterpret_cast<std::uintptr_t>(info->si_addr)).text("\n");
    }
    out.text("process: ").decimal(::getpid()).text("\n");
    out.text("thread: ").decimal(static_cast<std::int64_t>(::syscall(SYS_gettid))).text("\n");
    writeRegisters(out, context);
    writeStack(out, fd);
    copyModuleMap(out, fd);
  }
  ::close(fd);
  errno = savedErrno;
  return true;
}

void prepareStackWalk() {
  const void* frames[2] = {};
  boost::stacktrace::safe_dump_to(0, frames, sizeof frames);
}

}  // namespace dv
