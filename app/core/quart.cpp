#include "quart.h"

#include <QMetaType>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <chrono>
#include <future>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

#include "background_thread.h"

namespace {

constexpr char kReceiveThreadName[] = "quart-rx";
constexpr char kIoThreadName[] = "quart-io";
constexpr int kHardwareFlowControl = 2;
constexpr short kDeviceGoneEvents = POLLHUP | POLLERR | POLLNVAL;
// What the owner asks for when it takes everything received.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
// While bytes wait in the reserve, or there is no room for more, how often the receive thread looks again
// whether the ring takes them.
constexpr int kRecheckMs = 2;

struct PinoutBit {
  int line;
  QUart::PinoutSignal pin;
};

constexpr PinoutBit kPinoutBits[] = {
    {TIOCM_CTS, QUart::ClearToSendSignal},       {TIOCM_DSR, QUart::DataSetReadySignal},
    {TIOCM_RNG, QUart::RingIndicatorSignal},     {TIOCM_CAR, QUart::DataCarrierDetectSignal},
    {TIOCM_DTR, QUart::DataTerminalReadySignal}, {TIOCM_RTS, QUart::RequestToSendSignal},
};

void nameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

bool meansDeviceGone(int failure) {
  return failure == EIO || failure == ENXIO || failure == ENODEV || failure == EBADF;
}

}  // namespace

QUart::QUart(QObject* parent) : QUart(std::make_unique<dv::TerminalLines>(), parent) {}

QUart::QUart(std::unique_ptr<dv::SerialLines> lines, QObject* parent)
    : QObject(parent), ioWork(io.get_executor()), port(io), lines(std::move(lines)) {
  wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  try {
    ioThread = startProgramThread([this] { runIoService(); });
  } catch (...) {
    ::close(wakeFd);
    throw;
  }
  try {
    receiveThread = startProgramThread([this] { receiveLoop(); });
  } catch (...) {
    io.stop();
    ioThread.join();
    ::close(wakeFd);
    throw;
  }
  qRegisterMetaType<QUart::SerialPortError>("QUart::SerialPortError");
}

QUart::~QUart() {
  closeDevice(Received::Discard);
  {
    std::lock_guard lock(openMutex);
    stopping = true;
  }
  openCondition.notify_all();
  wakeReceiver();
  receiveThread.join();
  ioWork.reset();
  io.stop();
  ioThread.join();
  ::close(wakeFd);
}

// ---- errors

QUart::ErrorInfo QUart::errorFromSystemCode(int code, Stage stage) {
  if (code == -1) code = errno;
  SerialPortError error = UnknownError;
  switch (code) {
    case 0:
    case EAGAIN:
    case EINPROGRESS: error = NoError; break;
    case ENOENT: error = DeviceNotFoundError; break;
    case ENODEV:
    case ENXIO: error = stage == Stage::Opening ? DeviceNotFoundError : ResourceError; break;
    case EACCES:
    case EPERM:
    case EBUSY: error = PermissionError; break;
    case EIO:
    case EBADF:
    case ECANCELED: error = ResourceError; break;
    case EINVAL:
    case ENOTTY:
    case EOPNOTSUPP: error = UnsupportedOperationError; break;
    case ETIMEDOUT: error = TimeoutError; break;
    default: break;
  }
  return {error, qt_error_string(code)};
}

bool QUart::recordError(SerialPortError error, const QString& text) {
  std::lock_guard lock(errorMutex);
  if (error == currentError) return false;
  currentError = error;
  currentErrorText = text;
  return true;
}

void QUart::setError(SerialPortError error, const QString& text) {
  if (recordError(error, text) && isOpen()) emit errorOccurred(error);
}

QUart::SerialPortError QUart::error() const {
  std::lock_guard lock(errorMutex);
  return currentError;
}

QString QUart::errorString() const {
  std::lock_guard lock(errorMutex);
  return currentErrorText;
}

// ---- open and close

