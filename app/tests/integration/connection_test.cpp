// Connecting the real main window to a module played on a pseudo-terminal: what goes out, what is shown,
// logged and stored, who may read it, and how a lost or missing port is reported.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <thread>

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

#include "connection_fixture.h"
#include "database/qnmeaapisender.h"
#include "fake_lines.h"
#include "layout_one.h"
#include "nmea_sentence.hpp"
#include "private_data.h"
#include "message_record.h"
#include "program_log.h"
#include "pseudo_terminal.h"
#include "quart.h"
#include "rtcm_decoder_fixture.hpp"
#include "screens.h"
#include "sim_receiver.h"
#include "sim_static_rtcm.h"
#include "status_bar_set.h"
#include "streaming_module.h"
#include "wait_for.h"

namespace {

// The middle of the simulated receiver's RTCM 3 data, for the computer clock that dates its messages.
const LUMO_TIME_S kRtcmDataNoon = rtcm3_test::utc(2023, 1, 8, 12);

using namespace dv::test;

// The catalogue's queries of that model: its version and serial-number queries as text, then its version
// query in hexadecimal form (it has no hexadecimal serial-number query).
const QByteArray kQueryTexts[] = {"$PSTMGETPAR,1,63*3B\r\n", "$PSTMDUMPCHIPID*09\r\n",
                                  QByteArray::fromHex("D300083E71200428FFFFFCE5E187445606010000071B")};
constexpr int kQueryDelayMs = 500;
constexpr int kFlushDelayMs = 300;
// The clocks here start a little after the window's.
constexpr int kEarlyMarginMs = 20;
// A timer may fire this much before its time is up.
constexpr int kTimerSlackMs = 1;

QByteArray queries() { return kQueryTexts[0] + kQueryTexts[1] + kQueryTexts[2]; }

// The single file of `folder` matching `pattern`, empty when there is not exactly one.
QString onlyFile(const QString& folder, const QString& pattern) {
  const QStringList files = QDir(folder).entryList({pattern}, QDir::Files);
  return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

// The serial chunks shown in one direction.
QList<ShownChunk> serial(const QList<ShownChunk>& chunks, const char* direction) {
  QList<ShownChunk> found;
  for (const ShownChunk& chunk : chunks) {
    if (chunk.io == "Uart" && chunk.direction == direction) found << chunk;
  }
  return found;
}

QString statusText(const MainWindow& window) { return window.findChild<statusBarSet*>()->statusLabel()->text(); }

QList<int> sizes(const QList<ShownChunk>& chunks, const char* direction) {
  QList<int> found;
  for (const ShownChunk& chunk : serial(chunks, direction)) found << chunk.size;
  return found;
}

// Whether the log at `path` reaches `size` bytes: the loggers are flushed until it does, as long as it grows.
bool logReaches(const QString& path, int size) {
  return waitForSteps(
      [&] {
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
        return fileContent(path).size() >= size;
      },
      [&] { return fileContent(path).size(); });
}

// What the process writes to standard output while it lives. When the test stops before taking it, it goes
// to standard error: the test's own report of the failure is among it.
class StandardOutput {
 public:
  StandardOutput() { testing::internal::CaptureStdout(); }
  ~StandardOutput() {
    if (!taken) std::fputs(take().c_str(), stderr);
  }
  std::string take() {
    taken = true;
    return testing::internal::GetCapturedStdout();
  }

 private:
  bool taken = false;
};

TEST_F(ConnectionTest, TheModelsQueriesGoOutHalfASecondAfterTheOpenAndAreEchoed) {
  // A receiver with nothing to say, which keeps what it is sent.
  const QString captured = folder.filePath("captured");
  SimReceiver receiver(writeFile("silent.log", {}), {"--capture", captured});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  QElapsedTimer sinceOpen;
  QObject::connect(dv_global::instance(), &dv_global::currentIOChanged, window.get(), [&](dv_global::IOType io) {
    if (io == dv_global::Uart) sinceOpen.start();
  });
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  EXPECT_EQ(statusText(*window), "Connected to " + receiver.portName + " : 460800 | Module: " + kModel);

  const auto sent = [&] { return fileContent(captured); };
  QTest::qWait(kQueryDelayMs - kEarlyMarginMs - static_cast<int>(sinceOpen.elapsed()));
  // Nothing before the delay; a busy machine may wake the test only after it, and then there is nothing to see.
  const bool nothingSentYet = sent().isEmpty();
  if (sinceOpen.elapsed() < kQueryDelayMs - kEarlyMarginMs) {
    EXPECT_TRUE(nothingSentYet);
  }
  ASSERT_TRUE(waitUntil([&] { return sent().size() >= queries().size(); }, kSlowMs));
  EXPECT_GE(sinceOpen.elapsed(), kQueryDelayMs);
  EXPECT_EQ(sent().toHex(' '), queries().toHex(' '));
  ASSERT_TRUE(waitUntil([&] { return sizes(shownChunks(), "Tx").size() >= 3; }, kSlowMs));
  EXPECT_EQ(sizes(shownChunks(), "Tx"), (QList<int>{kQueryTexts[0].size(), kQueryTexts[1].size(), kQueryTexts[2].size()}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The console's cutting depends on how bytes arrive and when: the test writes them itself, and the window takes
// each write whole before any of its timers can fire. A busy machine can then neither cut a write in two nor let
// a remainder's time run out between two writes.
TEST_F(ConnectionTest, TheConsoleShowsWholeLinesAndLetsShortRemaindersWait) {
  PseudoTerminal module;
  openWindow(onePort(module.path));
  connectWith(kModel);
  const termios line = module.settings();
  EXPECT_EQ(cfgetospeed(&line), B460800);  // the model's rate, as the dialog presets it
  const auto received = [this] { return sizes(shownChunks(), "Rx"); };
  // What the port had read when it last announced bytes, recorded once the window's call for that announcement
  // is queued (the window's connection comes first).
  const auto announcedRead = std::make_shared<std::atomic<std::uint64_t>>(0);
  QObject::connect(
      window->findChild<QUart*>(), &QUart::readyRead, window.get(),
      [announcedRead] { *announcedRead = bytesReadByThreads("quart-rx"); }, Qt::DirectConnection);
  // The GUI thread serves nothing until the port has announced the write's last byte, then only its pending calls.
  QTime takenAt;  // just before the window's last take
  const auto windowTakes = [&](const QByteArray& bytes) {
    const std::uint64_t all = bytesReadByThreads("quart-rx") + static_cast<std::uint64_t>(bytes.size());
    if (!module.send(bytes) || !waitBusy([&] { return *announcedRead >= all; }, kSlowMs)) return false;
    takenAt = QTime::currentTime();
    QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    return true;
  };

  ASSERT_TRUE(windowTakes("AB\nDE"));
  ASSERT_TRUE(waitUntil([&] { return received().size() >= 2; }, kSlowMs));
  EXPECT_EQ(received(), (QList<int>{3, 2}));
  // The remainder went out when its time since the take was up.
  EXPECT_GE(takenAt.msecsTo(serial(shownChunks(), "Rx")[1].time), kFlushDelayMs - kTimerSlackMs);

  // A remainder completed before its time is up goes out with its line.
  ASSERT_TRUE(windowTakes("DE") && windowTakes("FG\n"));
  ASSERT_TRUE(waitUntil([&] { return received().size() >= 3; }, kSlowMs));
  QTest::qWait(kFlushDelayMs + kEarlyMarginMs);
  EXPECT_EQ(received(), (QList<int>{3, 2, 5}));

  // A long stretch without a line end goes out in pieces; only its short end waits.
  ASSERT_TRUE(windowTakes(QByteArray(2500, 'x')));
  ASSERT_TRUE(waitUntil([&] { return received().size() >= 6; }, kSlowMs));
  EXPECT_EQ(received(), (QList<int>{3, 2, 5, 1001, 1001, 498}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ConnectionTest, ConsoleSendsReachTheModuleButTheLineCommandStaysLocal) {
  PseudoTerminal module;
  auto* lines = new FakeLines;  // owned by the window's port
  openWindow(onePort(module.path), std::unique_ptr<dv::SerialLines>(lines));
  connectWith(kModel);
  ASSERT_EQ(moduleReceives(module.module, queries().size(), kSlowMs).size(), queries().size());

  lines->calls.clear();
  emit console()->writeChanged("$PRVLDRAVO,DTR,1*3A\r\n");
  emit console()->writeChanged("$PRVLDRAVO,RTS,0*2B\r\n");
  emit console()->writeChanged("$PRVLDRAVO,RTS*22\r\n");  // no value: nothing at all
  EXPECT_EQ(lines->calls, (std::vector<FakeLines::Call>{{TIOCM_DTR, true}, {TIOCM_RTS, false}}));
  emit console()->writeChanged("$PSTMHOT*49\r\n");
  EXPECT_EQ(moduleReceives(module.module, 14, kSlowMs), QByteArray("$PSTMHOT*49\r\n"));

  // The status bar's buttons set the lines too, but only on an open port.
  lines->calls.clear();
  window->clickDTR(false);
  window->clickRTS(true);
  EXPECT_EQ(lines->calls, (std::vector<FakeLines::Call>{{TIOCM_DTR, false}, {TIOCM_RTS, true}}));

  // Closed, the port takes nothing and says so.
  action("actionConnect")->setChecked(false);
  lines->calls.clear();
  window->clickDTR(true);
  EXPECT_TRUE(lines->calls.empty());
  static QStringList logged;
  logged.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
  emit console()->writeChanged("$PSTMHOT*49\r\n");
  qInstallMessageHandler(previous);
  EXPECT_EQ(logged, QStringList{"uart is not open"});
  EXPECT_TRUE(moduleReceives(module.module, 1, kQueryDelayMs).isEmpty());
}

TEST_F(ConnectionTest, TheStatusBarSetsTheLinesAfterTheOpenAndShowsTheModulesReplies) {
  PseudoTerminal module;
  auto* lines = new FakeLines;  // owned by the window's port
  openWindow(onePort(module.path), std::unique_ptr<dv::SerialLines>(lines));
  auto* status = window->findChild<statusBarSet*>();
  status->dtrBox()->click();  // no port yet: only the box changes
  EXPECT_TRUE(lines->calls.empty());
  QElapsedTimer sinceOpen;
  QObject::connect(dv_global::instance(), &dv_global::currentIOChanged, window.get(), [&](dv_global::IOType io) {
    if (io == dv_global::Uart) sinceOpen.start();
  });
  connectWith(kModel);
  const std::size_t byTheOpen = lines->calls.size();  // the port's own settings
  ASSERT_TRUE(waitUntil([&] { return lines->calls.size() >= byTheOpen + 2; }, kSlowMs));
  EXPECT_GE(sinceOpen.elapsed(), kQueryDelayMs - kTimerSlackMs);
  EXPECT_EQ(std::vector<FakeLines::Call>(lines->calls.begin() + static_cast<std::ptrdiff_t>(byTheOpen), lines->calls.end()),
            (std::vector<FakeLines::Call>{{TIOCM_DTR, true}, {TIOCM_RTS, false}}));

  // The version query empties the firmware text until the module answers.
  ASSERT_EQ(moduleReceives(module.module, queries().size(), kSlowMs).size(), queries().size());
  EXPECT_EQ(status->fwLabel()->text(), "FW: Not Found");
  ASSERT_TRUE(module.send(QByteArray::fromStdString(nmea_sentence("PRVLVERNO,HX8T V3.1,2025-03-07,09:05:03") + "\r\n" +
                                                     nmea_sentence("PRVLEGMR,OK,2507A01234") + "\r\n")));
  EXPECT_TRUE(waitUntil([&] { return status->snLabel()->text() == "SN:2507A01234"; }, kSlowMs));
  EXPECT_EQ(status->fwLabel()->text(), "FW:HX8T V3.1 2025-03-07 09:05:03");
  window->resize(1400, 500);
  EXPECT_TRUE(waitUntil([&] { return !status->clockLabel()->text().isEmpty(); }, kSlowMs));
  QTest::qWait(kFlushDelayMs);  // the bar lays its widgets out again for the clock's text
  EXPECT_TRUE(saveScreen(window->statusBar(), "status-bar-connected"));
}

TEST_F(ConnectionTest, TheRestartActionsFollowTheConnectedModel) {
  const QString captured = folder.filePath("captured");
  SimReceiver receiver(writeFile("silent.log", {}), {"--capture", captured});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  connectWith(kModel);
  for (const char* given : {"actionColdStart", "actionWarmStart", "actionHotStart", "actionReboot"}) {
    EXPECT_TRUE(action(given)->isEnabled()) << given;
  }
  EXPECT_FALSE(action("actionFullColdStart")->isEnabled());  // the model's entry has none
  ASSERT_TRUE(waitUntil([&] { return fileContent(captured).size() >= queries().size(); }, kSlowMs));
  action("actionColdStart")->trigger();
  const QByteArray expected = queries() + "$PSTMCOLD*1E\r\n";
  EXPECT_TRUE(waitUntil([&] { return fileContent(captured).size() >= expected.size(); }, kSlowMs));
  EXPECT_EQ(fileContent(captured), expected);
}

TEST_F(ConnectionTest, ARecordingReachesTheLogsAndEveryEpochTheStore) {
  setting("DistinguishProtocol", true);
  const QString recording = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log");
  const QByteArray played = SimReceiver::played(recording);
  ASSERT_FALSE(played.isEmpty());
  // What the front end makes of it on its own.
  int epochs = 0;
  QByteArray sentences;
  {
    Q_NMEA reference;
    QObject::connect(&reference, &Q_NMEA::nmeaFrameGet, [&](nmea_s&) { ++epochs; });
    QObject::connect(&reference, &Q_NMEA::getInputNMEA, [&](const char* text) { sentences += text; });
    for (const char byte : played) reference.input(byte);
  }
  ASSERT_GT(epochs, 0);

  SimReceiver receiver(recording, {"--fast"});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  auto* store = window->findChild<QNMEAAPISender*>();
  int stored = 0;  // the store reads back what it wrote
  QObject::connect(store, &QNMEAAPISender::qNMEAChanged, [&](const QList<nmea_s>& read) { stored += read.size(); });
  connectWith(kModel);
  // Opening the database and every tick's write end on the disk, which a busy machine can make slow: the store
  // is waited for step by step, not against one clock.
  EXPECT_TRUE(waitForSteps([&] { return stored >= epochs; }, [&] { return std::make_pair(store->isOpen(), stored); }))
      << stored << " of " << epochs;
  EXPECT_EQ(stored, epochs);

  const QString rawLog = onlyFile("logFile", kModel + "-*.log");
  const QString nmeaLog = onlyFile("logFile", "NMEA_" + kModel + "-*.log");
  ASSERT_FALSE(rawLog.isEmpty());
  ASSERT_FALSE(nmeaLog.isEmpty());
  // The last sentences may still be on their way.
  EXPECT_TRUE(logReaches(rawLog, played.size()));
  EXPECT_TRUE(fileContent(rawLog) == played);
  EXPECT_TRUE(logReaches(nmeaLog, sentences.size()));
  EXPECT_TRUE(fileContent(nmeaLog) == sentences);

  // Replayed afterwards, a chunk reaches the console whole and the parser, but not that connection's logs.
  action("actionConnect")->setChecked(false);
  const QByteArray replayed = played.left(played.indexOf('\n', 1000) + 1);
  window->ReadDataFromFile(replayed);
  EXPECT_TRUE(waitUntil([&] { return stored > epochs; }, kSlowMs));
  ASSERT_TRUE(waitUntil([&] { return !shownChunks().isEmpty() && shownChunks().last().io == "File"; }, kSlowMs));
  EXPECT_EQ(shownChunks().last().size, replayed.size());
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
  QTest::qWait(kFlushDelayMs);
  EXPECT_EQ(fileContent(nmeaLog).size(), sentences.size());
}

// A module that sends RTCM observations and ephemerides: each epoch's NMEA text reaches the RTCM-to-NMEA log.
// The window's decoder dates the messages by the computer clock, pinned to the data's day.
TEST_F(ConnectionTest, RtcmEpochsReachTheRtcmToNmeaLog) {
  const rtcm3_test::PinnedClock clock(kRtcmDataNoon);
  setting("DistinguishProtocol", true);
  const rtcm3_streams::Stream stream = sim_static_rtcm::gpsStream();
  const rtcm3_streams::Bytes bytes = stream.bytes();
  const QString recording =
      writeFile("rtcm.bin", QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));

  SimReceiver receiver(recording, {"--fast"});
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  connectWith(kModel);
  const QString log = onlyFile("logFile", "RTCM2NMEA_" + kModel + "-*.log");
  ASSERT_FALSE(log.isEmpty());
  const auto epochTexts = [&] {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    return fileContent(log).count("\n[OBS Get Time:");
  };
  EXPECT_TRUE(waitUntil([&] { return epochTexts() >= sim_static_rtcm::kEpochs; }, kSlowMs)) << epochTexts();
  EXPECT_EQ(epochTexts(), sim_static_rtcm::kEpochs);
  EXPECT_GT(fileContent(log).count("\n[EPH Get Time:"), 0);
}

TEST_F(ConnectionTest, AModuleThatGoesAwayIsReportedAndDisconnected) {
  SimReceiver receiver(writeFile("silent.log", {}));
  ASSERT_FALSE(receiver.portName.isEmpty());
  openWindow(onePort(receiver.portName));
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  ASSERT_FALSE(action("actionDeviceInfo")->isEnabled());

  MessageRecord log;
  receiver.stop();
  ASSERT_TRUE(waitUntil([&] { return !action("actionConnect")->isChecked(); }, kSlowMs));
  EXPECT_EQ(messages, QStringList{"Critical Error: The serial port is disconnected."});
  EXPECT_TRUE(log.has(QStringLiteral("The serial port %1 is disconnected: ").arg(receiver.portName)))
      << log.lines().join('\n').toStdString();
  EXPECT_EQ(dv_global::instance()->currentIO(), dv_global::IOType_None);
  auto* status = window->findChild<statusBarSet*>();
  EXPECT_EQ(status->statusLabel()->text(), "Disconnected");
  EXPECT_EQ(status->fwLabel()->text(), "FW: Not Found");
  EXPECT_EQ(status->snLabel()->text(), "SN: Not Found");
  EXPECT_TRUE(action("actionDeviceInfo")->isEnabled());
  EXPECT_FALSE(action("actionModuleInfomation")->isVisible());
}

// Once the window closes (as a termination request closes it) the program ends: a module that goes away then is
// logged, and no box holds the closing program until someone answers it.
TEST_F(ConnectionTest, AModuleThatGoesAwayWhileTheWindowClosesIsOnlyLogged) {
  PseudoTerminal module;
  openWindow(onePort(module.path));
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());

  MessageRecord log;
  ASSERT_TRUE(window->close());
  module.closeModule();
  ASSERT_TRUE(waitUntil([&] { return log.has(QStringLiteral("The serial port %1 is disconnected: ").arg(module.path)); },
                        kSlowMs));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The module floods short lines and hangs up while the GUI thread is busy: whatever was read before the
// hang-up reaches the raw log, though the window takes it in several steps, and what the console had to leave
// out is counted in the program log only.
TEST_F(ConnectionTest, ABusyMomentAtAHangUpLosesNoByteAndItsDropsGoToTheProgramLog) {
  constexpr int kLastBytes = 1 << 20;
  constexpr unsigned long kBusyAfterHangUpMs = 400;
  ASSERT_NE(createProgramLog(programLogPath(1)), nullptr);
  PseudoTerminal module;
  openWindow(onePort(module.path));
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  const auto* uart = window->findChild<QUart*>();
  QByteArray sent;
  while (sent.size() < kLastBytes) sent += "$X\n";  // more lines than the console keeps

  StandardOutput output;
  const std::uint64_t before = bytesReadByThreads("quart-rx");
  ASSERT_TRUE(module.send(sent));
  ASSERT_TRUE(waitBusy([&] { return bytesReadByThreads("quart-rx") >= before + sent.size(); }, kSlowMs));
  module.closeModule();
  ASSERT_TRUE(waitBusy([&] { return !uart->isOpen(); }, kSlowMs));
  QThread::msleep(kBusyAfterHangUpMs);
  ASSERT_TRUE(waitUntil([&] { return !action("actionConnect")->isChecked(); }, kSlowMs));
  EXPECT_EQ(messages, QStringList{"Critical Error: The serial port is disconnected."});

  const QString rawLog = onlyFile("logFile", kModel + "-*.log");
  ASSERT_TRUE(logReaches(rawLog, sent.size()));
  EXPECT_TRUE(fileContent(rawLog) == sent);
  EXPECT_EQ(output.take(), "");
  EXPECT_TRUE(QRegularExpression("\\[warning\\] console backlog full: [1-9][0-9]* chunks dropped so far\n")
                  .match(QString::fromUtf8(fileContent(programLogPath(1))))
                  .hasMatch())
      << fileContent(programLogPath(1)).toStdString();
}

// A flood through a receive ring far smaller than the GUI thread's busy stretches let fill: what the full ring
// cannot take waits in the port's reserve and follows through the ring, so the raw log holds every byte sent.
TEST_F(ConnectionTest, AFloodThroughASmallReceiveRingReachesTheRawLogWhole) {
  constexpr std::size_t kSmallRing = 16 << 10;
  constexpr int kFloodBytes = 1 << 20;
  constexpr unsigned long kBusyMs = 20;
  PseudoTerminal module;
  openWindow(onePort(module.path));
  window->findChild<QUart*>()->limitReceiveRing(kSmallRing);
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  QByteArray sent;
  for (int line = 0; sent.size() < kFloodBytes; ++line) sent += "$GPTXT,01,01,02," + QByteArray::number(line) + "\r\n";

  StreamingModule player(module.module, sent, StreamingModule::kUnpaced);
  const QString rawLog = onlyFile("logFile", kModel + "-*.log");
  const bool whole = waitUntil([&] {
    QThread::msleep(kBusyMs);  // the window is busy elsewhere while the ring fills
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    return fileContent(rawLog).size() >= sent.size();
  }, 6 * kSlowMs);
  player.stop();
  ASSERT_TRUE(whole) << fileContent(rawLog).size() << " of " << sent.size() << " bytes";
  EXPECT_TRUE(fileContent(rawLog) == sent);
}

// NMEA and RTCM 3 as a module streams them: the capture and the encoded observations, again and again, up to
// `size` bytes.
QByteArray nmeaAndRtcm(int size) {
  const rtcm3_streams::Bytes rtcm = sim_static_rtcm::gpsStream().bytes();
  const QByteArray play = SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log")) +
                          QByteArray(reinterpret_cast<const char*>(rtcm.data()), static_cast<int>(rtcm.size()));
  QByteArray stream;
  while (stream.size() < size) stream += play;
  return stream.left(size);
}

// The receive ring a module floods: the program's own, which the parser's backlog can keep from taking more,
// and one so small that a busy window always lets it fill.
struct FloodedRing {
  const char* name;
  std::size_t bytes;
};
constexpr FloodedRing kFloodedRings[] = {{"ProgramsRing", QUart::kReceiveRingSize}, {"SmallRing", 16 << 10}};

class UnpluggedWhileBusyTest : public ConnectionTest, public ::testing::WithParamInterface<FloodedRing> {};

// A module streams NMEA and RTCM 3 into every view of Layout 1 and is unplugged while the window is busy (its
// GUI thread held 4 s, the hang-up 1.5 s into that): the port goes on reading while the window takes nothing,
// so that the driver holds no byte at the hang-up, and once the window is free again the raw log holds every
// byte the module sent.
TEST_P(UnpluggedWhileBusyTest, EveryByteSentReachesTheRawLog) {
  const rtcm3_test::PinnedClock clock(kRtcmDataNoon);
  constexpr qint64 kBytesPerSecond = 5 << 20;
  constexpr int kStreamingMs = 2000;  // before the window gets busy, so that the parser is behind
  constexpr int kHangUpAfterMs = 1500;
  constexpr unsigned long kBusyMs = 4000;
  PseudoTerminal module;
  openWindow(onePort(module.path));
  openLayoutOne(*window);
  window->findChild<QUart*>()->limitReceiveRing(GetParam().bytes);
  connectWith(kModel);
  ASSERT_TRUE(action("actionConnect")->isChecked());
  const QByteArray stream = nmeaAndRtcm(static_cast<int>(kBytesPerSecond * (kStreamingMs + kHangUpAfterMs) / 1000));

  const std::uint64_t before = bytesReadByThreads("quart-rx");
  StreamingModule player(module.module, stream, kBytesPerSecond);
  QTest::qWait(kStreamingMs);
  QElapsedTimer busy;
  busy.start();
  QThread::msleep(kHangUpAfterMs);
  const int sent = player.stop();
  // The module is unplugged once its last bytes have left the driver; the window is still busy.
  const bool allRead = waitBusy([&] { return bytesReadByThreads("quart-rx") >= before + sent; }, kSlowMs);
  module.closeModule();
  QThread::msleep(kBusyMs - std::min<unsigned long>(kBusyMs, busy.elapsed()));
  EXPECT_TRUE(allRead) << bytesReadByThreads("quart-rx") - before << " of " << sent << " bytes read";

  const QString rawLog = onlyFile("logFile", kModel + "-*.log");
  EXPECT_TRUE(logReaches(rawLog, sent)) << fileContent(rawLog).size() << " of " << sent << " bytes";
  EXPECT_TRUE(fileContent(rawLog) == stream.left(sent));
  EXPECT_TRUE(waitUntil([&] { return !action("actionConnect")->isChecked(); }, kSlowMs));
  EXPECT_EQ(messages, QStringList{"Critical Error: The serial port is disconnected."});
}

INSTANTIATE_TEST_SUITE_P(Rings, UnpluggedWhileBusyTest, ::testing::ValuesIn(kFloodedRings),
                         [](const ::testing::TestParamInfo<FloodedRing>& info) { return std::string(info.param.name); });

// Logs, settings, catalogue and database of a connection: private files in private folders, and not one of
// their descriptors reaches a child program.
TEST_F(ConnectionTest, AConnectionsFilesAreForItsUserAloneAndStayOutOfChildren) {
  preparePrivateData(folder.path());
  ASSERT_NE(createProgramLog(programLogPath(1)), nullptr);
  PseudoTerminal module;
  openWindow(onePort(module.path));
  connectWith(kModel);
  ASSERT_TRUE(waitUntil([&] { return window->findChild<QNMEAAPISender*>()->isOpen(); }, kStoreOpenMs));

  for (const char* own : {"Config", "logFile", "database", "AGNSS_File"}) {
    EXPECT_EQ(notPrivate(folder.filePath(own)), QStringList()) << own;
  }
  // The program log, five stream logs and the database (with its write-ahead log while it has one).
  EXPECT_GE(openFilesUnder(folder.path()).size(), 7);
  EXPECT_EQ(inheritableUnder(folder.path()), QStringList());
  QProcess child;
  child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ls -l /proc/$$/fd")});
  ASSERT_TRUE(child.waitForFinished(kSlowMs));
  const QString inherited = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_TRUE(inherited.contains(QStringLiteral("/dev/null")) || inherited.contains(QStringLiteral("pipe:")));
  EXPECT_FALSE(inherited.contains(QDir(folder.path()).canonicalPath())) << inherited.toStdString();
}

TEST_F(ConnectionTest, APortThatCannotBeOpenedIsRefused) {
  // A path that names no device, and no port listed at all.
  for (const SerialPortList& ports : {onePort(folder.filePath("no-such-port")), SerialPortList{}}) {
    messages.clear();
    openWindow(ports);
    MessageRecord log;
    connectWith(kModel);
    EXPECT_EQ(messages, QStringList{"Error: Serial opening failed."});
    // The program log names the port and the system's reason.
    const QString port = ports.isEmpty() ? QString() : ports.first().name;
    EXPECT_TRUE(log.has(QStringLiteral("Serial opening failed: %1: ").arg(port))) << log.lines().join('\n').toStdString();
    EXPECT_EQ(statusText(*window), "Open error");
    EXPECT_FALSE(action("actionConnect")->isChecked());
    EXPECT_TRUE(action("actionDeviceInfo")->isEnabled());
    EXPECT_EQ(dv_global::instance()->currentIO(), dv_global::IOType_None);
    window.reset();
  }
}

}  // namespace
