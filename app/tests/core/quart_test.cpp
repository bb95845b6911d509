#include "fake_lines.h"
#include "pseudo_terminal.h"
#include "quart.h"
#include "serial_terminal.h"
#include "streaming_module.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

namespace {

using dv::test::bytesReadByThreads;
using dv::test::PseudoTerminal;
using dv::test::streamPattern;
using dv::test::StreamingModule;
using dv::test::waitBusy;
using dv::test::waitUntil;

constexpr int kWriteTimeoutMs = 1000;

QUart::SerialPortError spiedError(const QSignalSpy& spy, int index) {
  return spy.at(index).at(0).value<QUart::SerialPortError>();
}

class QUartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.path.isEmpty());
    uart.setPortName(pty.path);
  }

  PseudoTerminal pty;
  QUart uart;
};

TEST(QUartFresh, StartsClosedWithDefaults) {
  QUart uart;
  EXPECT_TRUE(uart.portName().isEmpty());
  EXPECT_EQ(uart.baudRate(), 115200);
  EXPECT_FALSE(uart.isOpen());
  EXPECT_EQ(uart.error(), QUart::NoError);
}

TEST(QUartOpenFailure, OpensOnlyTerminalDevices) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile regular(folder.filePath("plain"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  const struct {
    const char* legend;
    QString path;
    QUart::SerialPortError expected;
  } cases[] = {
      {"missing device", folder.filePath("ttyUSB9"), QUart::DeviceNotFoundError},
      {"regular file", regular.fileName(), QUart::OpenError},
      {"character device that is no terminal", "/dev/null", QUart::OpenError},
      {"directory", folder.path(), QUart::OpenError},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    QUart uart;
    QSignalSpy errors(&uart, &QUart::errorOccurred);
    uart.setPortName(row.path);
    EXPECT_FALSE(uart.open());
    EXPECT_FALSE(uart.isOpen());
    EXPECT_EQ(uart.error(), row.expected);
    EXPECT_EQ(errors.count(), 0);
  }
}

TEST_F(QUartTest, SecondUserOfTheDeviceIsRefused) {
  ASSERT_TRUE(uart.open());
  QUart other;
  other.setPortName(pty.path);
  EXPECT_FALSE(other.open());
  EXPECT_EQ(other.error(), QUart::PermissionError);
  EXPECT_TRUE(uart.isOpen());
}

TEST_F(QUartTest, OpenConfiguresRawDefaultLineAndCloseRestoresTheDevice) {
  const termios before = pty.settings();
  ASSERT_TRUE(uart.open());
  const termios line = pty.settings();
  EXPECT_EQ(cfgetospeed(&line), speed_t{B115200});
  EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t{CS8});
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | INPCK), 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_cc[VMIN], 0);

  uart.close();
  const termios after = pty.settings();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  EXPECT_FALSE(uart.isOpen());
}

TEST_F(QUartTest, SettingsStoredWhileClosedTakeEffectAtOpenAndAtOnceWhileOpen) {
  EXPECT_FALSE(uart.setBaudRate(9600));
  EXPECT_FALSE(uart.setStopBits(2));
  EXPECT_FALSE(uart.setFlowControl(2));
  EXPECT_EQ(uart.baudRate(), 9600);
  ASSERT_TRUE(uart.open());
  termios line = pty.settings();
  EXPECT_EQ(cfgetospeed(&line), speed_t{B9600});
  EXPECT_NE(line.c_cflag & CSTOPB, 0u);
  EXPECT_NE(line.c_cflag & CRTSCTS, 0u);

  EXPECT_TRUE(uart.setStopBits(0));
  EXPECT_TRUE(uart.setFlowControl(1));
  line = pty.settings();
  EXPECT_EQ(line.c_cflag & (CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF), tcflag_t{IXON | IXOFF});

  // A rate without a speed code of its own.
  EXPECT_TRUE(uart.setBaudRate(250000));
  dv::TerminalSettings device;
  ASSERT_EQ(dv::readTerminalSettings(pty.module, device), 0);
  EXPECT_EQ(device.outputSpeed, 250000u);
  EXPECT_EQ(uart.error(), QUart::NoError);
}

