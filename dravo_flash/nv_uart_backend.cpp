// Only the kernel's terminal definitions here: glibc's <termios.h> has no termios2 and clashes with
// <asm/termbits.h>.
#include "nv_uart_backend.h"

#include "nv_clock.h"

#include <asm/termbits.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(sizeof(port_settings) == sizeof(termios2));
static_assert(offsetof(port_settings, control_chars) == offsetof(termios2, c_cc));
static_assert(sizeof(port_settings::control_chars) == sizeof(termios2::c_cc));
static_assert(offsetof(port_settings, output_speed) == offsetof(termios2, c_ospeed));

namespace {

constexpr std::uint64_t kNanosPerMicro = 1000;
constexpr std::uint64_t kMicrosPerSecond = 1000000;
// Every signal that ends the process unless handled: the window's Stop, Ctrl-C and Ctrl-\, a closed terminal, a
// reader of the output that went away, limits and timers, and faults. The real-time signals follow.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                                  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU,
                                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
// Signals the processor raises for the instruction that failed, which raises them again when the handler returns.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV};

// The terminal held in exclusive use, for the signal handler; -1 when none.
volatile std::sig_atomic_t exclusive_terminal = -1;
// What each signal did before the flasher handled it.
struct sigaction earlier_actions[NSIG];

bool raised_by_the_processor(int signal_number, const siginfo_t* info) {
  const bool fault = std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal_number) != std::end(kFaultSignals);
  return fault && info != nullptr && info->si_code > 0;
}

// A pseudo-terminal keeps its exclusive mark after its last close, so a flasher ended by a signal would leave a
// port that nobody but root can open again: it gives up exclusive use first, puts back what the signal did before
// (its default, or the handler of a sanitizer), and has it happen: a fault by returning to the instruction, any
// other signal by raising it again, delivered once this handler returns.
void leave_exclusive_use_and_end(int signal_number, siginfo_t* info, void*) {
  const int fd = exclusive_terminal;
  if (fd >= 0) ::ioctl(fd, TIOCNXCL);
  ::sigaction(signal_number, &earlier_actions[signal_number], nullptr);
  if (!raised_by_the_processor(signal_number, info)) ::raise(signal_number);
}

void handle_ending_signal(int signal_number) {
  struct sigaction& earlier = earlier_actions[signal_number];
  // A signal the caller chose to ignore (nohup) stays ignored.
  if (::sigaction(signal_number, nullptr, &earlier) != 0 || earlier.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = leave_exclusive_use_and_end;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  ::sigaction(signal_number, &action, nullptr);
}

void leave_exclusive_use_on_ending_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal_number : kEndingSignals) handle_ending_signal(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) handle_ending_signal(signal_number);
}

class system_backend final : public serial_backend {
 public:
  int open_terminal(const char* path) override {
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    termios2 settings{};
    // The lock comes first: exclusive mode belongs to the whole device, so a loser must not touch it.
    const bool usable = ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) && ::isatty(fd) &&
                        ::ioctl(fd, TCGETS2, &settings) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                        ::ioctl(fd, TIOCEXCL) == 0;
    if (!usable) {
      ::close(fd);
      return -1;
    }
    exclusive_terminal = fd;
    leave_exclusive_use_on_ending_signals();
    return fd;
  }

  void close_terminal(int fd) override {
    if (exclusive_terminal == fd) exclusive_terminal = -1;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
  }

  bool get_settings(int fd, port_settings& settings) override {
    termios2 kernel{};
    if (::ioctl(fd, TCGETS2, &kernel) != 0) return false;
    std::memcpy(static_cast<void*>(&settings), &kernel, sizeof kernel);
    return true;
  }

  bool set_settings(int fd, const port_settings& settings, apply_when when) override {
    termios2 kernel{};
    std::memcpy(&kernel, &settings, sizeof kernel);
    return ::ioctl(fd, when == apply_when::now ? TCSETS2 : TCSETSW2, &kernel) == 0;
  }

  void set_line(int fd, control_line line, bool raised) override {
    const int bits = line == control_line::rts ? TIOCM_RTS : TIOCM_DTR;
    ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &bits);  // pseudo-terminals have no such lines
  }

  void purge(int fd) override { ::ioctl(fd, TCFLSH, TCIOFLUSH); }

  wait_result wait(int fd, bool for_writing, std::uint64_t us) override {
    const std::uint64_t system = nv_clock::clock().system_us(us);
    const timespec limit{static_cast<time_t>(system / kMicrosPerSecond),
                         static_cast<long>(system % kMicrosPerSecond * kNanosPerMicro)};
    pollfd watched{fd, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
    int ready;
    do {
      ready = ::ppoll(&watched, 1, &limit, nullptr);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return wait_result::timed_out;
    if (ready < 0 || (watched.revents & (for_writing ? POLLOUT : POLLIN)) == 0) return wait_result::hung_up;
    return wait_result::ready;
  }

  long read_bytes(int fd, std::uint8_t* buffer, std::size_t size) override {
    return moved(::read(fd, buffer, size));
  }

  long write_bytes(int fd, const std::uint8_t* data, std::size_t size) override {
    return moved(::write(fd, data, size));
  }

 private:
  static long moved(ssize_t result) {
    if (result > 0) return static_cast<long>(result);
    if (result < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;
  }
};

}  // namespace

serial_backend& system_serial_backend() {
  static system_backend backend;
  return backend;
}
