// The blocking call that hands IMU samples from the parser thread to the views: what a blocking queued
// connection promises, on both of its waits (the caller spinning, and the caller asleep behind a slow call).
#include "blocking_call.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include "wait_for.h"

namespace {

class Emitter : public QObject {
  Q_OBJECT

 signals:
  void counted(int value);
};

class Taker : public QObject {
 public:
  void take(int value) { onTake(value); }
  std::function<void(int)> onTake;
};

TEST(BlockingCall, EachCallRunsInOrderOnTheReceiverThreadWhileTheSenderWaits) {
  constexpr int kCalls = 3000;
  constexpr int kSlowEvery = 250;  // these calls outlast the sender's spin: it sleeps until they end
  constexpr auto kSlowCall = std::chrono::milliseconds(3);
  Emitter emitter;
  Taker taker;  // on this thread
  std::vector<int> taken;
  std::atomic<int> returned{0};  // emissions the sender has come back from
  int offThread = 0;
  int senderAhead = 0;
  taker.onTake = [&](int value) {
    if (QThread::currentThread() != taker.thread()) ++offThread;
    if (returned.load() != value) ++senderAhead;
    if (value % kSlowEvery == 0) std::this_thread::sleep_for(kSlowCall);
    taken.push_back(value);
  };
  connectBlocking(&emitter, &Emitter::counted, &taker, &Taker::take);

  std::atomic<int> returnedEarly{0};  // came back before its call had run
  std::thread sender([&] {
    for (int i = 0; i < kCalls; ++i) {
      emit emitter.counted(i);
      if (taken.size() != static_cast<std::size_t>(i) + 1) ++returnedEarly;
      returned.store(i + 1);
    }
  });
  ASSERT_TRUE(waitFor([&] { return returned.load() == kCalls; }));
  sender.join();

  std::vector<int> expected(kCalls);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(offThread, 0);
  EXPECT_EQ(senderAhead, 0);
  EXPECT_EQ(returnedEarly.load(), 0);

  // From the receiver's own thread the call runs at once rather than waiting on itself.
  emit emitter.counted(kCalls);
  EXPECT_EQ(taken.back(), kCalls);
}

}  // namespace

#include "blocking_call_test.moc"