TEST(QUartSettings, RefusesCodesTheLineCannotTake) {
  const struct {
    const char* legend;
    bool (QUart::*setter)(int);
    int value;
  } cases[] = {
      {"baud rate 0", &QUart::setBaudRate, 0},         {"negative baud rate", &QUart::setBaudRate, -9600},
      {"4 data bits", &QUart::setDataBits, 4},         {"9 data bits", &QUart::setDataBits, 9},
      {"parity 3", &QUart::setParity, 3},              {"parity -1", &QUart::setParity, -1},
      {"1.5 stop bits", &QUart::setStopBits, 1},       {"stop bits 3", &QUart::setStopBits, 3},
      {"flow control 3", &QUart::setFlowControl, 3},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    QUart uart;
    EXPECT_FALSE((uart.*row.setter)(row.value));
    EXPECT_EQ(uart.error(), QUart::UnsupportedOperationError);
    EXPECT_EQ(uart.baudRate(), 115200);
  }
}

TEST_F(QUartTest, OpenOnAnOpenPortSignalsOpenErrorOnce) {
  QSignalSpy errors(&uart, &QUart::errorOccurred);
  ASSERT_TRUE(uart.open());
  EXPECT_FALSE(uart.open());
  EXPECT_FALSE(uart.open());
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(spiedError(errors, 0), QUart::OpenError);
  EXPECT_TRUE(uart.isOpen());
}

