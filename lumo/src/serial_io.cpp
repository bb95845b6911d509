// The serial port's I/O engine: Open and Close, the worker thread, the completion handler, reading, writing,
// clearing and the two waits.
//
// The worker polls the device and its eventfd. An input event, a read or a write it carries out becomes a
// completion in the queue; the worker handles it at once when no caller waits, otherwise a waiting caller
// takes it (so callbacks run on that caller's thread). Each completion is handled exactly once; a caller that
// stops waiting hands what is left back to the worker.
#include "debug.hpp"
#include "serial_port.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace lumo::serial {
namespace {

constexpr char kWorkerName[] = "lumo-serial";
constexpr const char* kOpenError = "Open Error";
constexpr const char* kWriteBufferFull = "Write Buffer Full";
constexpr const char* kNullPointer = "%s returning LUMO_ERROR_EPARM: pointer NULL.\n";
constexpr short kDeviceGone = POLLHUP | POLLERR | POLLNVAL;

using Lock = std::unique_lock<std::mutex>;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: waits ignore changes of the wall clock

// ---- Starting operations; io_lock held.

// The worker needs no waking for what it starts itself.
void wake_locked(LUMO_SP_T* p) {
  if (!p->worker_running || on_worker_thread(p)) return;
  const uint64_t one = 1;
  ssize_t written;
  do {
    written = ::write(p->wake_fd, &one, sizeof one);
  } while (written < 0 && errno == EINTR);
  // EAGAIN only when the counter is full, and then the worker is awake anyway.
}

void start_input_event_locked(LUMO_SP_T* p) {
  if (p->input_event != Operation::kIdle || p->read != Operation::kIdle) return;
  p->input_event = Operation::kStarted;
  wake_locked(p);
}

void start_read_locked(LUMO_SP_T* p) {
  if (p->read != Operation::kIdle) return;
  p->read = Operation::kStarted;
  wake_locked(p);
}

// A waiting caller takes the completion; otherwise the worker does.
void complete_locked(LUMO_SP_T* p, Completion completion) {
  p->completions.push_back(completion);
  if (p->waiters > 0) {
    p->io_changed.notify_all();
  } else {
    wake_locked(p);
  }
}

// Sends what is left of the write chunk while the device takes it; the write completes once all is sent.
void send_locked(LUMO_SP_T* p) {
  while (p->write_sent < p->write_length) {
    const ssize_t n = ::write(p->fd, p->write_chunk + p->write_sent, p->write_length - p->write_sent);
    if (n > 0) {
      p->write_sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    p->write = Operation::kDone;
    complete_locked(p, {Completion::kWrite, 0, n < 0 ? errno : EIO});
    return;
  }
  p->write = Operation::kDone;
  complete_locked(p, {Completion::kWrite, static_cast<uint32_t>(p->write_length), 0});
}

// Takes up to one chunk of the transmit ring into the write chunk and sends what the device takes at once;
// the worker sends the rest when the device has room.
void start_write_locked(LUMO_SP_T* p) {
  if (p->write != Operation::kIdle) return;
  int64_t taken;
  {
    std::lock_guard<std::mutex> tx(p->tx_lock);
    taken = LUMO_RingBuffer_Read(p->tx, p->write_chunk, kChunkSize);
  }
  if (taken <= 0) return;
  p->write_length = static_cast<size_t>(taken);
  p->write_sent = 0;
  p->write = Operation::kStarted;
  send_locked(p);
  if (p->write == Operation::kStarted) wake_locked(p);
}

// ---- The completion handler, on the worker or on a waiting caller.

Operation& operation_of(LUMO_SP_T* p, Completion::Kind kind) {
  switch (kind) {
    case Completion::kInputEvent: return p->input_event;
    case Completion::kRead: return p->read;
    case Completion::kWrite: break;
  }
  return p->write;
}

void handle(LUMO_SP_T* p, const Completion& c) {
  // Every completion leaves its status in the object; a failed operation is not started again (whatever the
  // error callback did to the stored code).
  const bool failed = code_of(c.status, Stage::kOpen) != LUMO_OK;
  report_system_error(p, c.status, Stage::kOpen);
  if (failed) {
    Lock lock(p->io_lock);
    operation_of(p, c.kind) = Operation::kFailed;
    return;
  }
  switch (c.kind) {
    case Completion::kInputEvent: {
      Lock lock(p->io_lock);
      p->input_event = Operation::kIdle;
      start_read_locked(p);
      break;
    }
    case Completion::kRead: {
      if (c.bytes > 0) {
        std::lock_guard<std::mutex> rx(p->rx_lock);
        LUMO_RingBuffer_Write(p->rx, p->read_chunk, c.bytes);
      }
      {
        Lock lock(p->io_lock);
        p->read = Operation::kIdle;
        p->bytes_received += c.bytes;
        ++p->reads_handled;
        if (p->waiters > 0) p->io_changed.notify_all();
        // A full chunk leaves more behind; a short one emptied the driver's queue.
        if (c.bytes == kChunkSize) {
          start_read_locked(p);
        } else {
          start_input_event_locked(p);
        }
      }
      if (c.bytes > 0) {
        if (LUMO_SP_Callback callback = p->read_ready_callback.load()) callback(p, p->user_data);
      }
      break;
    }
    case Completion::kWrite: {
      Lock lock(p->io_lock);
      p->write = Operation::kIdle;
      p->write_length = 0;
      p->write_sent = 0;
      ++p->writes_handled;
      if (p->waiters > 0) p->io_changed.notify_all();
      start_write_locked(p);
      break;
    }
  }
}

// ---- The worker.

// The state of the device as the worker last saw it.
struct DeviceView {
  bool input_ready = false;  // input waiting, or the device hung up
  bool hung_up = false;
};

// Runs the queued completions while no caller waits for them.
void handle_queued(LUMO_SP_T* p) {
  for (;;) {
    Completion c;
    {
      Lock lock(p->io_lock);
      if (p->waiters > 0 || p->completions.empty()) return;
      c = p->completions.front();
      p->completions.pop_front();
    }
    handle(p, c);
  }
}

// The read chunk is the worker's while a read is started.
void read_device(LUMO_SP_T* p, DeviceView& device) {
  const ssize_t n = ::read(p->fd, p->read_chunk, kChunkSize);
  int status = 0;
  if (n > 0) {
    device.input_ready = static_cast<size_t>(n) == kChunkSize;
  } else if ((n < 0 && (errno == EAGAIN || errno == EINTR)) || (n == 0 && !device.hung_up)) {
    device.input_ready = false;  // nothing there after all: the read stays started
    return;
  } else {
    status = n < 0 ? errno : EIO;  // a hung-up terminal reads as empty
  }
  Lock lock(p->io_lock);
  p->read = Operation::kDone;
  complete_locked(p, {Completion::kRead, n > 0 ? static_cast<uint32_t>(n) : 0, status});
}

void serve_device(LUMO_SP_T* p, short ready, const DeviceView& device) {
  Lock lock(p->io_lock);
  if (p->input_event == Operation::kStarted && device.input_ready) {
    p->input_event = Operation::kDone;
    // A device that went away with nothing left to read fails the event itself.
    const bool gone = device.hung_up && !(ready & POLLIN);
    complete_locked(p, {Completion::kInputEvent, 0, gone ? EIO : 0});
  }
  if (p->write == Operation::kStarted && (ready & (POLLOUT | kDeviceGone))) send_locked(p);
}

void run_worker(LUMO_SP_T* p) {
  p->worker_id = std::this_thread::get_id();
  pthread_setname_np(pthread_self(), kWorkerName);
  DeviceView device;
  for (;;) {
    short events = 0;
    bool read_now = false;
    {
      Lock lock(p->io_lock);
      if (p->quit) break;
      // Straight after an input event (or a full chunk) the data is known to be there: read without a poll.
      read_now = p->read == Operation::kStarted && device.input_ready;
      if (p->input_event == Operation::kStarted || p->read == Operation::kStarted) events |= POLLIN;
      if (p->write == Operation::kStarted) events |= POLLOUT;
    }
    if (read_now) {
      read_device(p, device);
      {
        // A stream that keeps the reads going must not hold the writes back.
        Lock lock(p->io_lock);
        if (p->write == Operation::kStarted) send_locked(p);
      }
      handle_queued(p);
      continue;
    }
    // Nothing wanted of the device: leave it out, so that a hung-up device cannot keep the worker busy.
    pollfd watched[2] = {{events ? p->fd : -1, events, 0}, {p->wake_fd, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) continue;  // EINTR; nothing else can fail here
    if (watched[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] const ssize_t drained = ::read(p->wake_fd, &count, sizeof count);
    }
    const short ready = watched[0].revents;
    if (ready & kDeviceGone) device.hung_up = true;
    if (ready & (POLLIN | kDeviceGone)) device.input_ready = true;
    if (ready) serve_device(p, ready, device);
    handle_queued(p);
  }
  // What was completed before the quit is still handled; waiting callers give up.
  {
    Lock lock(p->io_lock);
    p->worker_running = false;
    p->io_changed.notify_all();
  }
  for (;;) {
    Completion c;
    {
      Lock lock(p->io_lock);
      if (p->completions.empty()) break;
      c = p->completions.front();
      p->completions.pop_front();
    }
    handle(p, c);
  }
}

// ---- Waiting callers.

// A caller inside a wait: while it lives, completions are left to it.
class Waiter {
 public:
  explicit Waiter(LUMO_SP_T* p) : p_(p) {
    Lock lock(p->io_lock);
    ++p->waiters;
    reads_ = p->reads_handled;
    writes_ = p->writes_reported;  // a write that completed before the wait began still counts
    received_ = p->bytes_received;
  }
  ~Waiter() {
    Lock lock(p_->io_lock);
    if (--p_->waiters == 0 && !p_->completions.empty()) wake_locked(p_);
  }
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  // The next completion: handled here when one is queued, or one that another thread handled meanwhile.
  // Nothing when the deadline passes or the worker stopped.
  std::optional<Completion::Kind> next(Clock::time_point deadline) {
    Lock lock(p_->io_lock);
    for (;;) {
      if (!p_->worker_running) return std::nullopt;
      if (!p_->completions.empty()) {
        const Completion c = p_->completions.front();
        p_->completions.pop_front();
        lock.unlock();
        handle(p_, c);
        lock.lock();
        reads_ = p_->reads_handled;
        writes_ = p_->writes_handled;
        return c.kind;
      }
      if (p_->reads_handled != reads_) {
        reads_ = p_->reads_handled;
        return Completion::kRead;
      }
      if (p_->writes_handled != writes_) {
        writes_ = p_->writes_handled;
        return Completion::kWrite;
      }
      if (Clock::now() >= deadline) return std::nullopt;
      p_->io_changed.wait_until(lock, deadline);
    }
  }

  // The writes handled so far have been told to a caller.
  void writes_reported() {
    Lock lock(p_->io_lock);
    p_->writes_reported = writes_;
  }

  // Bytes received since the wait began.
  uint64_t received() const {
    Lock lock(p_->io_lock);
    return p_->bytes_received - received_;
  }

 private:
  LUMO_SP_T* p_;
  uint64_t reads_;
  uint64_t writes_;
  uint64_t received_;
};

Clock::time_point deadline_in(int ms) { return Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0); }

// ---- Opening.

int start_worker(LUMO_SP_T* p, int fd) {
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return errno;
  {
    Lock lock(p->io_lock);
    p->fd = fd;
    p->wake_fd = wake;
    p->input_event = Operation::kStarted;  // the first wait for input
    p->read = Operation::kIdle;
    p->write = Operation::kIdle;
    p->write_length = 0;
    p->write_sent = 0;
    p->completions.clear();
    p->quit = false;
    p->worker_running = true;
  }
  try {
    p->worker = std::thread(run_worker, p);
  } catch (const std::system_error& e) {
    Lock lock(p->io_lock);
    p->worker_running = false;
    p->fd = -1;
    p->wake_fd = -1;
    ::close(wake);
    return e.code().value() ? e.code().value() : EAGAIN;
  }
  return 0;
}

// Raw mode with the stored settings, RTS down unless hardware flow control drives it, then the worker. Returns
// 0 or the errno value of the failing step, which leaves the device as it found it.
int configure(LUMO_SP_T* p, int fd) {
  TerminalSettings saved;
  int error = read_settings(fd, saved);
  if (error != 0) return error;
  error = enter_exclusive_mode(fd);
  TerminalSettings raw = saved;
  make_raw(raw);
  if (error == 0) error = apply_line_settings(raw, p->settings);
  if (error == 0) error = write_settings(fd, raw);
  if (error == 0 && p->settings.flow_control != LUMO_SP_FLOW_HARDWARE) {
    // Devices without modem lines (pseudo-terminals) refuse line calls; that is no reason to fail.
    const int line_error = p->lines->set_lines(fd, TIOCM_RTS, false);
    if (line_error != ENOTTY && line_error != EINVAL) error = line_error;
  }
  if (error == 0) error = start_worker(p, fd);
  if (error != 0) {
    write_settings(fd, saved);
    leave_exclusive_mode(fd);
    return error;
  }
  p->saved_settings = saved;
  return 0;
}

int64_t used(LUMO_RingBuffer_T* ring, std::mutex& lock) {
  std::lock_guard<std::mutex> guard(lock);
  return LUMO_RingBuffer_Used(ring);
}

}  // namespace

bool on_worker_thread(const LUMO_SP_T* p) { return p->worker_id.load() == std::this_thread::get_id(); }

int open_port(LUMO_SP_T* p) {
  if (p->open.load()) return report(p, LUMO_ERROR_EOPEN, kOpenError);
  {
    std::lock_guard<std::mutex> lock(p->error_lock);
    p->error_code = LUMO_OK;
    std::memset(p->error_text, 0, sizeof p->error_text);
  }
  const int fd = ::open(p->device_path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return report_system_error(p, errno, Stage::kOpening);
  // The lock comes first: exclusive mode belongs to the whole device, so a loser must not touch it. The lock
  // also holds where exclusive mode does not (for root).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return report_system_error(p, error, Stage::kOpening);
  }
  if (const int error = configure(p, fd)) {
    ::close(fd);
    report_system_error(p, error, Stage::kOpening);
    return LUMO_ERROR_EOPEN;
  }
  p->open = true;
  return LUMO_OK;
}

int close_port(LUMO_SP_T* p) {
  {
    Lock lock(p->io_lock);
    p->quit = true;
    wake_locked(p);
  }
  p->worker.join();
  {
    Lock lock(p->io_lock);
    ::close(p->wake_fd);
    p->wake_fd = -1;
    p->completions.clear();
    p->input_event = Operation::kIdle;
    p->read = Operation::kIdle;
    p->write = Operation::kIdle;
    p->write_length = 0;
    p->write_sent = 0;
  }
  p->worker_id = std::thread::id();
  {
    std::lock_guard<std::mutex> rx(p->rx_lock);
    LUMO_RingBuffer_Clear(p->rx);
  }
  {
    std::lock_guard<std::mutex> tx(p->tx_lock);
    LUMO_RingBuffer_Clear(p->tx);
  }
  write_settings(p->fd, p->saved_settings);
  leave_exclusive_mode(p->fd);
  ::close(p->fd);
  p->fd = -1;
  p->break_enabled = false;
  p->open = false;
  return LUMO_OK;
}

}  // namespace lumo::serial