bool QUart::open() {
  std::lock_guard lifecycle(lifecycleMutex);
  if (isOpen()) {
    setError(OpenError, {});
    return false;
  }
  int fd = -1;
  if (const int failure = dv::openTerminal(name.toLocal8Bit().toStdString(), fd)) {
    setError(failure == ENOTTY ? ErrorInfo{OpenError, {}} : errorFromSystemCode(failure, Stage::Opening));
    return false;
  }
  int failure = dv::readTerminalSettings(fd, savedSettings);
  if (failure == 0) {
    dv::TerminalSettings settings = savedSettings;
    dv::makeRaw(settings);
    dv::applyLineSettings(settings, line);
    failure = dv::writeTerminalSettings(fd, settings);
  }
  if (failure == 0) {
    // RTS stays up only for hardware flow control; a device without modem lines does not fail the open.
    if (line.flowControl != kHardwareFlowControl) {
      lines->set(fd, TIOCM_RTS, false);
      rememberOutputLine(TIOCM_RTS, false);
    }
    boost::system::error_code assigned;
    runOnIoThread([&] {
      discardQueuedWrites();
      port.assign(fd, assigned);
    });
    failure = assigned.value();
  }
  if (failure != 0) {
    dv::writeTerminalSettings(fd, savedSettings);
    dv::leaveExclusiveMode(fd);
    ::close(fd);
    setError(errorFromSystemCode(failure, Stage::Opening));
    return false;
  }
  deviceFd = fd;
  // Bytes of a connection that ended by a hang-up and were never taken.
  discardReceived();
  {
    std::lock_guard lock(errorMutex);
    currentError = NoError;
  }
  {
    std::lock_guard lock(openMutex);
    opened = true;
  }
  openCondition.notify_all();
  return true;
}

void QUart::close() {
  if (!closeDevice(Received::Discard)) setError(NotOpenError, {});
}

// Any thread but the I/O thread's handlers may close; the descriptor is released only once the receive thread
// is out of its wait and read, so a reused descriptor number is never read.
bool QUart::closeDevice(Received received) {
  std::lock_guard lifecycle(lifecycleMutex);
  if (!opened.exchange(false)) return false;
  wakeReceiver();
  {
    std::unique_lock device(deviceMutex);
    const int fd = deviceFd.exchange(-1);
    // Close-time failures are not recorded: the device is released either way, and after a hang-up they would
    // only overwrite the cause.
    runOnIoThread([&] {
      boost::system::error_code ignored;
      port.cancel(ignored);
      discardQueuedWrites();
      dv::writeTerminalSettings(fd, savedSettings);
      dv::leaveExclusiveMode(fd);
      port.close(ignored);
    });
  }
  if (received == Received::Discard) discardReceived();
  return true;
}

void QUart::discardReceived() {
  std::lock_guard consume(rxConsumeMutex);
  std::lock_guard reserve(reserveMutex);
  rxRing.consume_all([](char) {});
  rxReserve.clear();
  reserveHeld = 0;
}

void QUart::wakeReceiver() { ::eventfd_write(wakeFd, 1); }

// ---- line settings and control lines

bool QUart::setPortName(const QString& portName) {
  name = portName;
  return true;
}

bool QUart::setBaudRate(int baudRate) { return setLine(&dv::LineSettings::baudRate, baudRate); }
bool QUart::setDataBits(int dataBits) { return setLine(&dv::LineSettings::dataBits, dataBits); }
bool QUart::setParity(int parity) { return setLine(&dv::LineSettings::parity, parity); }
bool QUart::setStopBits(int stopBits) { return setLine(&dv::LineSettings::stopBits, stopBits); }
bool QUart::setFlowControl(int flowControl) { return setLine(&dv::LineSettings::flowControl, flowControl); }

template <typename Use>
bool QUart::withDevice(Use&& use) {
  std::shared_lock device(deviceMutex);
  if (!isOpen()) return false;
  use(deviceFd.load());
  return true;
}

