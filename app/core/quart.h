// The serial port: one device, a receive thread feeding a lock-free receive ring, and an I/O thread sending what
// `write` queues in the transmit ring. While the ring cannot take more, or its owner is not ready for more, the
// receive thread goes on reading into a bounded reserve behind it, so that the driver keeps nothing a hang-up
// would discard. Failures of the device become `SerialPortError`s, announced while open.
#pragma once

#include "receive_reserve.h"
#include "serial_lines.h"
#include "serial_terminal.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/serial_port.hpp>
#include <boost/lockfree/spsc_queue.hpp>
#include <boost/signals2/signal.hpp>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

class QUart : public QObject {
  Q_OBJECT

 public:
  enum SerialPortError {
    NoError = 0,
    DeviceNotFoundError = 1,
    PermissionError = 2,
    OpenError = 3,
    WriteError = 4,
    ReadError = 5,
    ResourceError = 6,
    UnsupportedOperationError = 7,
    UnknownError = 8,
    TimeoutError = 9,
    NotOpenError = 10,
  };
  Q_ENUM(SerialPortError)

  enum PinoutSignal {
    NoSignal = 0,
    DataTerminalReadySignal = 4,
    DataCarrierDetectSignal = 8,
    DataSetReadySignal = 16,
    RingIndicatorSignal = 32,
    RequestToSendSignal = 64,
    ClearToSendSignal = 128,
    SecondaryTransmittedDataSignal = 256,
    SecondaryReceivedDataSignal = 512,
  };
  Q_DECLARE_FLAGS(PinoutSignals, PinoutSignal)
  Q_FLAG(PinoutSignals)

  enum Direction { Input = 1, Output = 2, AllDirections = 3 };
  Q_ENUM(Direction)

  struct ErrorInfo {
    SerialPortError error = NoError;
    QString errorString;
  };

  static constexpr std::size_t kReceiveRingSize = std::size_t{1} << 25;
  // Received bytes that may wait beyond the ring; only past this much does the driver keep what comes.
  static constexpr std::size_t kReceiveReserveSize = std::size_t{1} << 26;
  static constexpr std::size_t kTransmitRingSize = std::size_t{1} << 16;
  static constexpr std::size_t kStagingSize = 5120;

  explicit QUart(QObject* parent = nullptr);
  // lines: how control and modem lines reach the device (tests pass a stand-in).
  explicit QUart(std::unique_ptr<dv::SerialLines> lines, QObject* parent = nullptr);
  ~QUart() override;

  bool open();
  void close();
  bool isOpen() const { return opened.load(); }

  QString portName() const { return name; }
  bool setPortName(const QString& portName);
  int baudRate() const { return line.baudRate; }

  bool setBaudRate(int baudRate);
  bool setDataBits(int dataBits);
  bool setParity(int parity);
  bool setStopBits(int stopBits);
  bool setFlowControl(int flowControl);

  bool setDataTerminalReady(bool set);
  bool setRequestToSend(bool set);
  bool isDataTerminalReady();
  bool isRequestToSend();
  PinoutSignals pinoutSignals();

  // Queues the bytes and waits up to timeoutMs for them to be sent; returns how many of them were sent.
  qint64 write(const char* data, quint64 length, int timeoutMs);

  // The last error recorded and the system's text for it.
  SerialPortError error() const;
  QString errorString() const;
  // Before the first open: while `mayRead` says no, the ring takes no more; what the device sends meanwhile
  // waits in the reserve, and once that is full with the driver (and, with flow control, with the sender).
  // Called on the receive thread.
  void setReceiveGate(std::function<bool()> mayRead) { receiveGate = std::move(mayRead); }
  // The receive ring and the reserve hold no more than `bytes` at once (never more than their sizes): tests make
  // them small to show that a full ring or reserve costs no byte.
  void limitReceiveRing(std::size_t bytes) { rxRingLimit = std::min(bytes, kReceiveRingSize); }
  void limitReceiveReserve(std::size_t bytes) { rxReserveLimit = std::min(bytes, kReceiveReserveSize); }

 public slots:
  QByteArray readAll();
  QByteArray readData(int size, int timeout = 100);

 signals:
  void readyRead();
  void readyWrite(QByteArray data);
  void errorOccurred(QUart::SerialPortError error);
  void baudRateChanged(int baudRate);

 private:
  enum class Stage { Opening, Open };

  struct ReadOutcome {
    int failure = 0;  // errno value, 0 for none
    bool deviceGone = false;
    bool delivered = false;  // bytes reached the ring
  };