using lumo::serial::Lock;
using lumo::serial::report_not_open;

extern "C" {

LUMO_EXPORT int LUMO_SP_Open(LUMO_SP_T* p) { return p ? lumo::serial::open_port(p) : LUMO_ERROR_EPARM; }

LUMO_EXPORT int LUMO_SP_Close(LUMO_SP_T* p) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  // From its own callback on the worker, the port cannot wait for the worker to end.
  if (lumo::serial::on_worker_thread(p)) return LUMO_ERROR_EOPEN;
  return lumo::serial::close_port(p);
}

LUMO_EXPORT int LUMO_SP_IsOpen(LUMO_SP_T* p) { return p && p->open.load() ? 1 : 0; }

LUMO_EXPORT int64_t LUMO_SP_ReadData(LUMO_SP_T* p, uint8_t* destination, uint64_t max_count) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  std::lock_guard<std::mutex> rx(p->rx_lock);
  const auto available = static_cast<uint64_t>(LUMO_RingBuffer_Used(p->rx));
  return LUMO_RingBuffer_Read(p->rx, destination, max_count > 0 && max_count < available ? max_count : available);
}

LUMO_EXPORT int64_t LUMO_SP_WriteData(LUMO_SP_T* p, const uint8_t* source, uint64_t count) {
  if (!p || (!source && count > 0)) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  int64_t accepted;
  {
    std::lock_guard<std::mutex> tx(p->tx_lock);
    // Only what fits: queued bytes are never replaced by newer ones.
    const auto room = static_cast<uint64_t>(LUMO_RingBuffer_Unused(p->tx));
    accepted = LUMO_RingBuffer_Write(p->tx, source, count < room ? count : room);
  }
  if (accepted == 0 && count > 0) return lumo::serial::report(p, LUMO_ERROR_EIO, lumo::serial::kWriteBufferFull);
  Lock lock(p->io_lock);
  lumo::serial::start_write_locked(p);
  return accepted;
}