bool QUart::setLine(int dv::LineSettings::*field, int value) {
  dv::LineSettings wanted = line;
  wanted.*field = value;
  if (!dv::lineSettingsSupported(wanted)) {
    setError(UnsupportedOperationError, qt_error_string(EINVAL));
    return false;
  }
  line = wanted;
  int failure = 0;
  const bool applied = withDevice([&](int fd) {
    dv::TerminalSettings settings;
    failure = dv::readTerminalSettings(fd, settings);
    if (failure != 0) return;
    dv::applyLineSettings(settings, line);
    failure = dv::writeTerminalSettings(fd, settings);
  });
  if (failure != 0) setError(errorFromSystemCode(failure));
  return applied && failure == 0;
}

void QUart::rememberOutputLine(int lineBit, bool set) {
  if (set) {
    levelsSet.fetch_or(lineBit);
  } else {
    levelsSet.fetch_and(~lineBit);
  }
}

bool QUart::setOutputLine(int lineBit, bool set) {
  int failure = 0;
  if (!withDevice([&](int fd) { failure = lines->set(fd, lineBit, set); })) {
    setError(NotOpenError, {});
    return false;
  }
  rememberOutputLine(lineBit, set);
  if (failure != 0) setError(errorFromSystemCode(failure));
  return failure == 0;
}

bool QUart::setDataTerminalReady(bool set) { return setOutputLine(TIOCM_DTR, set); }
bool QUart::setRequestToSend(bool set) { return setOutputLine(TIOCM_RTS, set); }
bool QUart::isDataTerminalReady() { return pinoutSignals().testFlag(DataTerminalReadySignal); }
bool QUart::isRequestToSend() { return pinoutSignals().testFlag(RequestToSendSignal); }

QUart::PinoutSignals QUart::pinoutSignals() {
  int state = 0;
  int failure = 0;
  if (!withDevice([&](int fd) { failure = lines->get(fd, state); })) {
    setError(NotOpenError, {});
    return NoSignal;
  }
  if (failure != 0) {
    const ErrorInfo info = errorFromSystemCode(failure);
    setError(info);
    // A device without modem lines (a pseudo-terminal) has the output levels last asked of it.
    if (info.error != UnsupportedOperationError) return NoSignal;
    state = levelsSet.load();
  }
  PinoutSignals pins = NoSignal;
  for (const PinoutBit& bit : kPinoutBits) {
    if (state & bit.line) pins |= bit.pin;
  }
  return pins;
}

// ---- receiving

void QUart::receiveLoop() {
  nameThisThread(kReceiveThreadName);
  for (;;) {
    {
      std::unique_lock lock(openMutex);
      openCondition.wait(lock, [this] { return stopping || opened.load(); });
      if (stopping) return;
    }
    const ReadOutcome outcome = waitAndRead();
    if (outcome.delivered) {
      dataArrived();
      emit readyRead();
    }
    if (outcome.deviceGone) {
      // The port is closed before the owner hears of it: every byte read before the hang-up that it has not
      // taken yet is then in the ring, announced by its readyRead, or in the reserve behind it, and stays there
      // for the owner to take.
      const bool recorded = recordError(ResourceError, qt_error_string(outcome.failure != 0 ? outcome.failure : EIO));
      if (closeDevice(Received::Keep) && recorded) emit errorOccurred(ResourceError);
      continue;
    }
    if (outcome.failure != 0) setError(errorFromSystemCode(outcome.failure));
  }
}

QUart::ReadOutcome QUart::waitAndRead() {
  std::shared_lock device(deviceMutex);
  if (!isOpen()) return {};
  const int fd = deviceFd.load();
  ReadOutcome outcome;
  const bool mayPass = !receiveGate || receiveGate();
  // Bytes passed on are announced before the thread waits again.
  if (mayPass && passReserved()) {
    outcome.delivered = true;
    return outcome;
  }
  // Read bytes go to the ring only behind those waiting in the reserve, and while the owner is ready for them.
  const bool toRing = mayPass && reserveHeld.load() == 0 && receiveRoom() > 0;
  const std::size_t room = toRing ? receiveRoom() : reserveRoom();
  // With ring and reserve full the device is only watched for a hang-up: what it sends stays with the driver
  // (and, with flow control, with the sender) until there is room again.
  const bool waiting = room == 0 || reserveHeld.load() != 0;
  pollfd waits[] = {{fd, room == 0 ? short{0} : short{POLLIN}, 0}, {wakeFd, POLLIN, 0}};
  if (::poll(waits, 2, waiting ? kRecheckMs : -1) < 0) {
    outcome.failure = errno == EINTR ? 0 : errno;
    return outcome;
  }
  if (waits[1].revents & POLLIN) {
    eventfd_t wakeups = 0;
    ::eventfd_read(wakeFd, &wakeups);
  }
  if (isOpen() && waits[0].revents != 0) readAvailable(fd, waits[0].revents, toRing, room, outcome);
  return outcome;
}