TEST_F(QUartTest, OperationsOnAClosedPortRecordNotOpenErrorSilently) {
  QSignalSpy errors(&uart, &QUart::errorOccurred);
  QSignalSpy written(&uart, &QUart::readyWrite);
  const char command[] = "$PRVLVER*00\r\n";
  const struct {
    const char* legend;
    std::function<bool()> operation;  // true when the call answered as a closed port should
  } cases[] = {
      {"close", [&] { uart.close(); return true; }},
      {"write", [&] { return uart.write(command, sizeof command - 1, kWriteTimeoutMs) == 0; }},
      {"pinoutSignals", [&] { return uart.pinoutSignals() == QUart::NoSignal; }},
      {"setDataTerminalReady", [&] { return !uart.setDataTerminalReady(true); }},
      {"setRequestToSend", [&] { return !uart.setRequestToSend(true); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    ASSERT_TRUE(uart.open());  // clears the error
    uart.close();
    EXPECT_EQ(uart.error(), QUart::NoError);
    EXPECT_TRUE(row.operation());
    EXPECT_EQ(uart.error(), QUart::NotOpenError);
  }
  EXPECT_EQ(errors.count(), 0);
  EXPECT_EQ(written.count(), 0);
}

TEST_F(QUartTest, ModuleBytesArriveCompleteAndInOrder) {
  constexpr int kStreamSize = 1 << 20;
  const QByteArray sent = streamPattern(kStreamSize);
  QByteArray received;
  QObject::connect(&uart, &QUart::readyRead, &uart, [&] { received += uart.readAll(); });
  ASSERT_TRUE(uart.open());
  std::thread module([&] {
    // Uneven pieces, so reads see every kind of boundary.
    for (int offset = 0, piece = 1; offset < kStreamSize; offset += piece, piece = piece * 7 % 9001 + 1) {
      pty.send(sent.constData() + offset, static_cast<std::size_t>(std::min(piece, kStreamSize - offset)));
    }
  });
  EXPECT_TRUE(waitUntil([&] { return received.size() >= kStreamSize; }));
  module.join();
  EXPECT_EQ(received, sent);
}

TEST_F(QUartTest, CloseEmptiesTheReceiveRing) {
  int arrived = 0;
  QObject::connect(&uart, &QUart::readyRead, &uart, [&] { ++arrived; });
  ASSERT_TRUE(uart.open());
  ASSERT_TRUE(pty.send("$GPGGA"));
  ASSERT_TRUE(waitUntil([&] { return arrived > 0; }));
  uart.close();
  EXPECT_TRUE(uart.readAll().isEmpty());
}

TEST_F(QUartTest, ReadDataTakesTheSizeAskedForOrWhatCameByTheTimeOut) {
  int arrived = 0;
  QObject::connect(&uart, &QUart::readyRead, &uart, [&] { ++arrived; });
  ASSERT_TRUE(uart.open());
  const QByteArray sent = streamPattern(20);
  ASSERT_TRUE(pty.send(sent));
  ASSERT_TRUE(waitUntil([&] { return arrived > 0; }));
  EXPECT_EQ(uart.readData(16), sent.left(16));

  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(uart.readData(16, 100), sent.mid(16));
  EXPECT_GE(clock.elapsed(), 90);
}

TEST_F(QUartTest, WriteDeliversToTheModule) {
  QSignalSpy written(&uart, &QUart::readyWrite);
  ASSERT_TRUE(uart.open());
  const QByteArray command("$PRVLVER\r\n");
  EXPECT_EQ(uart.write(command.constData(), static_cast<quint64>(command.size()), kWriteTimeoutMs), command.size());
  ASSERT_EQ(written.count(), 1);
  EXPECT_EQ(written.at(0).at(0).toByteArray(), command);
  EXPECT_EQ(pty.receive(command.size()), command);
}

TEST_F(QUartTest, WriteBeyondTheTransmitRingWaitsForSpaceInsteadOfDropping) {
  constexpr int kSize = 70000;
  const QByteArray data = streamPattern(kSize);
  ASSERT_TRUE(uart.open());
  QByteArray received;
  std::thread module([&] { received = pty.receive(kSize); });
  EXPECT_EQ(uart.write(data.constData(), kSize, kWriteTimeoutMs), kSize);
  module.join();
  EXPECT_EQ(received, data);
}

TEST_F(QUartTest, WriteTimedOutCountsOnlyBytesTheModuleCanHaveReceived) {
  constexpr int kSize = 1 << 20;  // far more than the terminal buffers while the module does not read
  const QByteArray data = streamPattern(kSize);
  ASSERT_TRUE(uart.open());
  const qint64 sent = uart.write(data.constData(), kSize, 200);
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, kSize);
  const QByteArray received = pty.receive(static_cast<int>(sent));
  EXPECT_GE(received.size(), sent);
  EXPECT_EQ(received, data.left(received.size()));
}

TEST_F(QUartTest, ModuleHangUpSignalsResourceErrorOnceAndClosesThePort) {
  std::vector<QUart::SerialPortError> errors;  // as the main window gets them: queued from the receive thread
  QObject::connect(&uart, &QUart::errorOccurred, &uart, [&](QUart::SerialPortError error) { errors.push_back(error); });
  ASSERT_TRUE(uart.open());
  pty.closeModule();
  ASSERT_TRUE(waitUntil([&] { return !uart.isOpen() && !errors.empty(); }));
  QTest::qWait(100);
  EXPECT_EQ(errors, std::vector<QUart::SerialPortError>{QUart::ResourceError});
  EXPECT_EQ(uart.error(), QUart::ResourceError);
}

// The module goes away while the receive thread is held up and the owner writes: the failed write leaves the
// report to the receive thread, which makes it only once it has closed the port, so that whoever hears of the
// hang-up finds the port closed and every byte read kept.
TEST_F(QUartTest, AHangUpIsReportedOnlyOnceThePortIsClosed) {
  std::atomic<bool> holdReceiver{true};
  // The gate is asked on the receive thread before each wait for the device.
  uart.setReceiveGate([&holdReceiver] {
    while (holdReceiver) QThread::msleep(1);
    return true;
  });
  std::atomic<int> reports{0};
  std::atomic<int> reportsWhileOpen{0};
  QObject::connect(
      &uart, &QUart::errorOccurred, &uart,
      [&](QUart::SerialPortError) {
        if (uart.isOpen()) ++reportsWhileOpen;
        ++reports;
      },
      Qt::DirectConnection);
  ASSERT_TRUE(uart.open());
  pty.closeModule();
  const QByteArray command("$PSTMHOT*49\r\n");
  const qint64 sent = uart.write(command.constData(), static_cast<quint64>(command.size()), kWriteTimeoutMs);
  holdReceiver = false;
  EXPECT_EQ(sent, 0);
  ASSERT_TRUE(waitUntil([&] { return reports > 0; }));
  QTest::qWait(100);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reportsWhileOpen, 0);
  EXPECT_EQ(uart.error(), QUart::ResourceError);
}

