#include "qparsercenter.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "blocking_call.h"
#include "nmea_feed.h"
#include "program_front_ends.h"
#include "qparsercenter_worker.h"
#include "rbx_frames.hpp"
#include "wait_bound.h"

namespace {

using Fed = std::pair<int, char>;  // front-end key, byte
constexpr int kMarkerKey = -1;     // entries written by a clear_cache call on the worker
constexpr char kResetByte = '#';   // logged by a front end's reset

bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dravo_test::kWaitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Everything the front ends were fed, across front ends, in order.
class Recorder {
 public:
  void add(int key, char byte) {
    std::lock_guard<std::mutex> lock(mutex);
    fed.emplace_back(key, byte);
  }
  std::vector<Fed> take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(fed, {});
  }
  bool has(int key, char byte) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(fed.begin(), fed.end(), Fed(key, byte)) != fed.end();
  }
  std::size_t size() {
    std::lock_guard<std::mutex> lock(mutex);
    return fed.size();
  }

 private:
  std::mutex mutex;
  std::vector<Fed> fed;
};

// Holds the worker inside `input` when it is fed the trigger byte, until released.
class Gate {
 public:
  void arm(char byte) {
    std::lock_guard<std::mutex> lock(mutex);
    trigger = byte;
    armed = true;
    entered = open = false;
  }
  void pass(char byte) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!armed || byte != trigger) return;
    armed = false;
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  bool waitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(dravo_test::kWaitMs), [this] { return entered; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  char trigger = 0;
  bool armed = false, entered = false, open = false;
};

class RecordingFrontEnd : public Q_Procotol_Base {
 public:
  RecordingFrontEnd(int key, Recorder& recorder, Gate& gate) : key(key), recorder(recorder), gate(gate) {}
  void input(char raw_data) override {
    recorder.add(key, raw_data);
    gate.pass(raw_data);
  }
  void reset() override { recorder.add(key, kResetByte); }

  const int key;

 private:
  Recorder& recorder;
  Gate& gate;
};

class ParserCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered out of key order: feeding follows the keys, not the registration.
    for (auto key : {dv_global::RBX, dv_global::NMEA, dv_global::NONE, dv_global::RTCM3}) {
      frontEnds.push_back(std::make_unique<RecordingFrontEnd>(key, recorder, gate));
      centre.registerParser(key, frontEnds.back().get());
    }
  }

  void input(const QByteArray& bytes, dv_global::Protocols mask = dv_global::NMEA,
             dv_global::DataType type = dv_global::Read) {
    centre.inputData(type, dv_global::Uart, bytes, mask);
  }

  // Everything fed before a reset of the NONE front end queued now. A marker chunk would not serve: the
  // mask it carries applies at once to the bytes still queued.
  std::vector<Fed> fedBeforeMarker() {
    emit centre.reset(dv_global::Protocols());
    EXPECT_TRUE(waitFor([this] { return recorder.has(dv_global::NONE, kResetByte); }));
    std::vector<Fed> fed = recorder.take();
    EXPECT_EQ(fed.back(), Fed(dv_global::NONE, kResetByte));
    fed.pop_back();
    return fed;
  }

  Recorder recorder;
  Gate gate;
  std::vector<std::unique_ptr<RecordingFrontEnd>> frontEnds;  // outlive the centre
  QParserCenter centre;
};

TEST_F(ParserCenterTest, RoutesByMaskInKeyOrder) {
  using G = dv_global;
  const struct {
    G::Protocols mask;
    std::vector<Fed> expected;
  } cases[] = {
      {G::NMEA, {{G::NMEA, 'a'}, {G::NMEA, 'b'}}},
      {G::NMEA | G::RBX, {{G::NMEA, 'a'}, {G::RBX, 'a'}, {G::NMEA, 'b'}, {G::RBX, 'b'}}},
      {G::NMEA | G::RTCM3 | G::E2E | G::RBX | G::PRVL,
       {{G::NMEA, 'a'}, {G::RTCM3, 'a'}, {G::RBX, 'a'}, {G::NMEA, 'b'}, {G::RTCM3, 'b'}, {G::RBX, 'b'}}},
      {G::E2E | G::PRVL, {}},
      {G::Protocols(), {{G::NONE, 'a'}, {G::NONE, 'b'}}},
  };
  for (const auto& c : cases) {
    input("ab", c.mask);
    EXPECT_EQ(fedBeforeMarker(), c.expected) << c.mask;
  }
}