// One read of what the driver holds (the device never blocks), never more than its destination has room for: a
// byte once read is never dropped. The receive thread is the only producer of both, so the room cannot shrink.
void QUart::readAvailable(int fd, short events, bool toRing, std::size_t room, ReadOutcome& outcome) {
  const ssize_t count = ::read(fd, readStaging, std::min(kStagingSize, room));
  if (count > 0) {
    if (toRing) {
      rxRing.push(readStaging, static_cast<std::size_t>(count));
      outcome.delivered = true;
    } else {
      keepInReserve(readStaging, static_cast<std::size_t>(count));
    }
    return;
  }
  const int failure = count < 0 ? errno : 0;
  // A terminal reads 0 bytes only once hung up; with the device gone poll also reports the hang-up.
  if (count == 0 || meansDeviceGone(failure) || (events & kDeviceGoneEvents) != 0) {
    outcome.deviceGone = true;
    outcome.failure = failure;
  } else if (failure != EAGAIN && failure != EINTR) {
    outcome.failure = failure;
  }
}

std::size_t QUart::receiveRoom() const {
  const std::size_t held = kReceiveRingSize - rxRing.write_available();
  const std::size_t limit = rxRingLimit.load();
  return held < limit ? limit - held : 0;
}

std::size_t QUart::reserveRoom() const {
  const std::size_t held = reserveHeld.load();
  const std::size_t limit = rxReserveLimit.load();
  return held < limit ? limit - held : 0;
}

bool QUart::passReserved() {
  if (reserveHeld.load() == 0) return false;
  std::lock_guard reserve(reserveMutex);
  const std::size_t passed = rxReserve.takeFront(
      receiveRoom(), [this](const char* data, std::size_t size) { rxRing.push(data, size); });
  reserveHeld = rxReserve.size();
  return passed > 0;
}

void QUart::keepInReserve(const char* data, std::size_t size) {
  std::lock_guard reserve(reserveMutex);
  rxReserve.append(data, size);
  reserveHeld = rxReserve.size();
}

// Once the port is closed nothing passes the reserve on: its bytes count behind the ring's.
std::size_t QUart::received() const {
  return rxRing.read_available() + (isOpen() ? 0 : reserveHeld.load());
}

void QUart::take(QByteArray& out, std::size_t most) {
  std::lock_guard consume(rxConsumeMutex);
  std::unique_lock reserve(reserveMutex, std::defer_lock);
  if (!isOpen()) reserve.lock();
  const std::size_t fromRing = std::min(most, rxRing.read_available());
  const std::size_t fromReserve = reserve.owns_lock() ? std::min(most - fromRing, rxReserve.size()) : 0;
  out.resize(static_cast<int>(fromRing + fromReserve));
  char* at = out.data() + rxRing.pop(out.data(), fromRing);
  if (fromReserve == 0) return;
  rxReserve.takeFront(fromReserve, [&at](const char* data, std::size_t size) { at = std::copy_n(data, size, at); });
  reserveHeld = rxReserve.size();
}

QByteArray QUart::readAll() {
  QByteArray out;
  take(out, kAll);
  return out;
}

QByteArray QUart::readData(int size, int timeout) {
  const std::size_t wanted = static_cast<std::size_t>(std::max(size, 0));
  QByteArray out;
  if (received() >= wanted || timeout <= 0) {
    take(out, wanted);
    return out;
  }
  // Shared with the listener, which may still run on the receive thread after the connection is dropped.
  struct Waiter {
    std::mutex mutex;
    std::condition_variable arrived;
  };
  auto waiter = std::make_shared<Waiter>();
  boost::signals2::scoped_connection listening = dataArrived.connect([waiter] {
    std::lock_guard lock(waiter->mutex);
    waiter->arrived.notify_all();
  });
  {
    std::unique_lock lock(waiter->mutex);
    waiter->arrived.wait_for(lock, std::chrono::milliseconds(std::max(timeout, 0)),
                             [&] { return received() >= wanted; });
  }
  listening.disconnect();
  take(out, kAll);
  return out;
}