LUMO_EXPORT int64_t LUMO_SP_BytesAvailable(LUMO_SP_T* p) {
  return p ? lumo::serial::used(p->rx, p->rx_lock) : LUMO_ERROR_EPARM;
}

LUMO_EXPORT int64_t LUMO_SP_BytesToWrite(LUMO_SP_T* p) {
  if (!p || !p->tx) return lumo::fail(LUMO_ERROR_EPARM, lumo::serial::kNullPointer, "LUMO_SP_BytesToWrite");
  return lumo::serial::used(p->tx, p->tx_lock);
}

LUMO_EXPORT int64_t LUMO_SP_ReadBufferSize(LUMO_SP_T* p) {
  // No operation sets a limit of the read buffer.
  return p ? 0 : LUMO_ERROR_EPARM;
}

LUMO_EXPORT int LUMO_SP_Flush(LUMO_SP_T* p) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  Lock lock(p->io_lock);
  lumo::serial::start_write_locked(p);
  return 1;
}

LUMO_EXPORT int LUMO_SP_Clear(LUMO_SP_T* p, int directions) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return report_not_open(p);
  const bool input = directions & LUMO_SP_CLEAR_INPUT;
  const bool output = directions & LUMO_SP_CLEAR_OUTPUT;
  if (const int error = lumo::serial::discard(p->fd, input, output)) {
    return lumo::serial::report_system_error(p, error, lumo::serial::Stage::kOpen);
  }
  Lock lock(p->io_lock);
  if (output && p->write == lumo::serial::Operation::kStarted) {
    // The unsent rest of the chunk is discarded with the device's output; sending goes on with the ring.
    p->write = lumo::serial::Operation::kIdle;
    p->write_length = 0;
    p->write_sent = 0;
    lumo::serial::start_write_locked(p);
  }
  if (input) lumo::serial::start_input_event_locked(p);
  return LUMO_OK;
}