TEST_F(ParserCenterTest, WriteChunksAreNeverFed) {
  input("w", dv_global::NMEA, dv_global::Write);
  input("r");
  EXPECT_EQ(fedBeforeMarker(), (std::vector<Fed>{{dv_global::NMEA, 'r'}}));
}

TEST_F(ParserCenterTest, ChunksQueuedTogetherAreFedInOrderWithoutGap) {
  gate.arm('g');
  input("g");
  ASSERT_TRUE(gate.waitEntered());
  EXPECT_TRUE(dv_global::instance()->isParserBusy());
  input("12", dv_global::NMEA | dv_global::RBX);
  input("34", dv_global::NMEA | dv_global::RBX);
  gate.release();
  using G = dv_global;
  EXPECT_EQ(fedBeforeMarker(), (std::vector<Fed>{{G::NMEA, 'g'},
                                                 {G::NMEA, '1'}, {G::RBX, '1'}, {G::NMEA, '2'}, {G::RBX, '2'},
                                                 {G::NMEA, '3'}, {G::RBX, '3'}, {G::NMEA, '4'}, {G::RBX, '4'}}));
  // The drains after the one that took every chunk find the ring empty.
  EXPECT_TRUE(waitFor([] { return !dv_global::instance()->isParserBusy(); }));
}

TEST_F(ParserCenterTest, BusyFlagFallsBackAfterALoneChunk) {
  input("x");
  ASSERT_TRUE(waitFor([this] { return recorder.size() == 1; }));
  EXPECT_TRUE(waitFor([] { return !dv_global::instance()->isParserBusy(); }));
}

// The store holds back its catch-up read-back while the flag is up: a chunk waiting for the next drain must
// raise it, or the read-back runs ahead of that chunk's epochs.
TEST(ParserBusyFlag, IsUpFromTheMomentAChunkWaitsUntilADrainLeavesTheRingEmpty) {
  QParserCenter_Worker worker;  // drained by hand on this thread
  worker.drain();
  ASSERT_FALSE(dv_global::instance()->isParserBusy());
  ASSERT_TRUE(worker.enqueue(DataStruct{dv_global::Read, dv_global::File, {}, "x"}, dv_global::NMEA));
  EXPECT_TRUE(dv_global::instance()->isParserBusy());
  worker.drain();
  EXPECT_FALSE(dv_global::instance()->isParserBusy());
}

TEST_F(ParserCenterTest, FullRingDropsCountsAndLogs) {
  std::ostringstream logged;
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(
      std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(logged)));

  gate.arm('g');
  input("g");
  ASSERT_TRUE(gate.waitEntered());
  for (std::size_t i = 0; i < QParserCenter_Worker::kRingCapacity; ++i) input("x");
  EXPECT_EQ(centre.droppedChunks(), 0u);
  input("y");
  EXPECT_EQ(centre.droppedChunks(), 1u);
  gate.release();

  const std::vector<Fed> fed = fedBeforeMarker();
  spdlog::set_default_logger(previous);
  EXPECT_EQ(fed.size(), 1 + QParserCenter_Worker::kRingCapacity);
  EXPECT_EQ(std::count(fed.begin(), fed.end(), Fed(dv_global::NMEA, 'y')), 0);
  EXPECT_NE(logged.str().find("parser ring full: 1 chunks dropped so far"), std::string::npos) << logged.str();
}

