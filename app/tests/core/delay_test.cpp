#include "delay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Delay, ZeroReturnsAfterOneRunOfTheLoop) {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  delay(0);
  EXPECT_TRUE(ran);
}

TEST(Delay, KeepsProcessingEventsWhileWaiting) {
  constexpr int kWaitMs = 60;
  bool ran = false;
  QTimer::singleShot(kWaitMs / 3, [&ran] { ran = true; });
  QElapsedTimer clock;
  clock.start();
  delay(kWaitMs);
  EXPECT_TRUE(ran);
  EXPECT_GE(clock.elapsed(), kWaitMs);
}

TEST(Delay, ANegativeWaitEndsLikeZero) {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  delay(-1);
  EXPECT_TRUE(ran);
}

TEST(Delay, NestedCallsBothReturn) {
  bool inner = false;
  QTimer::singleShot(5, [&inner] {
    delay(30);
    inner = true;
  });
  delay(10);
  EXPECT_TRUE(inner);
}

}  // namespace
