#include "quart.h"

#include <QMetaType>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <chrono>
#include <future>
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
// While the receive gate is shut, how often it is looked at again.
constexpr int kReadPauseRecheckMs = 2;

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

void QUart::setError(SerialPortError error, const QString& text) {
  {
    std::lock_guard lock(errorMutex);
    if (error == currentError) return;
    currentError = error;
    currentErrorText = text;
  }
  if (isOpen()) emit errorOccurred(error);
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
  rxRing.consume_all([](char) {});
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
    if (outcome.deviceGone) {
      // Every byte read before the hang-up was announced by its readyRead, which reaches the owner before this
      // error does: the bytes stay in the ring for its readAll.
      setError(ResourceError, qt_error_string(outcome.failure != 0 ? outcome.failure : EIO));
      closeDevice(Received::Keep);
      continue;
    }
    if (outcome.failure != 0) setError(errorFromSystemCode(outcome.failure));
    if (outcome.read && rxRing.write_available() < kReceiveRingSize) {
      dataArrived();
      emit readyRead();
    }
  }
}

QUart::ReadOutcome QUart::waitAndRead() {
  std::shared_lock device(deviceMutex);
  if (!isOpen()) return {};
  const int fd = deviceFd.load();
  // While the gate is shut or the ring is full the device is only watched for a hang-up: what it sends stays
  // with the driver (and, with flow control, with the sender) until there is room again.
  const bool paused = (receiveGate && !receiveGate()) || receiveRoom() == 0;
  pollfd waits[] = {{fd, paused ? short{0} : short{POLLIN}, 0}, {wakeFd, POLLIN, 0}};
  if (::poll(waits, 2, paused ? kReadPauseRecheckMs : -1) < 0) return {errno == EINTR ? 0 : errno};
  if (waits[1].revents & POLLIN) {
    eventfd_t wakeups = 0;
    ::eventfd_read(wakeFd, &wakeups);
  }
  if (!isOpen() || waits[0].revents == 0) return {};
  return readAvailable(fd, waits[0].revents);
}

// One read of what the driver holds (the device never blocks), never more than the ring has room for: a byte
// once read is never dropped. The receive thread is the ring's only producer, so the room cannot shrink.
QUart::ReadOutcome QUart::readAvailable(int fd, short events) {
  ReadOutcome outcome;
  outcome.read = true;
  const std::size_t room = std::min(kStagingSize, receiveRoom());
  const ssize_t count = ::read(fd, readStaging, room);
  if (count > 0) {
    rxRing.push(readStaging, static_cast<std::size_t>(count));
    return outcome;
  }
  const int failure = count < 0 ? errno : 0;
  // A terminal reads 0 bytes only once hung up; with the device gone poll also reports the hang-up.
  if (count == 0 || meansDeviceGone(failure) || (events & kDeviceGoneEvents) != 0) {
    outcome.deviceGone = true;
    outcome.failure = failure;
  } else if (failure != EAGAIN && failure != EINTR) {
    outcome.failure = failure;
  }
  return outcome;
}

std::size_t QUart::receiveRoom() const {
  const std::size_t held = kReceiveRingSize - rxRing.write_available();
  const std::size_t limit = rxRingLimit.load();
  return held < limit ? limit - held : 0;
}

QByteArray QUart::readAll() {
  QByteArray out;
  takeAll(out);
  return out;
}

void QUart::takeAll(QByteArray& out) {
  std::lock_guard consume(rxConsumeMutex);
  out.resize(static_cast<int>(rxRing.read_available()));
  rxRing.pop(out.data(), static_cast<std::size_t>(out.size()));
}

QByteArray QUart::readData(int size, int timeout) {
  const std::size_t wanted = static_cast<std::size_t>(std::max(size, 0));
  QByteArray out;
  if (rxRing.read_available() >= wanted) {
    std::lock_guard consume(rxConsumeMutex);
    out.resize(static_cast<int>(wanted));
    out.resize(static_cast<int>(rxRing.pop(out.data(), wanted)));
    return out;
  }
  if (timeout <= 0) {
    takeAll(out);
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
                             [&] { return rxRing.read_available() >= wanted; });
  }
  listening.disconnect();
  takeAll(out);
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
  if (failure) {
    setError(errorFromSystemCode(failure.value()));
    return;
  }
  startWrite();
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