TEST_F(ParserCenterTest, ClearCacheStopsTheFeedAndRunsItsCallFirst) {
  gate.arm('b');
  input("abcdef");
  ASSERT_TRUE(gate.waitEntered());
  input("pq");  // queued before the clear: never fed
  std::atomic<QThread*> ranOn{nullptr};
  centre.clear_cache([this, &ranOn] {
    ranOn = QThread::currentThread();
    recorder.add(kMarkerKey, '!');
  });
  input("XY");
  gate.release();
  EXPECT_EQ(fedBeforeMarker(), (std::vector<Fed>{{dv_global::NMEA, 'a'},
                                                 {dv_global::NMEA, 'b'},
                                                 {kMarkerKey, '!'},
                                                 {dv_global::NMEA, 'X'},
                                                 {dv_global::NMEA, 'Y'}}));
  EXPECT_NE(ranOn.load(), QThread::currentThread());
}

TEST_F(ParserCenterTest, ChunkAfterAClearIsFedOnlyAfterItsCall) {
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    input(QByteArray(64, 'o'));
    centre.clear_cache([this] { recorder.add(kMarkerKey, '!'); });
    input("new");
    const std::vector<Fed> fed = fedBeforeMarker();
    const auto marker = std::find(fed.begin(), fed.end(), Fed(kMarkerKey, '!'));
    ASSERT_NE(marker, fed.end());
    EXPECT_EQ(std::vector<Fed>(marker + 1, fed.end()),
              (std::vector<Fed>{{dv_global::NMEA, 'n'}, {dv_global::NMEA, 'e'}, {dv_global::NMEA, 'w'}}));
  }
}

TEST_F(ParserCenterTest, RemovedFrontEndGetsNothingAndNoReset) {
  using G = dv_global;
  emit centre.remove(G::RTCM3);
  emit centre.reset(G::Protocols(0xFFFF));
  input("ab", G::Protocols(0xFFFF));
  EXPECT_EQ(fedBeforeMarker(), (std::vector<Fed>{{G::NMEA, kResetByte}, {G::RBX, kResetByte}, {G::NMEA, 'a'},
                                                 {G::RBX, 'a'}, {G::NMEA, 'b'}, {G::RBX, 'b'}}));
  emit centre.reset(G::NMEA);
  EXPECT_EQ(fedBeforeMarker(), (std::vector<Fed>{{G::NMEA, kResetByte}}));
}

// NMEA, RTCM 3 and RBX pieces in turn, cut anywhere, with stray preambles, sync bytes and sentence starts
// between them.
std::string mixedStream() {
  constexpr std::size_t kPieces = 12;
  const std::string nmea = zedF9pCapture().substr(0, 24000);
  const std::string rtcm = gpsdCapture("ublox-zed-f9t-rtcm3.log");
  const Bytes rbx = cat({rbx_frame(0x01, 0x01, {0x06, 0x01}), rbx_frame(0x06, 0x01, Bytes(40, 'D')),
                         rbx_frame(0x10, 0x02, {0xD3, 0x00, 0x13, '$', 'G'})});
  const std::string rbxFrames(chars(rbx), rbx.size());
  using namespace std::string_literals;
  const std::string strays[] = {"\xD3"s, "D"s, "DV"s, "$GPGGA,1"s, "\xD3\x00\x05"s + "abc", "D\x56\x01"s};
  std::string stream;
  for (std::size_t i = 0; i < kPieces; ++i) {
    stream += nmea.substr(i * nmea.size() / kPieces, nmea.size() / kPieces);
    stream += strays[i % std::size(strays)];
    stream += rtcm.substr(i * rtcm.size() / kPieces, rtcm.size() / kPieces);
    stream += rbxFrames.substr(0, (i % 3 + 1) * rbxFrames.size() / 3);
  }
  return stream;
}