TEST_F(QUartTest, BytesReadBeforeAHangUpReachTheOwnerBeforeTheError) {
  constexpr int kLastBytes = 100000;
  constexpr unsigned long kBusyAfterHangUpMs = 400;
  QByteArray taken;
  int takenAtError = -1;
  QObject::connect(&uart, &QUart::readyRead, &uart, [&] { taken += uart.readAll(); });
  QObject::connect(&uart, &QUart::errorOccurred, &uart, [&](QUart::SerialPortError) { takenAtError = taken.size(); });
  ASSERT_TRUE(uart.open());
  // The owner's thread serves no event while the module sends its last bytes and hangs up.
  const std::uint64_t before = dv::test::bytesReadByThreads("quart-rx");
  const QByteArray sent = streamPattern(kLastBytes);
  ASSERT_TRUE(pty.send(sent));
  ASSERT_TRUE(dv::test::waitBusy([&] { return dv::test::bytesReadByThreads("quart-rx") >= before + kLastBytes; }));
  pty.closeModule();
  ASSERT_TRUE(dv::test::waitBusy([&] { return !uart.isOpen(); }));
  QThread::msleep(kBusyAfterHangUpMs);

  ASSERT_TRUE(waitUntil([&] { return takenAtError >= 0; }));
  EXPECT_EQ(takenAtError, kLastBytes);
  EXPECT_TRUE(taken == sent);
}

// Ring and reserve held small. While the owner takes nothing the ring fills, then the reserve, and only then does
// reading stop and the rest wait with the driver and the module. Once the owner drains the ring the reserve's
// bytes follow through it, and every byte arrives in order.
TEST_F(QUartTest, AFullRingAndReserveStopTheReadingAndLoseNoByte) {
  constexpr std::size_t kRing = 16 << 10;
  constexpr std::size_t kReserve = 64 << 10;
  constexpr int kBeyondBoth = 1 << 20;  // far more than a pseudo-terminal buffers
  constexpr int kSettleMs = 200;
  uart.limitReceiveRing(kRing);
  uart.limitReceiveReserve(kReserve);
  ASSERT_TRUE(uart.open());
  const std::uint64_t before = bytesReadByThreads("quart-rx");
  const QByteArray sent = streamPattern(static_cast<int>(kRing + kReserve) + kBeyondBoth);
  StreamingModule module(pty.module, sent, StreamingModule::kUnpaced);
  ASSERT_TRUE(waitUntil([&] { return bytesReadByThreads("quart-rx") >= before + kRing + kReserve; }));
  QTest::qWait(kSettleMs);
  EXPECT_EQ(bytesReadByThreads("quart-rx") - before, kRing + kReserve);

  QByteArray received;
  EXPECT_TRUE(waitUntil([&] { return (received += uart.readAll()).size() >= sent.size(); }));
  EXPECT_EQ(module.stop(), sent.size());
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
}

// The last bytes that waited in the reserve reach the ring once the owner makes room, and a readyRead says so,
// though the module has nothing more to send.
TEST_F(QUartTest, BytesPassedOnFromTheReserveAreAnnounced) {
  constexpr std::size_t kRing = 16 << 10;
  constexpr int kBeyondTheRing = 1000;
  uart.limitReceiveRing(kRing);
  ASSERT_TRUE(uart.open());
  const std::uint64_t before = bytesReadByThreads("quart-rx");
  const QByteArray sent = streamPattern(static_cast<int>(kRing) + kBeyondTheRing);
  ASSERT_TRUE(pty.send(sent));
  ASSERT_TRUE(waitUntil([&] { return bytesReadByThreads("quart-rx") >= before + sent.size(); }));
  QSignalSpy announced(&uart, &QUart::readyRead);
  EXPECT_EQ(uart.readAll(), sent.left(static_cast<int>(kRing)));
  EXPECT_TRUE(waitUntil([&] { return announced.count() > 0; }));
  EXPECT_EQ(uart.readAll(), sent.mid(static_cast<int>(kRing)));
}