  static ErrorInfo errorFromSystemCode(int code, Stage stage = Stage::Open);
  // Records the error unless it is the current one already; whether it was new.
  bool recordError(SerialPortError error, const QString& text);
  void setError(SerialPortError error, const QString& text);
  void setError(const ErrorInfo& info) { setError(info.error, info.errorString); }
  template <typename Use>
  bool withDevice(Use&& use);  // runs use(fd) unless closed; false when closed
  bool setLine(int dv::LineSettings::*field, int value);
  bool setOutputLine(int lineBit, bool set);
  void rememberOutputLine(int lineBit, bool set);

  // What closing does with the bytes still in the receive ring.
  enum class Received { Discard, Keep };
  bool closeDevice(Received received);
  void discardReceived();
  void wakeReceiver();
  void receiveLoop();
  ReadOutcome waitAndRead();
  // toRing: the bytes read go to the ring, else to the reserve; room: how many of them it can take.
  void readAvailable(int fd, short events, bool toRing, std::size_t room, ReadOutcome& outcome);
  // Receive thread: how many more bytes the ring and the reserve may take now.
  std::size_t receiveRoom() const;
  std::size_t reserveRoom() const;
  // Receive thread: moves what waits in the reserve on to the ring as far as there is room; whether any moved.
  bool passReserved();
  void keepInReserve(const char* data, std::size_t size);
  // Owner: the bytes it can take now, and up to `most` of them, oldest first.
  std::size_t received() const;
  void take(QByteArray& out, std::size_t most);

  template <typename Task>
  void runOnIoThread(Task&& task);
  void runIoService();
  void startWrite();
  void onWriteFinished(unsigned session, const boost::system::error_code& failure, std::size_t sent);
  void discardQueuedWrites();

  boost::signals2::signal<void()> dataArrived;
  std::function<bool()> receiveGate;
  boost::lockfree::spsc_queue<char> rxRing{kReceiveRingSize};
  std::atomic<std::size_t> rxRingLimit{kReceiveRingSize};
  // Filled by the receive thread while the ring cannot take its bytes, and emptied into the ring by it; once the
  // port is closed by a hang-up the owner takes what is left there behind the ring's bytes. No byte enters the
  // ring from the device while any waits here.
  std::mutex reserveMutex;
  ReceiveReserve rxReserve;
  std::atomic<std::size_t> reserveHeld{0};  // rxReserve's size, read without the lock
  std::atomic<std::size_t> rxReserveLimit{kReceiveReserveSize};
  boost::lockfree::spsc_queue<char> txRing{kTransmitRingSize};

  mutable std::mutex errorMutex;
  SerialPortError currentError = NoError;
  QString currentErrorText;

  std::mutex openMutex;  // with openCondition: the receive thread sleeps while the port is closed
  std::condition_variable openCondition;
  bool stopping = false;
  std::atomic<bool> opened{false};
  std::mutex lifecycleMutex;         // one open or close at a time, whichever thread closes
  std::shared_mutex deviceMutex;     // shared while using the descriptor, exclusive while releasing it
  std::atomic<int> deviceFd{-1};
  int wakeFd = -1;                   // eventfd that pulls the receive thread out of its wait
  std::mutex rxConsumeMutex;         // readAll, readData and close's emptying take what was received in turn

  // Transmit bookkeeping in stream positions: every byte ever queued has one. A writer owns the positions it
  // queued and counts as sent only those the I/O thread finished; bytes discarded at close never count.
  std::mutex writeMutex;             // one writer at a time
  std::mutex txMutex;                // guards the positions below and carries progress to the waiting writer
  std::condition_variable txProgress;
  std::uint64_t txQueuedPos = 0;     // writer side (under writeMutex)
  std::uint64_t txDonePos = 0;       // sent or discarded
  std::uint64_t txSentBeforeDiscard = 0;
  unsigned txSession = 0;            // bumped by each discard: completions of older transfers are stale
  std::uint64_t txEvents = 0;
  bool txFailed = false;

  // I/O thread only.
  bool transferring = false;
  std::size_t stagedOffset = 0;
  std::size_t stagedLength = 0;

  char readStaging[kStagingSize];
  char writeStaging[kStagingSize];

  boost::asio::io_context io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> ioWork;
  boost::asio::serial_port port;
  std::unique_ptr<dv::SerialLines> lines;
  std::atomic<int> levelsSet{0};  // the output lines (TIOCM bits) last raised through this object
  dv::TerminalSettings savedSettings;

  QString name;
  dv::LineSettings line;

  std::thread ioThread;
  std::thread receiveThread;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QUart::PinoutSignals)