// The parser centre feeds its front ends blocks at a time; what they announce, and in which order across
// protocols, is what feeding them each byte in turn gives, however the stream arrives.
TEST(ParserCenterBlocks, FrontEndsAnnounceWhatByteFeedingAnnounces) {
  const std::string stream = mixedStream();
  ProgramFrontEnds byteFed;
  byteFed.feedEachByte(stream.data(), stream.size());
  const std::vector<std::string> expected = byteFed.take();
  const auto count = [&expected](const char* prefix) {
    return std::count_if(expected.begin(), expected.end(),
                         [prefix](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
  };
  ASSERT_GT(count("NMEA "), 100);
  ASSERT_GT(count("epoch"), 5);
  ASSERT_GT(count("RTCM "), 20);
  ASSERT_GT(count("RBX "), 10);

  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, stream.size()}) {
    SCOPED_TRACE(piece);
    ProgramFrontEnds blockFed;
    {
      QParserCenter centre;
      centre.registerParser(dv_global::NMEA, &blockFed.nmea);
      centre.registerParser(dv_global::RTCM3, &blockFed.rtcm);
      centre.registerParser(dv_global::RBX, &blockFed.rbx);
      for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::string part = stream.substr(at, piece);
        centre.inputData(dv_global::Read, dv_global::Uart, QByteArray(part.data(), static_cast<int>(part.size())),
                         dv_global::NMEA | dv_global::RTCM3 | dv_global::RBX);
        // The ring holds so many chunks; a test that outran it would lose bytes, not show an order.
        if ((at / piece + 1) % (QParserCenter_Worker::kRingCapacity / 2) == 0) {
          ASSERT_TRUE(waitFor([&centre] { return centre.pendingBytes() == 0; }));
        }
      }
      ASSERT_TRUE(waitFor([&centre] { return centre.pendingBytes() == 0; }));
      ASSERT_EQ(centre.droppedChunks(), 0u);
    }
    EXPECT_EQ(blockFed.take(), expected);
  }
}

// A front end that hands every byte to a GUI-thread receiver through a blocking queued signal.
class BlockingFrontEnd : public Q_Procotol_Base {
  Q_OBJECT

 public:
  void input(char raw_data) override {
    emitting = true;
    emit byteChanged(raw_data);
  }
  void reset() override {}
  std::atomic<bool> emitting{false};

 signals:
  void byteChanged(char byte);
};

class ByteTaker : public QObject {
 public:
  void take(char) { ++received; }
  int received = 0;
};

// Qt's blocking queued connection, and the blocking call that spins before it sleeps.
TEST(ParserCenterShutdown, DoesNotHangOnAWorkerBlockedInASignal) {
  using Connect = std::function<void(BlockingFrontEnd*, ByteTaker*)>;
  const std::pair<const char*, Connect> connections[] = {
      {"blocking queued connection",
       [](BlockingFrontEnd* frontEnd, ByteTaker* taker) {
         QObject::connect(frontEnd, &BlockingFrontEnd::byteChanged, taker, &ByteTaker::take,
                          Qt::BlockingQueuedConnection);
       }},
      {"blocking call",
       [](BlockingFrontEnd* frontEnd, ByteTaker* taker) {
         connectBlocking(frontEnd, &BlockingFrontEnd::byteChanged, taker, &ByteTaker::take);
       }},
  };
  for (const auto& [name, connect] : connections) {
    SCOPED_TRACE(name);
    BlockingFrontEnd frontEnd;
    ByteTaker receiver;
    connect(&frontEnd, &receiver);
    auto centre = std::make_unique<QParserCenter>();
    centre->registerParser(dv_global::NMEA, &frontEnd);
    centre->inputData(dv_global::Read, dv_global::Uart, "abc", dv_global::NMEA);
    while (!frontEnd.emitting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    centre.reset();  // the worker waits on this thread, which does not process events here
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.received, 0);
  }
}

// Completes without hang, leak or race (the sanitizer builds check the latter two).
TEST(ParserCenterShutdown, StartsAndStopsWithDataInFlight) {
  constexpr int kCycles = 20;
  constexpr int kChunks = 100;
  constexpr int kChunkSize = 256;
  Recorder recorder;
  Gate gate;
  RecordingFrontEnd frontEnd(dv_global::NMEA, recorder, gate);
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    QParserCenter centre;
    centre.registerParser(dv_global::NMEA, &frontEnd);
    for (int i = 0; i < kChunks; ++i) {
      centre.inputData(dv_global::Read, dv_global::File, QByteArray(kChunkSize, 'd'), dv_global::NMEA);
    }
  }
}

}  // namespace

#include "qparsercenter_test.moc"