// While the gate is shut the owner gets nothing, yet the driver keeps nothing either: the bytes wait in the
// reserve and follow once the gate opens, and those still waiting at a hang-up are the owner's to take.
TEST_F(QUartTest, AShutReceiveGateHoldsBytesBackFromTheOwnerButNotWithTheDriver) {
  constexpr int kPart = 1000;
  std::atomic<bool> mayRead{false};
  uart.setReceiveGate([&mayRead] { return mayRead.load(); });
  ASSERT_TRUE(uart.open());
  const std::uint64_t before = bytesReadByThreads("quart-rx");
  const QByteArray sent = streamPattern(2 * kPart);
  ASSERT_TRUE(pty.send(sent.left(kPart)));
  ASSERT_TRUE(waitUntil([&] { return bytesReadByThreads("quart-rx") >= before + kPart; }));
  EXPECT_TRUE(uart.readAll().isEmpty());
  mayRead = true;
  QByteArray received;
  EXPECT_TRUE(waitUntil([&] { return (received += uart.readAll()).size() >= kPart; }));
  EXPECT_EQ(received, sent.left(kPart));

  mayRead = false;
  ASSERT_TRUE(pty.send(sent.mid(kPart)));
  ASSERT_TRUE(waitUntil([&] { return bytesReadByThreads("quart-rx") >= before + sent.size(); }));
  pty.closeModule();
  EXPECT_TRUE(waitUntil([&] { return !uart.isOpen(); }));
  EXPECT_EQ(uart.error(), QUart::ResourceError);
  EXPECT_EQ(uart.readAll(), sent.mid(kPart));
}

// The owner is busy while the module floods a small ring and hangs up: what the ring could not take waited in
// the reserve, not with the driver, and once the port is closed the owner takes it behind the ring's bytes, in
// pieces of the size it asks for.
TEST_F(QUartTest, AtAHangUpTheReservesBytesFollowTheRingsToTheOwner) {
  constexpr std::size_t kRing = 16 << 10;
  constexpr int kSent = 1 << 20;
  constexpr int kPiece = 100000;
  uart.limitReceiveRing(kRing);
  ASSERT_TRUE(uart.open());
  const std::uint64_t before = bytesReadByThreads("quart-rx");
  const QByteArray sent = streamPattern(kSent);
  StreamingModule module(pty.module, sent, StreamingModule::kUnpaced);
  const bool allRead = waitBusy([&] { return bytesReadByThreads("quart-rx") >= before + kSent; });
  EXPECT_EQ(module.stop(), kSent);
  ASSERT_TRUE(allRead) << bytesReadByThreads("quart-rx") - before << " of " << kSent << " bytes read";
  pty.closeModule();
  ASSERT_TRUE(waitBusy([&] { return !uart.isOpen(); }));

  QByteArray received;
  for (QByteArray piece = uart.readData(kPiece, 0); !piece.isEmpty(); piece = uart.readData(kPiece, 0)) {
    EXPECT_EQ(piece.size(), std::min(kPiece, kSent - received.size()));
    received += piece;
  }
  EXPECT_TRUE(received == sent) << received.size() << " of " << kSent << " bytes";
}

TEST_F(QUartTest, RealControlLinesReportWhatTheDeviceRefuses) {
  QSignalSpy errors(&uart, &QUart::errorOccurred);
  ASSERT_TRUE(uart.open());
  EXPECT_FALSE(uart.setDataTerminalReady(true));  // a pseudo-terminal has no modem lines
  EXPECT_EQ(uart.error(), QUart::UnsupportedOperationError);
  ASSERT_EQ(errors.count(), 1);
}

TEST_F(QUartTest, APseudoTerminalKeepsTheLevelsLastSetAcrossAHandOver) {
  ASSERT_TRUE(uart.open());
  EXPECT_FALSE(uart.isRequestToSend());  // lowered by the open
  EXPECT_FALSE(uart.isDataTerminalReady());  // never set
  EXPECT_EQ(uart.error(), QUart::UnsupportedOperationError);
  uart.setRequestToSend(true);
  uart.setDataTerminalReady(true);
  EXPECT_TRUE(uart.isRequestToSend());
  EXPECT_TRUE(uart.isDataTerminalReady());
  uart.setDataTerminalReady(false);
  EXPECT_FALSE(uart.isDataTerminalReady());
  EXPECT_TRUE(uart.isRequestToSend());

  // Closed, the device is free for another program; reopened, RTS is lowered again and DTR kept.
  uart.close();
  {
    QUart other;
    other.setPortName(pty.path);
    EXPECT_TRUE(other.open());
  }
  ASSERT_TRUE(uart.open());
  EXPECT_FALSE(uart.isRequestToSend());
  uart.setDataTerminalReady(true);
  EXPECT_TRUE(uart.isDataTerminalReady());
}