// ---- sending

qint64 QUart::write(const char* data, quint64 length, int timeoutMs) {
  if (!isOpen()) {
    setError(NotOpenError, {});
    return 0;
  }
  std::lock_guard writer(writeMutex);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  const std::uint64_t first = txQueuedPos;
  const std::uint64_t end = first + length;
  std::unique_lock progress(txMutex);
  const unsigned session = txSession;
  txFailed = false;
  progress.unlock();
  for (;;) {
    const std::size_t queued = txRing.push(data + (txQueuedPos - first), end - txQueuedPos);
    txQueuedPos += queued;
    if (queued != 0) boost::asio::post(io, [this] { startWrite(); });
    progress.lock();
    if (txDonePos >= end || txFailed || txSession != session || !isOpen()) break;
    const std::uint64_t seen = txEvents;
    if (!txProgress.wait_until(progress, deadline, [&] { return txEvents != seen; })) break;
    progress.unlock();
  }
  const std::uint64_t sentUpTo = txSession == session ? txDonePos : txSentBeforeDiscard;
  progress.unlock();
  emit readyWrite(QByteArray(data, static_cast<int>(length)));
  return static_cast<qint64>(std::clamp(sentUpTo, first, end) - first);
}

template <typename Task>
void QUart::runOnIoThread(Task&& task) {
  if (std::this_thread::get_id() == ioThread.get_id()) {
    task();
    return;
  }
  std::packaged_task<void()> job(std::forward<Task>(task));
  std::future<void> done = job.get_future();
  boost::asio::post(io, [&job] { job(); });
  done.get();
}

void QUart::runIoService() {
  nameThisThread(kIoThreadName);
  for (;;) {
    try {
      io.run();
      return;
    } catch (const std::exception& failure) {
      setError(UnknownError, QString::fromLocal8Bit(failure.what()));
    }
  }
}

// One transfer at a time: the chunk in writeStaging stays there until all of it is written, even across a
// failed transfer, so the transmit ring has a single consumer and no byte is skipped.
void QUart::startWrite() {
  if (transferring || !port.is_open()) return;
  if (stagedLength == 0) {
    stagedOffset = 0;
    stagedLength = txRing.pop(writeStaging, kStagingSize);
    if (stagedLength == 0) return;
  }
  transferring = true;
  const unsigned session = txSession;
  boost::asio::async_write(port, boost::asio::buffer(writeStaging + stagedOffset, stagedLength),
                           [this, session](const boost::system::error_code& failure, std::size_t sent) {
                             onWriteFinished(session, failure, sent);
                           });
}

void QUart::onWriteFinished(unsigned session, const boost::system::error_code& failure, std::size_t sent) {
  if (session != txSession) return;  // its bytes were discarded by a close
  transferring = false;
  stagedOffset += sent;
  stagedLength -= sent;
  {
    std::lock_guard lock(txMutex);
    txDonePos += sent;
    txFailed = txFailed || failure;
    ++txEvents;
  }
  txProgress.notify_all();
  if (!failure) {
    startWrite();
  } else if (meansDeviceGone(failure.value())) {
    // The receive thread reports a device that went away, once it has closed the port keeping what it read.
    wakeReceiver();
  } else {
    setError(errorFromSystemCode(failure.value()));
  }
}

void QUart::discardQueuedWrites() {
  const std::size_t discarded = stagedLength + txRing.consume_all([](char) {});
  transferring = false;
  stagedOffset = stagedLength = 0;
  {
    std::lock_guard lock(txMutex);
    txSentBeforeDiscard = txDonePos;
    txDonePos += discarded;
    ++txSession;
    ++txEvents;
  }
  txProgress.notify_all();
}
