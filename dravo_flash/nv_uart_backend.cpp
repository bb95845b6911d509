// Only the kernel's terminal definitions here: glibc's <termios.h> has no termios2 and clashes with
// <asm/termbits.h>.
#include "nv_uart_backend.h"

#include "nv_clock.h"

#include <asm/termbits.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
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
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};  // the window's Stop, Ctrl-C, a closed terminal

// The terminal held in exclusive use, for the signal handler; -1 when none.
volatile std::sig_atomic_t exclusive_terminal = -1;

// A pseudo-terminal keeps its exclusive mark after its last close, so a flasher stopped by a signal would leave
// a port that nobody but root can open again: it gives up exclusive use first. The handler was reset to the
// default on entry, so the signal, delivered once the handler returns, ends the process as it would have.
void leave_exclusive_use_and_end(int signal_number) {
  const int fd = exclusive_terminal;
  if (fd >= 0) ::ioctl(fd, TIOCNXCL);
  ::raise(signal_number);
}

void leave_exclusive_use_on_stop_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal_number : kStopSignals) {
    struct sigaction current {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = leave_exclusive_use_and_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal_number, &action, nullptr);
  }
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
    leave_exclusive_use_on_stop_signals();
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