LUMO_EXPORT int8_t LUMO_SP_WaitForReadyRead(LUMO_SP_T* p, int ms) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return static_cast<int8_t>(report_not_open(p));
  const auto deadline = lumo::serial::deadline_in(ms);
  {
    Lock lock(p->io_lock);
    lumo::serial::start_write_locked(p);
  }
  lumo::serial::Waiter waiter(p);
  uint64_t counted = 0;  // of the bytes received since the wait began, those already looked at
  while (const auto kind = waiter.next(deadline)) {
    if (*kind == lumo::serial::Completion::kRead) {
      const uint64_t received = waiter.received();
      // A full chunk means more is on its way: wait for the rest.
      if (received - counted == lumo::serial::kChunkSize) {
        counted = received;
      } else if (received > 0) {
        return 1;
      }
    }
    if (lumo::serial::Clock::now() >= deadline) break;
  }
  return 0;
}

LUMO_EXPORT int8_t LUMO_SP_WaitForBytesWritten(LUMO_SP_T* p, int ms) {
  if (!p) return LUMO_ERROR_EPARM;
  if (!p->open.load()) return static_cast<int8_t>(report_not_open(p));
  const auto deadline = lumo::serial::deadline_in(ms);
  {
    Lock lock(p->io_lock);
    if (p->write == lumo::serial::Operation::kIdle) {
      lumo::serial::start_write_locked(p);
      // Nothing queued, nothing in flight, and nothing sent since the last wait told of a write.
      if (p->write == lumo::serial::Operation::kIdle && p->writes_handled == p->writes_reported) return 0;
    }
  }
  lumo::serial::Waiter waiter(p);
  while (const auto kind = waiter.next(deadline)) {
    if (*kind == lumo::serial::Completion::kWrite) {
      waiter.writes_reported();
      return 1;
    }
    if (lumo::serial::Clock::now() >= deadline) break;
  }
  return 0;
}

}  // extern "C"