// ---- control lines through a stand-in for the hardware

class QUartLinesTest : public ::testing::Test {
 protected:
  QUartLinesTest() : fake(new FakeLines), uart(std::unique_ptr<dv::SerialLines>(fake)) {
    uart.setPortName(pty.path);
  }

  PseudoTerminal pty;
  FakeLines* fake;  // owned by uart
  QUart uart;
};

TEST_F(QUartLinesTest, OpenLowersRtsUnlessHardwareFlowControlDrivesIt) {
  ASSERT_TRUE(uart.open());
  EXPECT_EQ(fake->calls, (std::vector<FakeLines::Call>{{TIOCM_RTS, false}}));
  uart.close();
  fake->calls.clear();
  uart.setFlowControl(2);
  ASSERT_TRUE(uart.open());
  EXPECT_TRUE(fake->calls.empty());
}

TEST_F(QUartLinesTest, SettersAndPinoutReachTheLines) {
  ASSERT_TRUE(uart.open());
  fake->calls.clear();
  EXPECT_TRUE(uart.setDataTerminalReady(true));
  EXPECT_TRUE(uart.setRequestToSend(false));
  EXPECT_TRUE(uart.setDataTerminalReady(false));
  EXPECT_TRUE(uart.setRequestToSend(true));
  EXPECT_EQ(fake->calls, (std::vector<FakeLines::Call>{
                             {TIOCM_DTR, true}, {TIOCM_RTS, false}, {TIOCM_DTR, false}, {TIOCM_RTS, true}}));

  fake->state = TIOCM_DTR | TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CAR;
  EXPECT_EQ(uart.pinoutSignals(), QUart::DataTerminalReadySignal | QUart::ClearToSendSignal |
                                      QUart::DataSetReadySignal | QUart::RingIndicatorSignal |
                                      QUart::DataCarrierDetectSignal);
  EXPECT_TRUE(uart.isDataTerminalReady());
  EXPECT_FALSE(uart.isRequestToSend());
  fake->state = TIOCM_RTS;
  EXPECT_EQ(uart.pinoutSignals(), QUart::PinoutSignals(QUart::RequestToSendSignal));
  EXPECT_TRUE(uart.isRequestToSend());
  EXPECT_EQ(uart.error(), QUart::NoError);
}

TEST_F(QUartLinesTest, DeviceFailuresAreMappedAndSignalled) {
  const struct {
    int failure;
    QUart::SerialPortError expected;
  } cases[] = {
      {EIO, QUart::ResourceError},         {ENXIO, QUart::ResourceError},
      {ENODEV, QUart::ResourceError},      {ENOTTY, QUart::UnsupportedOperationError},
      {EINVAL, QUart::UnsupportedOperationError}, {EACCES, QUart::PermissionError},
      {EBUSY, QUart::PermissionError},     {ETIMEDOUT, QUart::TimeoutError},
      {ENOENT, QUart::DeviceNotFoundError}, {E2BIG, QUart::UnknownError},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.failure);
    ASSERT_TRUE(uart.open());
    QSignalSpy errors(&uart, &QUart::errorOccurred);
    fake->failure = row.failure;
    EXPECT_FALSE(uart.setRequestToSend(true));
    // A device without modem lines reports the level asked of it; other failures report none.
    EXPECT_EQ(uart.pinoutSignals(), row.expected == QUart::UnsupportedOperationError
                                        ? QUart::PinoutSignals(QUart::RequestToSendSignal)
                                        : QUart::PinoutSignals(QUart::NoSignal));
    EXPECT_EQ(uart.error(), row.expected);
    EXPECT_EQ(uart.errorString(), qt_error_string(row.failure));
    ASSERT_EQ(errors.count(), 1);  // the same error twice in a row is signalled once
    EXPECT_EQ(spiedError(errors, 0), row.expected);
    fake->failure = 0;
    uart.close();
  }
}

}  // namespace
